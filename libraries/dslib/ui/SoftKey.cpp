/*
 * A key of the soft keyboard built from one key-map record, which gives its position, sprite and
 * plain and shifted codes. Its button id always follows its current code, so a press reports the
 * character as the id; setKeyData and toggleShift both refresh it. setState tints the key on press
 * and release unless a listener has destroyed it.
 */
#include "dslib/ui/SoftKeyboard.h"

namespace dslib {

namespace {

constexpr int kPixel = 4096;

}  // namespace

SoftKey::SoftKey(AsciiMap const* record) : NewButton(0, "", true) { setKeyData(record); }

SoftKey::~SoftKey() = default;

unsigned SoftKey::getCode() const {
    if (m_pKeyData == nullptr) {
        return 0;
    }
    return m_shifted ? m_pKeyData->shiftCode : m_pKeyData->code;
}

void SoftKey::setKeyData(AsciiMap const* record) {
    m_pKeyData = record;
    if (record == nullptr) {
        return;
    }
    // Record coordinates are in pixels and x is moved 16 right; x = 10 gives (10 + 16) * 4096 =
    // 106496 in fixed point.
    setPosition(basic_sVector<int>((record->x + 16) * kPixel, record->y * kPixel, 0));
    setResourceName("Keyboard/Keys/" + record->imageName());
    setState(ButtonState::UP, false);
    setId(getCode());
}

void SoftKey::setState(ButtonState::Type state, bool send) {
    // A listener may destroy the key while it hears of the change.
    Watch watch(this);
    NewButton::setState(state, send);
    if (watch.gone()) {
        return;
    }
    if (state == ButtonState::UP) {
        setColor(SoftKeyboard::TINT_OFF);
    } else if (state == ButtonState::DOWN) {
        setColor(SoftKeyboard::TINT_ON);
    }
}

void SoftKey::toggleShift() {
    // Only records with a nonzero shift entry flip; the id is refreshed either way.
    if (m_pKeyData != nullptr && m_pKeyData->shift != 0) {
        m_shifted = !m_shifted;
        mapStateToAnim(ButtonState::UP, m_shifted ? "_shift_up" : "_up", true, false);
        setColor(SoftKeyboard::TINT_OFF);
    }
    setId(getCode());
}

}  // namespace dslib
