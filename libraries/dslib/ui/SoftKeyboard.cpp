/*
 * A panel of SoftKeys, built from a main key map and an accent page, that turns key presses into
 * KeyboardEvents for its subscribers. Each key's button-down reaches receive, where modifier,
 * enter, backspace, cancel and page codes go to checkForSpecialAction and any other code is sent
 * as a character. Shift, caps lock, the current page and the valid-character flags together decide
 * which codes the keys carry and which keys are enabled or shown. Every page change destroys and
 * rebuilds the keys, so the caps, shift and page key pointers are reset with them.
 */
#include "dslib/ui/SoftKeyboard.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/Localization.h"
#include "dslib/ui/Lock.h"

namespace dslib {

// These sound ids stay all ones until setSFXIds replaces them.
uint32_t SoftKeyboard::ms_cancelSfxID = 0xFFFFFFFFu;
uint32_t SoftKeyboard::ms_pageOrShiftSfxId = 0xFFFFFFFFu;
uint32_t SoftKeyboard::ms_keydownSfxID = 0xFFFFFFFFu;
uint32_t SoftKeyboard::ms_enterSfxID = 0xFFFFFFFFu;
uint32_t SoftKeyboard::ms_backspaceSfxID = 0xFFFFFFFFu;

namespace {

// One pixel in 20.12 fixed point (1 << 12), so 240 * kPixel spans 240 pixels.
constexpr int kPixel = 4096;
constexpr char const* kAsciiKeyMap = "/csv/asciikeymap.dat";
constexpr char const* kGermanKeyMap = "/csv/asciidekeymap.dat";
constexpr char const* kAccentKeyMap = "/csv/accentkeymap.dat";

// The C locale's letters and digits: the keys must not change with a locale the host may set.
bool isLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

}  // namespace

SoftKeyboard::SoftKeyboard(unsigned page, bool shift, bool capsLock, std::string const& keyMap)
    : NewPanel(0, "Keyboard/keyboard", true),
      m_cancelButton(CANCEL_ID, "Keyboard/cancel", true),
      m_shiftOn(shift),
      m_capsOn(capsLock) {
    // Both maps must be loaded before changePage, which builds the keys from their records.
    m_mainMap.load(keyMap);
    m_accentMap.load(kAccentKeyMap);
    setLock(true);
    // 240 by 90 pixels, that is 983040 by 368640 in fixed point.
    setBoundingBox(basic_sBox<int>(0, 0, 0, 240 * kPixel, 90 * kPixel, 0));
    changePage(page);
    m_cancelButton.setPosition(basic_sVector<int>(3 * kPixel, 11 * kPixel, 0));
    m_cancelButton.subscribe(this);
    m_cancelButton.setVisible(false);
    add(&m_cancelButton);
    // A panel stays out of the drawing queue, but the keyboard draws its grey-out and shows its
    // cancel button in render, so it has to be queued.
    m_flags &= ~FLAG_NOT_QUEUED;
}

SoftKeyboard::~SoftKeyboard() {
    // Each key is unsubscribed before it is let go, so a key that lingers until the next tree
    // update cannot send presses to this keyboard.
    for (SoftKey* key : m_keys) {
        key->unsubscribe(this);
        letGo(key);
    }
    m_keys.clear();
    m_cancelButton.unsubscribe(this);
    remove(&m_cancelButton);
    setLock(false);
}

// Bit 0 of flags starts shift on, bit 1 starts caps lock on, and bit 2 keeps the plain ASCII map
// even for German; flags = 5 gives shift on with the ASCII map, always on page 0.
SoftKeyboard* SoftKeyboard::makeKeyboard(unsigned flags) {
    Localization const* localization = theDSLib.m_pLocalization;
    bool const german = localization != nullptr && localization->getEffectiveLanguage() == LANGUAGE_GERMAN;
    // The && binds first: the German map is used only when bit 2 is clear and the language is
    // German.
    char const* map = (flags & 4) == 0 && german ? kGermanKeyMap : kAsciiKeyMap;
    return new SoftKeyboard(0, (flags & 1) != 0, (flags & 2) != 0, map);
}

void SoftKeyboard::setSFXIds(unsigned cancel, unsigned pageOrShift, unsigned keydown, unsigned enter,
                             unsigned backspace) {
    ms_cancelSfxID = cancel;
    ms_pageOrShiftSfxId = pageOrShift;
    ms_keydownSfxID = keydown;
    ms_enterSfxID = enter;
    ms_backspaceSfxID = backspace;
}

// Printable ASCII from 33 to 126 that is neither letter nor digit, so space (32) is not special
// while '!' (33) and '~' (126) are.
bool SoftKeyboard::isSpecial(unsigned char c) { return !isLetter(c) && !isDigit(c) && c >= 33 && c <= 126; }

// Repeated calls with true keep the one existing Lock; false releases it and clears the pointer.
void SoftKeyboard::setLock(bool on) {
    if (on) {
        if (m_pLock == nullptr) {
            m_pLock = new Lock(Lock::GREY_OUT_NONE);
            m_pLock->setPriority(0);
            add(m_pLock);
        }
    } else if (m_pLock != nullptr) {
        letGo(m_pLock);
        m_pLock = nullptr;
    }
}

// Codes follow shift, so while shifted only the shifted code finds a key; null when no key
// matches.
SoftKey* SoftKeyboard::findKey(unsigned code) const {
    for (SoftKey* key : m_keys) {
        if (key->getCode() == code) {
            return key;
        }
    }
    return nullptr;
}

void SoftKeyboard::addKey(AsciiMap const& record) {
    // The key keeps a pointer to the record, which lives in one of this keyboard's maps.
    SoftKey* const key = new SoftKey(&record);
    m_keys.push_back(key);
    key->setCameraIndices(0, 0);
    key->subscribe(this);
    add(key);
}

void SoftKeyboard::changePage(unsigned page) {
    // The old keys go at the next tree update; they stop typing at once.
    for (SoftKey* key : m_keys) {
        key->unsubscribe(this);
        letGo(key);
    }
    m_keys.clear();
    m_pCapsKey = nullptr;
    m_pShiftKey = nullptr;
    m_pPageKey = nullptr;

    // Page 0 marks the shift, caps and page keys by code, and shifts each new key when exactly one
    // of shift and caps is on; with both on they cancel and the plain codes show.
    if (page == 0) {
        for (unsigned i = 0; i < m_mainMap.count(); ++i) {
            addKey(m_mainMap.record(i));
            SoftKey* const key = m_keys.back();
            unsigned const code = key->getCode();
            if (code == m_shiftCode) {
                m_pShiftKey = key;
            } else if (code == m_capsCode) {
                m_pCapsKey = key;
            } else if (code == m_pageCode) {
                m_pPageKey = key;
            }
            if (m_shiftOn != m_capsOn) {
                key->toggleShift();
            }
        }
        if (m_accentPage) {
            setValidCharacters(m_validFlags, m_keepDisabledKeys);
        }
        m_accentPage = false;
    } else if (page == 1) {
        for (unsigned i = 0; i < m_accentMap.count(); ++i) {
            addKey(m_accentMap.record(i));
            if (m_keys.back()->getCode() == m_pageCode) {
                m_pPageKey = m_keys.back();
            }
        }
        m_accentPage = true;
    }
    // The new keys' codes are checked against the stored flags.
    setValidCharacters(m_validFlags, m_keepDisabledKeys);
}

bool SoftKeyboard::isValid(unsigned code) const {
    // Backspace and enter are always valid, and modifiers are tested before the character classes,
    // so their codes follow the modifier rule whatever class they fall in.
    if (code == m_backspaceCode || code == m_enterCode) {
        return true;
    }
    if (code == m_shiftCode || code == m_capsCode) {
        return (m_validFlags & VALID_NO_MODIFIERS) == 0;
    }
    if (isLetter(code)) {
        return (m_validFlags & VALID_LETTERS) != 0;
    }
    if (isDigit(code)) {
        return (m_validFlags & VALID_DIGITS) != 0;
    }
    if (code == ' ') {
        return (m_validFlags & VALID_SPACE) != 0;
    }
    // Codes above 255 are tested by their low byte only: 289 (0x121) is judged as '!'.
    if (isSpecial(static_cast<unsigned char>(code))) {
        return (m_validFlags & VALID_SPECIAL) != 0;
    }
    if (isAccented(static_cast<unsigned char>(code))) {
        return (m_validFlags & VALID_ACCENTED) != 0;
    }
    return false;
}

void SoftKeyboard::setValidCharacters(unsigned flags, bool keepDisabledKeys) {
    // Flags are kept in 8 bits; every shift or page change reapplies them because the keys' codes
    // change.
    m_validFlags = static_cast<uint8_t>(flags);
    m_keepDisabledKeys = keepDisabledKeys;
    for (SoftKey* key : m_keys) {
        if (isValid(key->getCode())) {
            key->setEnabled(true);
            key->setVisible(true);
        } else {
            key->setEnabled(false);
            // A disabled page key is always hidden, even when disabled keys are kept.
            if (!keepDisabledKeys || key == m_pPageKey) {
                key->setVisible(false);
            }
        }
    }
}

void SoftKeyboard::shiftKeyboard() {
    // 127 is the idle value: a request sets the countdown to 2, update takes it to 1 and then 0,
    // and on the third update the toggle happens here and the countdown returns to 127. A request
    // while counting restarts it at 2.
    if (m_shiftCountdown != 0) {
        m_shiftCountdown = 2;
        return;
    }
    for (SoftKey* key : m_keys) {
        key->toggleShift();
    }
    m_shiftCountdown = 127;
    setValidCharacters(m_validFlags, m_keepDisabledKeys);
}

void SoftKeyboard::update() {
    if (m_shiftCountdown != 0 && m_shiftCountdown != 127) {
        --m_shiftCountdown;
    } else if (m_shiftCountdown == 0) {
        shiftKeyboard();
    }
    // The modifier and page keys are retinted every frame so their colour matches the state after
    // any toggle.
    if (m_pCapsKey != nullptr) {
        m_pCapsKey->setColor(m_capsOn ? TINT_ON : TINT_OFF);
    }
    if (m_pShiftKey != nullptr) {
        m_pShiftKey->setColor(m_shiftOn ? TINT_ON : TINT_OFF);
    }
    if (m_pPageKey != nullptr) {
        m_pPageKey->setColor(m_accentPage ? TINT_ON : TINT_OFF);
    }
    NewPanel::update();
}

void SoftKeyboard::render() {
    // Drawing happens here rather than through children, which is why the constructor queues the
    // panel.
    if (m_greyOut) {
        Lock::greyOut(0, 4);
    }
    m_cancelButton.setVisible(m_cancelShown);
}

void SoftKeyboard::sendKey(uint32_t kind, uint32_t character) {
    KeyboardEvent const event{kind, character};
    Sender<KeyboardEvent>::send(event);
}

void SoftKeyboard::receive(Event<ButtonEvent> const& event) {
    ButtonEvent const& e = *event.data;
    // Only presses count; the button id is the key's current code.
    if (e.state != ButtonState::DOWN) {
        return;
    }
    // Listeners of the keyboard's events may destroy it.
    Watch watch(this);
    if (checkForSpecialAction(e.id) || watch.gone()) {
        return;
    }
    sendKey(KeyboardEvent::CHARACTER, e.id);
    if (watch.gone()) {
        return;
    }
    // Shift holds for one character.
    if (m_shiftOn && !m_accentPage) {
        // The shift key state flips back after the typed character is sent.
        shiftKeyboard();
        m_shiftOn = false;
    }
}

// Returns true when the code was a control action and has been sent; false lets receive send it as
// a character. Enter, backspace and cancel carry the ASCII line feed, backspace and escape codes.
bool SoftKeyboard::checkForSpecialAction(unsigned code) {
    if (code == m_shiftCode) {
        shiftKeyboard();
        m_shiftOn = !m_shiftOn;
        sendKey(KeyboardEvent::SHIFT, 14);
    } else if (code == m_capsCode) {
        shiftKeyboard();
        m_capsOn = !m_capsOn;
        sendKey(KeyboardEvent::CAPS_LOCK, 0);
    } else if (code == m_enterCode) {
        sendKey(KeyboardEvent::ENTER, 10);
    } else if (code == m_backspaceCode) {
        sendKey(KeyboardEvent::BACKSPACE, 8);
    } else if (code == CANCEL_ID) {
        sendKey(KeyboardEvent::CANCEL, 27);
    } else if (code == m_pageCode) {
        // A listener of the page event may destroy the keyboard, so the page flips between 0 and 1
        // only if it still exists.
        Watch watch(this);
        sendKey(KeyboardEvent::PAGE_CHANGE, 27);
        if (!watch.gone()) {
            changePage(m_accentPage ? 0 : 1);
            setValidCharacters(m_validFlags, m_keepDisabledKeys);
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace dslib
