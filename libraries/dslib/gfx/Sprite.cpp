/*
 * Steps a sprite's frame animation: play picks the start frame and direction, and each update call
 * counts down the current frame's delay before it advances, wraps or stops. Play state lives in
 * the m_playFlags bits. update reads only those, so the reverse bit also written to m_options does
 * not affect stepping.
 */
#include "dslib/gfx/Sprite.h"

namespace dslib {

void Sprite::setMainEngine(bool main) {
    m_options = static_cast<uint8_t>(main ? m_options | OPTION_MAIN_ENGINE : m_options & ~OPTION_MAIN_ENGINE);
}

void Sprite::play(bool reverse) {
    unsigned const count = getFrameCount();
    // Animations with fewer than two frames are left as they are, and nothing starts.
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

void Sprite::update() {
    if ((m_playFlags & PLAY_STOPPED) != 0) {
        return;
    }
    if (m_countdown != 0) {
        --m_countdown;
        return;
    }
    unsigned const count = getFrameCount();
    bool const loop = (m_playFlags & PLAY_LOOP) != 0;
    unsigned frame = m_frame;
    if ((m_playFlags & PLAY_REVERSE) == 0) {
        if (frame + 1 < count) {
            ++frame;
            m_countdown = static_cast<uint8_t>(getFrameDelay(frame));
        } else if (loop) {
            frame = 0;
            m_countdown = static_cast<uint8_t>(getFrameDelay(0));
        } else {
            // Stays on the last frame (frame 0 of an empty animation).
            frame = count != 0 ? count - 1 : 0;
            m_playFlags |= PLAY_STOPPED;
        }
    } else {
        // Reverse play stops at frame 0 unless it loops, in which case it jumps to the last frame.
        if (frame != 0) {
            --frame;
            m_countdown = static_cast<uint8_t>(getFrameDelay(frame));
        } else if (loop && count != 0) {
            frame = count - 1;
            m_countdown = static_cast<uint8_t>(getFrameDelay(frame));
        } else {
            frame = 0;
            m_playFlags |= PLAY_STOPPED;
        }
    }
    m_frame = static_cast<uint8_t>(frame);
    setFrame(frame);
    // The advancing call counts as one delay tick. A delay of 3 is loaded and cut to 2 here, so
    // the frame shows for this call plus two more; a delay of 0 advances on the next call.
    if (m_countdown != 0) {
        --m_countdown;
    }
}

} // namespace dslib
