#include "dslib/effects/MoveSpeedEffects.h"

#include "dslib/effects/EffectMath.h"

namespace dslib {

namespace {

using Fx = X<int, 12u>;

int mul(int a, int b) {
    return Fx::mulRound(a, b);
}

// minimum + distance x ramp factor, wrapping as the device's sum does.
int rampSpeed(int minimum, int distance, int factor) {
    return (Fx::fromRaw(minimum) + Fx::fromRaw(mul(distance, factor))).raw;
}

// The whole speed in the direction of delta, 0 when delta is 0.
int signedSpeed(int delta, int speed) {
    return delta > 0 ? speed : (delta < 0 ? (-Fx::fromRaw(speed)).raw : 0);
}

// |value| without overflowing at INT_MIN.
int64_t magnitude(int value) {
    return value < 0 ? -int64_t(value) : int64_t(value);
}

// One axis of MoveDifEffect: the step factor of what is left while that is at least the threshold,
// the whole rest below it or with a negative threshold.
int difStep(int delta, int threshold, int factor) {
    if (threshold >= 0 && magnitude(delta) >= threshold) {
        return mul(delta, factor);
    }
    return delta;
}

} // namespace

MoveSpeedEffect::MoveSpeedEffect(basic_uVector<int> const& target, bool startFromObject, unsigned startFrame,
                                 unsigned endFrame, int speed, int acceleration, int minSpeed, int maxSpeed)
    : MoveEffect(target, startFromObject, startFrame, endFrame), m_speed(speed), m_acceleration(acceleration),
      m_minSpeed(minSpeed), m_maxSpeed(maxSpeed) {}

void MoveSpeedEffect::run() {
    // A late frame runs an effect once per tick: once arrived (its doStop may have moved the object
    // off the destination) it must not set out again.
    if (!m_alive || approach(m_speed)) {
        return;
    }
    m_speed = mul(m_speed, m_acceleration);
    if (m_speed < m_minSpeed) {
        m_speed = m_minSpeed;
    }
    if (m_speed > m_maxSpeed) {
        m_speed = m_maxSpeed;
    }
}

MoveEaseEffect::MoveEaseEffect(basic_uVector<int> const& target, bool startFromObject, unsigned startFrame,
                               unsigned endFrame, int speed, unsigned easeInFrames, int easeInFactor,
                               unsigned easeOutStart, int easeOutFactor)
    : MoveEffect(target, startFromObject, startFrame, endFrame), m_speed(speed), m_easeInFrames(easeInFrames),
      m_easeInFactor(easeInFactor), m_easeOutStart(easeOutStart), m_easeOutFactor(easeOutFactor) {}

void MoveEaseEffect::run() {
    // As MoveSpeedEffect: no new start after arriving within a late frame.
    if (!m_alive || approach(m_speed)) {
        return;
    }
    // Unsigned frame arithmetic: the window bounds wrap as the device's do.
    if (m_startFrame <= m_counter && m_counter <= m_startFrame + m_easeInFrames) {
        m_speed = mul(m_speed, m_easeInFactor);
    } else if (m_counter >= m_startFrame + m_easeOutStart && m_counter <= m_endFrame) {
        m_speed = mul(m_speed, m_easeOutFactor);
    }
}

MoveLinearRampEffect::MoveLinearRampEffect(basic_uVector<int> const& target, bool startFromObject,
                                           unsigned startFrame, unsigned endFrame, int minSpeed, int maxSpeed,
                                           int rampFactor)
    : MoveEffect(target, startFromObject, startFrame, endFrame), m_minSpeed(minSpeed), m_maxSpeed(maxSpeed),
      m_rampFactor(rampFactor) {}

void MoveLinearRampEffect::init() {
    m_rampOrigin = objectPosition();
}

void MoveLinearRampEffect::run() {
    // As MoveSpeedEffect: no new start after arriving within a late frame.
    if (!m_alive) {
        return;
    }
    basic_uVector<int> const destination = targetPos() + m_startPoint;
    basic_uVector<int> const position = objectPosition();
    basic_uVector<int> const delta = destination - position;
    int const left = delta.getLen();
    int const travelled = (position - m_rampOrigin).getLen();
    if (arriveIfClose(destination, left)) {
        return;
    }
    int speed = rampSpeed(m_minSpeed, left, m_rampFactor);
    if (speed > m_maxSpeed) {
        speed = m_maxSpeed;
    }
    int const startingSpeed = rampSpeed(m_minSpeed, travelled, m_rampFactor);
    if (speed > startingSpeed) {
        speed = startingSpeed;
    }
    if (speed < m_minSpeed) {
        speed = m_minSpeed;
    }
    if (left < speed) {
        placeObject(destination); // the arrival and its finish come with the next run
        return;
    }
    basic_uVector<int> step = delta * Fx::fromRaw(effect_math::quotient(speed, left));
    // A step too short to show on x and y still moves by the whole speed along each of them.
    if (step.x == 0 && step.y == 0) {
        step.x = signedSpeed(delta.x, speed);
        step.y = signedSpeed(delta.y, speed);
    }
    placeObject(position + step);
}

MoveDifEffect::MoveDifEffect(basic_uVector<int> const& target, bool startFromObject, unsigned startFrame,
                             unsigned endFrame, int stepFactor, basic_uVector<int> thresholds)
    : MoveEffect(target, startFromObject, startFrame, endFrame), m_stepFactor(stepFactor), m_thresholds(thresholds) {}

void MoveDifEffect::run() {
    basic_uVector<int> const position = objectPosition();
    basic_uVector<int> const delta = targetPos() - position;
    if (delta.x == 0 && delta.y == 0 && delta.z == 0) {
        if (m_alive) {
            finish();
        }
        return;
    }
    basic_uVector<int> step;
    step.set(difStep(delta.x, m_thresholds.x, m_stepFactor), difStep(delta.y, m_thresholds.y, m_stepFactor),
             difStep(delta.z, m_thresholds.z, m_stepFactor));
    placeObject(position + step);
}

} // namespace dslib
