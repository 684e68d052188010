// A modal on-screen keyboard: a panel with a background image, a grey-out over the rest of the
// screen, a lock that swallows touches outside it, a cancel button and one SoftKey per record of a
// key-map table. It has a main page and an accent page, shift (for one character) and caps lock,
// and a filter that enables only the kinds of characters a caller wants. Every press goes out as a
// KeyboardEvent; a text-entry label listens to them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/KeyMap.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewPanel.h"

namespace dslib {

class Lock;

struct KeyboardEvent {
    enum Kind : uint32_t {
        CHARACTER = 0,  // character: the key's current code
        BACKSPACE = 1,  // 8
        ENTER = 2,      // 10
        CANCEL = 3,     // 27
        SHIFT = 4,      // 14
        CAPS_LOCK = 5,  // 0
        PAGE_CHANGE = 6,  // 27
    };

    uint32_t kind;
    uint32_t character;
};

// One key: a button named after the record's image whose id is the key's current code.
class SoftKey : public NewButton {
public:
    explicit SoftKey(AsciiMap const* record);
    ~SoftKey() override;

    // The button's, then white while up and green while down.
    void setState(ButtonState::Type state, bool send) override;

    void setKeyData(AsciiMap const* record);
    // Keys with a shifted face turn it over; every key's id follows its current code.
    void toggleShift();

    unsigned getCode() const;
    AsciiMap const* getKeyData() const { return m_pKeyData; }
    bool isShifted() const { return m_shifted; }

protected:
    AsciiMap const* m_pKeyData = nullptr;
    bool m_shifted = false;
};

class SoftKeyboard : public NewPanel, public Listener<ButtonEvent>, public Sender<KeyboardEvent> {
public:
    // Valid-character flags.
    enum : uint8_t {
        VALID_LETTERS = 0x01,
        VALID_DIGITS = 0x02,
        VALID_SPACE = 0x04,
        VALID_SPECIAL = 0x08,   // codes 33 to 126 that are neither letters nor digits
        VALID_ACCENTED = 0x10,  // codes 128 to 255, the page key among them
        VALID_NO_MODIFIERS = 0x20,  // shift and caps lock count as invalid too
        VALID_DEFAULT = 0x1F,
    };
    static constexpr unsigned CANCEL_ID = 255;
    static constexpr unsigned TINT_OFF = 0x7FFF;
    static constexpr unsigned TINT_ON = 0x43E8;  // 15-bit RGB 8, 31, 16

    SoftKeyboard(unsigned page, bool shift, bool capsLock, std::string const& keyMap);
    ~SoftKeyboard() override;

    // Page 0 with shift = bit 0 and caps lock = bit 1 of the flags, on the German key map when
    // bit 2 is clear and the language is German. The caller owns the result.
    static SoftKeyboard* makeKeyboard(unsigned flags);

    void update() override;
    void render() override;
    // Keys act on the press.
    void receive(Event<ButtonEvent> const& event) override;

    void setValidCharacters(unsigned flags, bool keepDisabledKeys);
    void changePage(unsigned page);
    // Asks for the key faces to turn over; update does it on the third frame.
    void shiftKeyboard();
    // Shift, caps lock, enter, backspace, cancel and the page key; false for any other code.
    bool checkForSpecialAction(unsigned code);
    void setLock(bool on);

    static bool isAccented(unsigned char c) { return c >= 128; }
    static bool isSpecial(unsigned char c);
    // Stored for the game; the keyboard plays no sound.
    static void setSFXIds(unsigned cancel, unsigned pageOrShift, unsigned keydown, unsigned enter,
                          unsigned backspace);

    static uint32_t ms_cancelSfxID;
    static uint32_t ms_pageOrShiftSfxId;
    static uint32_t ms_keydownSfxID;
    static uint32_t ms_enterSfxID;
    static uint32_t ms_backspaceSfxID;

    void setGreyOut(bool on) { m_greyOut = on; }
    void setCancelShown(bool on) { m_cancelShown = on; }

    std::vector<SoftKey*> const& getKeys() const { return m_keys; }
    // The key with that current code on this page; null when there is none.
    SoftKey* findKey(unsigned code) const;
    SoftKey* getShiftKey() const { return m_pShiftKey; }
    SoftKey* getCapsKey() const { return m_pCapsKey; }
    SoftKey* getPageKey() const { return m_pPageKey; }
    NewButton& getCancelButton() { return m_cancelButton; }
    Lock* getLock() const { return m_pLock; }
    unsigned getMainCount() const { return m_mainMap.count(); }
    unsigned getAccentCount() const { return m_accentMap.count(); }
    unsigned getValidCharacters() const { return m_validFlags; }
    unsigned getShiftCountdown() const { return m_shiftCountdown; }
    bool isShiftOn() const { return m_shiftOn; }
    bool isCapsOn() const { return m_capsOn; }
    bool isAccentPage() const { return m_accentPage; }

protected:
    bool isValid(unsigned code) const;
    void addKey(AsciiMap const& record);
    void sendKey(uint32_t kind, uint32_t character);

    Lock* m_pLock = nullptr;  // owned child
    KeyMap m_mainMap;
    KeyMap m_accentMap;
    NewButton m_cancelButton;
    uint8_t m_validFlags = VALID_DEFAULT;
    uint8_t m_shiftCode = 14;
    uint8_t m_backspaceCode = 127;
    uint8_t m_capsCode = 0;
    uint8_t m_enterCode = 15;
    uint8_t m_pageCode = 129;
    uint8_t m_shiftCountdown = 127;  // 127 idle, else updates until the faces turn
    SoftKey* m_pCapsKey = nullptr;
    SoftKey* m_pShiftKey = nullptr;
    SoftKey* m_pPageKey = nullptr;
    bool m_shiftOn;
    bool m_capsOn;
    bool m_accentPage = false;
    bool m_keepDisabledKeys = false;
    bool m_greyOut = true;
    bool m_cancelShown = true;
    std::vector<SoftKey*> m_keys;  // owned children, the current page in record order
};

}  // namespace dslib
