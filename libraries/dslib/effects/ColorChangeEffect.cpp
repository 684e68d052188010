/*
 * Changes an object's 15-bit colour from one value to another over a frame range, channel by
 * channel. init sets the start colour and works out a per-frame rate, in the 12-bit fraction, for
 * each 5-bit channel that changes. run adds elapsed frames times rate to each start channel.
 * deinit leaves the object on the end colour.
 */
#include "dslib/effects/ColorChangeEffect.h"

#include <algorithm>

#include "dslib/effects/EffectMath.h"
#include "dslib/scene/Object.h"

namespace dslib {

using namespace effect_math;

namespace {

// Index 0 is bits 0-4, 1 is bits 5-9 and 2 is bits 10-14; 0x7C00 gives 0, 0 and 31.
int channel(unsigned color, int index) { return static_cast<int>((color >> (5 * index)) & 0x1Fu); }

}  // namespace

ColorChangeEffect::ColorChangeEffect(unsigned short fromColor, unsigned short toColor, unsigned startFrame,
                                     unsigned endFrame)
    : EffectObject(startFrame, endFrame), m_fromColor(fromColor), m_toColor(toColor) {}

void ColorChangeEffect::init() {
    m_pTarget->setColor(m_fromColor);
    int const frames = static_cast<int>((m_endFrame - m_startFrame) << 12);
    for (int c = 0; c < 3; ++c) {
        int const from = channel(m_fromColor, c);
        int const to = channel(m_toColor, c);
        // A rate is set only for a channel that changes over a range of at least one frame.
        if (from != to && frames != 0) {
            m_rates[c] = quotient((to - from) * 4096, frames);
        }
    }
}

void ColorChangeEffect::run() {
    int const elapsed = static_cast<int>((m_counter - m_startFrame) << 12);
    unsigned color = 0;
    for (int c = 0; c < 3; ++c) {
        // The step is rounded down, so a channel falling to 0 would reach -1 at the end frame and
        // spill into its neighbours: each channel stays within 0 .. 31.
        int const value = channel(m_fromColor, c) + (X<int, 12u>::mulRound(elapsed, m_rates[c]) >> 12);
        color |= static_cast<unsigned>(std::clamp(value, 0, 31)) << (5 * c);
    }
    m_pTarget->setColor(static_cast<unsigned short>(color));
}

void ColorChangeEffect::deinit() { m_pTarget->setColor(m_toColor); }

}  // namespace dslib
