// A label that takes typed text from an on-screen keyboard: characters go into a bounded buffer
// that the label shows, backspace takes the last one back, and enter trims the text and checks its
// length, announcing an entry that is too short or too long. getText falls back to a default text
// (padded to the minimum length) while the entry is not valid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dslib/scene/Event.h"
#include "dslib/ui/NewLabel.h"
#include "dslib/ui/SoftKeyboard.h"

namespace dslib {

// Broadcast to every BroadcastMember<InputLabelDialogueEvent> when enter finds the entry outside
// its length limits; nothing in the engine listens.
struct InputLabelDialogueEvent {
    std::wstring text;
    uint8_t flags[2];
};

class InputLabel : public NewLabel, public Listener<KeyboardEvent> {
public:
    InputLabel(unsigned minLength, unsigned maxLength, char const* font, std::wstring const& text, HorAlign h,
               VerAlign v, std::string const& resource);
    ~InputLabel() override;

    void receive(Event<KeyboardEvent> const& event) override;

    // Empties the buffer and listens to the keyboard; the shown text stays until the next key.
    void startInput(SoftKeyboard* keyboard);
    // Stops listening to the keyboard of the last startInput.
    void stopInput();

    // The trimmed entry when its length is within the limits, else the default text; either is
    // shown.
    std::wstring const& getText();
    // The shown text as it stands: neither trimmed nor checked.
    std::wstring const& getTextUnsafe() const;
    std::wstring getDefaultString() const { return m_defaultText; }
    void setDefaultString(std::wstring text);
    void setMinLength(unsigned n);
    void setMaxLength(unsigned n);
    void clearText();

    unsigned getMinLength() const { return m_minLength; }
    unsigned getMaxLength() const { return m_maxLength; }
    unsigned getLength() const { return m_length; }
    // The typed text, always terminated.
    wchar_t const* getBuffer() const { return m_buffer.get(); }
    SoftKeyboard* getKeyboard() const { return m_pKeyboard; }

protected:
    // Shows the text trimmed of spaces at both ends and returns its length.
    size_t showTrimmed();

    SoftKeyboard* m_pKeyboard = nullptr;
    std::wstring m_defaultText;
    uint16_t m_minLength;
    uint16_t m_maxLength;
    uint16_t m_maxHeight = 0;  // pixels; 0 = no limit. Nothing here sets it.
    uint16_t m_length = 0;
    std::unique_ptr<wchar_t[]> m_buffer;  // m_maxLength + 1 characters

private:
    // The keyboard's sender part, kept to find the subscription again without touching the
    // keyboard, which may be gone by then.
    Sender<KeyboardEvent> const* m_pSource = nullptr;
};

}  // namespace dslib
