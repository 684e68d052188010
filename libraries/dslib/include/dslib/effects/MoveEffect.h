// Effects that move their object: the base every move shares, and the moves that interpolate over
// their frame range. All positions are 20.12 vectors in the space of the object's own position.
#pragma once

#include "dslib/core/math/Vector.h"
#include "dslib/effects/EffectObject.h"

namespace dslib {

// The base of the moves: a target, a start point (the object's position at init when start from
// object is set, the origin otherwise) and the vector the moves read as their target on every run.
// doStop puts the object on that vector, whatever the last run computed.
class MoveEffect : public EffectObject {
public:
    MoveEffect(basic_uVector<int> const& target, bool startFromObject, unsigned startFrame, unsigned endFrame);

    void init() override;
    void doStop() override;
    // From the next run on, the effect reads target as its target; the caller keeps it alive while
    // the effect exists.
    virtual void setTargetPos(basic_uVector<int>* target);

protected:
    basic_uVector<int> const& targetPos() const { return *m_pTargetPos; }
    basic_uVector<int> objectPosition() const;
    void placeObject(basic_Vector<int> const& position);

    // For the moves that travel until they arrive: within 40 raw units of the destination the object
    // is put on it and the effect finishes itself (then nothing of it may be touched: a finish
    // listener may have deleted it). Gives true on arrival.
    bool arriveIfClose(basic_uVector<int> const& destination, int distanceLeft);
    // A step of at most speed straight at target + start point, or the arrival there; true on arrival.
    bool approach(int speed);

    basic_uVector<int> m_targetPos;
    basic_uVector<int> m_startPoint;
    basic_uVector<int>* m_pTargetPos;
    bool m_startFromObject;
};

// From the start point to the target over the frame range; with an endless range the object keeps
// moving by (target - start) every frame, past the target.
class MoveLinearEffect : public MoveEffect {
public:
    using MoveEffect::MoveEffect;
    void run() override;
};

// From the start point towards the target over start .. end - 1, the reset point at the end frame,
// then again from the start: the effect rewinds its own counter and so never finishes by itself.
class MoveLoopingLinearEffect : public MoveEffect {
public:
    MoveLoopingLinearEffect(basic_uVector<int> const& resetPoint, basic_uVector<int> const& target,
                            bool startFromObject, unsigned startFrame, unsigned endFrame);
    void run() override;

private:
    basic_uVector<int> m_resetPoint;
};

// From a fixed point to its own copy of the target along a cubic ease; ignores setTargetPos.
class MoveSmartEffect : public MoveEffect {
public:
    MoveSmartEffect(basic_uVector<int> const& from, basic_uVector<int> const& to, unsigned startFrame,
                    unsigned endFrame, bool easeIn, bool easeOut);
    void run() override;
    void doStop() override;

private:
    basic_uVector<int> m_from;
    int m_control1;
    int m_control2;
};

} // namespace dslib
