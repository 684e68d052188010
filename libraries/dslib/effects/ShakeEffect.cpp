/*
 * Jitters an object's position around where it started. init seeds a 64-bit linear congruential
 * generator from the tick counter. Each run moves the object at most speed units toward a goal
 * offset. Once there, it draws a new random goal if it is back at the origin, or else sets the
 * goal to zero, so the object alternates between a random point and its start. The amplitude moves
 * from fromAmplitude to toAmplitude over the frame range, and deinit subtracts the accumulated
 * offset.
 */
#include "dslib/effects/ShakeEffect.h"

#include "dslib/effects/EffectMath.h"
#include "dslib/scene/Object.h"
#include "sdk/os.h"

namespace dslib {

ShakeEffect::ShakeEffect(unsigned startFrame, unsigned endFrame, basic_uVector<int> const& fromAmplitude,
                         basic_uVector<int> const& toAmplitude, int speed)
    : EffectObject(startFrame, endFrame), m_speed(speed), m_fromAmplitude(fromAmplitude), m_toAmplitude(toAmplitude) {}

void ShakeEffect::init() {
    m_randomValue = OS_GetTickLo();
    m_randomMultiplier = 0x5D588B656C078965ull;
    m_randomIncrement = 0x269EC3ull;
}

uint32_t ShakeEffect::draw() {
    m_randomValue = m_randomValue * m_randomMultiplier + m_randomIncrement;
    // The high half is returned because the low bits of such a generator repeat with short
    // periods.
    return static_cast<uint32_t>(m_randomValue >> 32);
}

void ShakeEffect::deinit() {
    basic_uVector<int> const position(m_pTarget->getPosition());
    m_pTarget->setPosition(basic_sVector<int>(position - m_offset));
}

void ShakeEffect::drawGoal() {
    int const p = effect_math::progress(m_counter, m_startFrame, m_endFrame);
    basic_uVector<int> const amplitude = effect_math::interpolate(m_fromAmplitude, m_toAmplitude, p);
    int* const goal[3] = {&m_goal.x, &m_goal.y, &m_goal.z};
    int const reach[3] = {amplitude.x, amplitude.y, amplitude.z};
    for (int axis = 0; axis < 3; ++axis) {
        *goal[axis] = 0;
        // A zero or negative amplitude keeps that axis at 0. With amplitude 10 and a draw of
        // 0x80000000, scaled >> 32 is 5, and the goal is 5 - 5 = 0.
        if (reach[axis] > 0) {
            // The high word of draw x amplitude lies in [0, amplitude): centred, in [-A/2, A/2).
            uint64_t const scaled = uint64_t(draw()) * static_cast<uint32_t>(reach[axis]);
            *goal[axis] = static_cast<int>(scaled >> 32) - (reach[axis] >> 1);
        }
    }
}

void ShakeEffect::run() {
    basic_uVector<int> const delta = m_goal - m_offset;
    int const distance = delta.getLen();
    if (distance != 0) {
        // A speed of 0 or below never moves the object (a negative one would push it ever further
        // from its goal).
        if (m_speed > 0) {
            basic_uVector<int> const step = effect_math::stepOf(delta, distance, m_speed);
            basic_uVector<int> const position(m_pTarget->getPosition());
            m_pTarget->setPosition(basic_sVector<int>(position + step));
            // m_offset holds the sum of every step, so deinit can take them all back.
            m_offset += step;
        }
        return;
    }
    if (m_offset == VECTOR_ZERO) {
        drawGoal();
    } else {
        m_goal = basic_uVector<int>();
    }
}

} // namespace dslib
