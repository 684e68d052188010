/*
 * Pulls an object toward a target as a damped spring. Each run adds to the velocity the offset to
 * the target times a pull close to the stiffness, scales the velocity by the damping and moves the
 * object by it. Once the velocity's length is no longer above m_minVelocity, the object is set on
 * the target and the effect finishes. In relative mode, init makes the target the current position
 * plus the given offset.
 */
#include "dslib/effects/SpringEffect.h"

#include "dslib/effects/EffectMath.h"
#include "dslib/scene/Object.h"

namespace dslib {

SpringEffect::SpringEffect(basic_uVector<int> target, bool relative, int stiffness, int damping, unsigned startFrame,
                           unsigned endFrame)
    : EffectObject(startFrame, endFrame), m_target(target), m_stiffness(stiffness), m_damping(damping),
      m_relative(relative), m_offset(target) {}

void SpringEffect::init() {
    if (m_relative) {
        m_target = m_offset + m_pTarget->getPosition();
    }
}

void SpringEffect::run() {
    using Fx = X<int, 12u>;
    basic_uVector<int> const position(m_pTarget->getPosition());
    basic_uVector<int> const delta = m_target - position;
    int const distance = delta.getLen();
    if (distance != 0) {
        // The stiffness up to rounding, taken through the distance as the device does.
        int const pull = effect_math::quotient(Fx::mulRound(distance, m_stiffness), distance);
        m_velocity += delta * Fx::fromRaw(pull);
    }
    m_velocity *= Fx::fromRaw(m_damping);
    if (m_minVelocity < m_velocity.getLen()) {
        m_pTarget->setPosition(basic_sVector<int>(position + m_velocity));
        return;
    }
    m_pTarget->setPosition(basic_sVector<int>(m_target));
    if (m_alive) {
        finish();
    }
}

} // namespace dslib
