/*
 * Collects typed characters from a soft keyboard into a fixed buffer bounded by a maximum length
 * and shows them as the label's text. startInput subscribes to a keyboard, receive appends or
 * deletes characters and checks the length on Enter, and stopInput unsubscribes. getText trims
 * spaces and falls back to a default text padded to the minimum length when the typed text is out
 * of range. The minimum and maximum setters keep minimum ≤ maximum and grow the buffer when
 * needed.
 */
#include "dslib/ui/InputLabel.h"

#include <algorithm>

#include "dslib/scene/BroadcastMember.h"
#include "dslib/text/FontOverlay.h"

namespace dslib {

namespace {

constexpr wchar_t kSpace = 32;
constexpr wchar_t kPadding = 90;  // 'Z'

}  // namespace

InputLabel::InputLabel(unsigned minLength, unsigned maxLength, char const* font, std::wstring const& text, HorAlign h,
                       VerAlign v, std::string const& resource)
    : NewLabel(font, text, h, v, resource, 4096, false),
      m_minLength(static_cast<uint16_t>(minLength)),
      m_maxLength(static_cast<uint16_t>(maxLength)),
      m_buffer(new wchar_t[static_cast<size_t>(m_maxLength) + 1]) {
    m_buffer[0] = 0;
}

InputLabel::~InputLabel() = default;  // the listener base unsubscribes from every keyboard

void InputLabel::startInput(SoftKeyboard* keyboard) {
    // Starting input always discards what was typed before.
    m_length = 0;
    m_buffer[0] = 0;
    m_pKeyboard = keyboard;
    // Remembered so that stopInput leaves only this keyboard, not other senders this label listens
    // to.
    m_pSource = keyboard;
    if (keyboard != nullptr) {
        // Once only: starting again on the same keyboard must not type every character twice.
        keyboard->Sender<KeyboardEvent>::subscribeOnce(this);
    }
}

void InputLabel::stopInput() {
    // Only the first sender matching the remembered keyboard is unsubscribed; other senders stay.
    for (Sender<KeyboardEvent> const* sender : getSenders()) {
        if (sender == m_pSource) {
            sender->unsubscribe(this);
            break;
        }
    }
}

void InputLabel::receive(Event<KeyboardEvent> const& event) {
    KeyboardEvent const& key = *event.data;
    switch (key.kind) {
    case KeyboardEvent::CHARACTER:
        if (m_length >= m_maxLength) {
            return;
        }
        // The character is written and the zero is moved one place on, so the buffer stays a
        // terminated string of m_length characters.
        m_buffer[m_length] = static_cast<wchar_t>(key.character);
        m_buffer[++m_length] = 0;
        setText(m_buffer.get());
        // With a height limit, a character that makes the text taller than m_maxHeight is taken
        // back out, for example one that wraps onto a line that does not fit.
        if (m_maxHeight != 0) {
            FontOverlay const* overlay = getOverlay();
            if (overlay != nullptr && overlay->getTextHeight(0) > static_cast<int>(m_maxHeight)) {
                m_buffer[--m_length] = 0;
                setText(m_buffer.get());
            }
        }
        break;
    case KeyboardEvent::BACKSPACE:
        if (m_length > 0) {
            m_buffer[--m_length] = 0;
            setText(m_buffer.get());
        }
        break;
    case KeyboardEvent::ENTER: {
        // Enter trims the shown text first, so leading and trailing spaces never count towards the
        // length.
        size_t const length = showTrimmed();
        // A length in range is accepted silently; only an out-of-range length broadcasts a
        // dialogue event.
        if (length >= m_minLength && length <= m_maxLength) {
            return;
        }
        InputLabelDialogueEvent const tooShortOrLong{
            length < m_minLength ? L"Name is too short!" : L"Name is too long!", {1, 0}};
        BroadcastMember<InputLabelDialogueEvent>::broadcast(tooShortOrLong);
        break;
    }
    default:
        break;
    }
}

std::wstring const& InputLabel::getTextUnsafe() const {
    // A label without a font shows nothing.
    static std::wstring const nothing;
    FontOverlay const* overlay = getOverlay();
    return overlay != nullptr ? overlay->getText() : nothing;
}

size_t InputLabel::showTrimmed() {
    // Takes a copy, because setText below replaces the text that the returned reference points
    // into.
    std::wstring text = getTextUnsafe();
    auto const last = std::find_if(text.rbegin(), text.rend(), [](wchar_t c) { return c != kSpace; });
    text.erase(last.base(), text.end());
    auto const first = std::find_if(text.begin(), text.end(), [](wchar_t c) { return c != kSpace; });
    text.erase(text.begin(), first);
    setText(text.c_str());
    return getTextUnsafe().size();
}

std::wstring const& InputLabel::getText() {
    size_t const length = showTrimmed();
    // On an invalid length the label shows the default text and returns it; the typed text is lost
    // from the display.
    if (length >= m_minLength && length <= m_maxLength) {
        return getTextUnsafe();
    }
    setText(m_defaultText.c_str());
    return m_defaultText;
}

void InputLabel::setDefaultString(std::wstring text) {
    m_defaultText = std::move(text);
    // Re-applies the current minimum so the new default is padded to it.
    setMinLength(m_minLength);
}

void InputLabel::setMinLength(unsigned n) {
    uint16_t const length = static_cast<uint16_t>(n);
    // A minimum above the maximum raises the maximum, and the buffer grows with it.
    if (m_maxLength < length) {
        setMaxLength(length);
    }
    m_minLength = length;
    // Pads the default up to the minimum. For example, a minimum of 5 and a default of two
    // characters appends three padding characters, so the fallback in getText is never too short.
    if (m_defaultText.size() < length) {
        m_defaultText.append(length - m_defaultText.size(), kPadding);
    }
}

void InputLabel::setMaxLength(unsigned n) {
    // Compared as the 16-bit value it is stored as: a larger n would otherwise give a buffer
    // shorter than the text already typed.
    uint16_t const length = static_cast<uint16_t>(n);
    // Only growth reallocates. The m_length + 1 characters copied include the terminating zero.
    if (length > m_maxLength) {
        std::unique_ptr<wchar_t[]> buffer(new wchar_t[static_cast<size_t>(length) + 1]);
        std::copy(m_buffer.get(), m_buffer.get() + m_length + 1, buffer.get());
        m_buffer = std::move(buffer);
        m_maxLength = length;
    }
    // A smaller n leaves the maximum and the buffer as they are and only pulls the minimum down to
    // n.
    if (m_minLength > length) {
        m_minLength = length;
    }
}

void InputLabel::clearText() {
    // Without an overlay only the typed buffer is reset.
    if (FontOverlay* overlay = getOverlay()) {
        overlay->setText(L"");
        overlay->m_flags |= FontOverlay::FLAG_STALE;
    }
    reposition();
    m_length = 0;
    m_buffer[0] = 0;
}

}  // namespace dslib
