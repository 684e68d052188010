#include "dslib/gfx/Sprite.h"

namespace dslib {

void Sprite::play(bool reverse) {
    unsigned const count = getFrameCount();
    if (count < 2) {
        return;
    }
    m_countdown = static_cast<uint8_t>(getFrameDelay(m_frame));
    m_playFlags &= static_cast<uint8_t>(~PLAY_STOPPED);
    if (reverse) {
        m_frame = static_cast<uint8_t>(count - 1);
        m_options |= OPTION_REVERSE;
        m_playFlags |= PLAY_REVERSE;
    } else {
        m_frame = 0;
        m_options &= static_cast<uint8_t>(~OPTION_REVERSE);
        m_playFlags &= static_cast<uint8_t>(~PLAY_REVERSE);
    }
    setFrame(m_frame);
}

} // namespace dslib
