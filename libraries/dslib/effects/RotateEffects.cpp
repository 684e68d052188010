/*
 * Drives one rotation axis of a scene object, or all three. RotateEffect moves an axis from its
 * angle at init to a target, absolute or relative, following the frame progress.
 * RotateForeverEffect adds speed times the frames passed since its last run. BaseRotateEffect and
 * RotateSineEffect swing the whole rotation around a centre by the sine of a phase that advances
 * on each run. Single-axis writes go through setAxisAngle, which keeps only whole multiples of
 * 4096.
 */
#include "dslib/effects/RotateEffects.h"

#include "dslib/effects/EffectMath.h"
#include "dslib/scene/Object.h"

namespace dslib {

using namespace effect_math;

namespace {

int axisAngle(Object const* target, unsigned axis) {
    basic_sVector<int> const& rotation = target->getRotation();
    switch (axis) {
    case 0:
        return rotation.x;
    case 1:
        return rotation.y;
    case 2:
        return rotation.z;
    default:
        // An axis outside 0..2 reads as 0, and in setAxisAngle it leaves the rotation unchanged.
        return 0;
    }
}

void setAxisAngle(Object* target, unsigned axis, int angle) {
    basic_sVector<int> rotation = target->getRotation();
    // Drops the low 12 bits: 6144 becomes 4096, and with an arithmetic shift -1 becomes -4096.
    int const whole = (angle >> 12) * 4096;
    switch (axis) {
    case 0:
        rotation.x = whole;
        break;
    case 1:
        rotation.y = whole;
        break;
    case 2:
        rotation.z = whole;
        break;
    default:
        break;
    }
    target->setRotation(rotation);
}

// The sum is formed in 64 bits and cut to 32, so it wraps modulo 2^32 instead of overflowing int;
// INT_MAX + 1 gives INT_MIN.
int wrapAdd(int a, int64_t b) { return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(a) + b)); }

}  // namespace

RotateEffect::RotateEffect(int angle, Axis axis, unsigned startFrame, unsigned endFrame, bool relative)
    : EffectObject(startFrame, endFrame),
      m_targetAngle(static_cast<int32_t>(static_cast<uint32_t>(angle) << 12)),
      m_axis(axis),
      m_relative(relative),
      m_angle(m_targetAngle) {}

void RotateEffect::init() {
    m_startAngle = getRotation();
    if (m_relative) {
        // In relative mode the stored angle is added to the angle read at init, wrapping as
        // wrapAdd does.
        m_targetAngle = wrapAdd(m_angle, m_startAngle);
    }
}

void RotateEffect::run() {
    // An empty range counts as complete: the target angle at once.
    setRotation(interpolate(m_startAngle, m_targetAngle, progress(m_counter, m_startFrame, m_endFrame)));
}

int RotateEffect::getRotation() const { return axisAngle(m_pTarget, m_axis); }

void RotateEffect::setRotation(int angle) { setAxisAngle(m_pTarget, m_axis, angle); }

RotateForeverEffect::RotateForeverEffect(int speed, Axis axis)
    : EffectObject(0, ENDLESS), m_speed(speed), m_axis(axis) {}

void RotateForeverEffect::init() {}

void RotateForeverEffect::run() {
    // The product is formed in 64 bits before wrapAdd cuts it, and scaling by the counter gap
    // keeps frames skipped between runs in the total.
    setRotation(wrapAdd(getRotation(), static_cast<int64_t>(m_speed) * (m_counter - m_lastCounter)));
    m_lastCounter = m_counter;
}

int RotateForeverEffect::getRotation() const { return axisAngle(m_pTarget, m_axis); }

void RotateForeverEffect::setRotation(int angle) { setAxisAngle(m_pTarget, m_axis, angle); }

BaseRotateEffect::BaseRotateEffect(basic_uVector<int> const& amplitude, bool startFromObject, unsigned startFrame,
                                   unsigned endFrame)
    : EffectObject(startFrame, endFrame), m_amplitude(amplitude), m_startFromObject(startFromObject) {}

void BaseRotateEffect::init() {
    // Without startFromObject the centre is not taken from the object.
    if (m_startFromObject) {
        m_centre = m_pTarget->getRotation();
    }
}

RotateSineEffect::RotateSineEffect(basic_uVector<int> const& amplitude, bool startFromObject, unsigned startFrame,
                                   unsigned endFrame, uint16_t speed, uint16_t phase)
    : BaseRotateEffect(amplitude, startFromObject, startFrame, endFrame), m_speed(speed), m_phase(phase) {}

void RotateSineEffect::run() {
    int const s = sine(m_phase);
    m_pTarget->setRotation(m_centre + m_amplitude * X<int, 12u>::fromRaw(s));
    // The phase is 16 bits and wraps at 65536.
    m_phase = static_cast<uint16_t>(m_phase + m_speed);
}

}  // namespace dslib
