#include "dslib/effects/MoveSineEffect.h"

#include "dslib/effects/EffectMath.h"

namespace dslib {

MoveSineEffect::MoveSineEffect(basic_uVector<int> const& amplitude, bool startFromObject, unsigned startFrame,
                               unsigned endFrame, uint16_t speed, uint16_t phase)
    : MoveEffect(amplitude, startFromObject, startFrame, endFrame), m_speed(speed), m_phase(phase) {}

basic_uVector<int> MoveSineEffect::swing() {
    // Scaled by the frame time although run is already called once per tick: a late frame advances
    // the phase by the square of its ticks. Kept, as the swing's timing is the device's.
    m_phase = static_cast<uint16_t>(m_phase + static_cast<uint32_t>(m_speed) * effectFrameTime());
    return m_startPoint + targetPos() * X<int, 12u>::fromRaw(effect_math::sine(m_phase));
}

void MoveSineEffect::run() {
    placeObject(swing());
}

void MoveSineXEffect::run() {
    basic_uVector<int> position = objectPosition();
    position.x = swing().x;
    placeObject(position);
}

void MoveSineYEffect::run() {
    basic_uVector<int> position = objectPosition();
    position.y = swing().y;
    placeObject(position);
}

} // namespace dslib
