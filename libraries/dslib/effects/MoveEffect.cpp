/*
 * The base move effect and three moves built on it. MoveEffect keeps a destination, its own or one
 * named through setTargetPos, and can take the object's position as a start point at init. When
 * stopped it places the object on the destination. approach steps at a fixed speed toward start
 * point + destination, snapping and finishing within 40 units. The linear and looping moves
 * interpolate from the start point to the destination by progress; the looping one jumps to a
 * reset point and restarts its counter at the end. MoveSmartEffect blends two given points by an
 * eased weight.
 */
#include "dslib/effects/MoveEffect.h"

#include "dslib/core/math/Math.h"
#include "dslib/effects/EffectMath.h"
#include "dslib/scene/Object.h"

namespace dslib {

MoveEffect::MoveEffect(basic_uVector<int> const& target, bool startFromObject, unsigned startFrame, unsigned endFrame)
    : EffectObject(startFrame, endFrame), m_targetPos(target), m_pTargetPos(&m_targetPos),
      m_startFromObject(startFromObject) {}

void MoveEffect::init() {
    if (m_startFromObject) {
        m_startPoint = objectPosition();
    }
}

void MoveEffect::doStop() {
    placeObject(targetPos());
}

void MoveEffect::setTargetPos(basic_uVector<int>* target) {
    // Only the pointer is kept, so the vector it names must stay alive while the effect may read
    // it.
    m_pTargetPos = target;
}

basic_uVector<int> MoveEffect::objectPosition() const {
    return basic_uVector<int>(m_pTarget->getPosition());
}

void MoveEffect::placeObject(basic_Vector<int> const& position) {
    m_pTarget->setPosition(basic_sVector<int>(position));
}

bool MoveEffect::arriveIfClose(basic_uVector<int> const& destination, int distanceLeft) {
    // Within 40 raw units, under 0.01 in the 12-bit fraction, the object snaps onto the
    // destination.
    if (distanceLeft > 40) {
        return false;
    }
    placeObject(destination);
    if (m_alive) {
        finish();
    }
    return true;
}

bool MoveEffect::approach(int speed) {
    // Here the destination is an offset from the start point.
    basic_uVector<int> const destination = targetPos() + m_startPoint;
    basic_uVector<int> const position = objectPosition();
    basic_uVector<int> const delta = destination - position;
    int const distance = delta.getLen();
    if (arriveIfClose(destination, distance)) {
        return true;
    }
    // stepOf limits the step to the speed or to what is left, whichever is shorter.
    placeObject(position + effect_math::stepOf(delta, distance, speed));
    return false;
}

void MoveLinearEffect::run() {
    int p;
    // At the end frame p is exactly 1.0. An endless move uses elapsed frames as p, so after 3
    // frames the object is at start + 3 × (target − start).
    if (m_counter == m_endFrame) {
        p = 4096;
    } else if (m_endFrame == ENDLESS) {
        p = static_cast<int>((m_counter - m_startFrame) << 12);
    } else {
        p = effect_math::progress(m_counter, m_startFrame, m_endFrame);
    }
    placeObject(effect_math::interpolate(m_startPoint, targetPos(), p));
}

MoveLoopingLinearEffect::MoveLoopingLinearEffect(basic_uVector<int> const& resetPoint, basic_uVector<int> const& target,
                                                 bool startFromObject, unsigned startFrame, unsigned endFrame)
    : MoveEffect(target, startFromObject, startFrame, endFrame), m_resetPoint(resetPoint) {}

void MoveLoopingLinearEffect::run() {
    int const p = m_endFrame == ENDLESS ? static_cast<int>((m_counter - m_startFrame) << 12)
                                        : effect_math::progress(m_counter, m_startFrame, m_endFrame);
    basic_uVector<int> position = effect_math::interpolate(m_startPoint, targetPos(), p);
    // A loop of zero length does not rewind (it would show the reset point forever): it ends on the
    // target like a linear move.
    if (m_counter >= m_endFrame && m_endFrame != m_startFrame) {
        position = m_resetPoint;
        // The runner steps on to 1, so init is not called again and the start point is kept.
        m_counter = 0;
    }
    placeObject(position);
}

namespace {

// Inner control values of the ease curve, chosen by the two flags: 4096 holds the curve at its
// start, 0 at its end; 2731 and 1365 (2/3, 1/3) make it a straight line.
int firstControl(bool easeIn, bool easeOut) {
    return easeIn ? 4096 : (easeOut ? 2048 : 2731);
}

int secondControl(bool easeIn, bool easeOut) {
    return easeOut ? 0 : (easeIn ? 2048 : 1365);
}

} // namespace

MoveSmartEffect::MoveSmartEffect(basic_uVector<int> const& from, basic_uVector<int> const& to, unsigned startFrame,
                                 unsigned endFrame, bool easeIn, bool easeOut)
    : MoveEffect(to, false, startFrame, endFrame), m_from(from), m_control1(firstControl(easeIn, easeOut)),
      m_control2(secondControl(easeIn, easeOut)) {}

void MoveSmartEffect::run() {
    using Fx = X<int, 12u>;
    Fx const t = Fx::fromRaw(effect_math::progressOnDivider(m_counter, m_startFrame, m_endFrame));
    // The object's place is from × w + target × (1 − w).
    int const w = Math::bezierPercentageDecrease(Fx::fromRaw(m_control1), Fx::fromRaw(m_control2), t).raw;
    placeObject(m_from * Fx::fromRaw(w) + m_targetPos * Fx::fromRaw(4096 - w));
}

void MoveSmartEffect::doStop() {
    // Uses its own destination, not the target pointer, so setTargetPos does not change where this
    // move ends.
    placeObject(m_targetPos);
}

} // namespace dslib
