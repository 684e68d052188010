// Effects on an object's rotation vector (three 20.12 angles): to an angle on one axis over a frame
// range, a constant speed on one axis, and all three axes on a sine around a centre. A plain Object
// keeps no rotation, so these act on the subclasses that do, such as sprites.
#pragma once

#include <cstdint>

#include "dslib/core/math/Vector.h"
#include "dslib/effects/EffectObject.h"

namespace dslib {

// To an angle on one axis over start .. end. The one-axis effects keep whole units only: every
// angle they set has its 12 fraction bits cleared.
class RotateEffect : public EffectObject {
public:
    enum Axis : uint8_t { AXIS_X = 0, AXIS_Y = 1, AXIS_Z = 2 };

    // angle in whole units; relative: the angle is added to the rotation found at the start.
    RotateEffect(int angle, Axis axis, unsigned startFrame, unsigned endFrame, bool relative);

    void init() override;
    void run() override;

    // The selected component of the object's rotation, 0 for an axis outside x, y, z.
    int getRotation() const;
    // Sets the selected component, rounded down to a whole unit; another axis sets the vector back
    // unchanged.
    void setRotation(int angle);

protected:
    int32_t m_startAngle = 0;
    int32_t m_targetAngle;
    Axis m_axis;
    bool m_relative;

private:
    // The constructor's angle: init runs twice when the effect starts, and a relative target must
    // add the start angle once.
    int32_t m_angle;
};

// A constant angular speed (20.12 per frame) on one axis, forever. Only the whole part of the speed
// takes effect, since each frame reads back the rounded angle.
class RotateForeverEffect : public EffectObject {
public:
    enum Axis : uint32_t { AXIS_X = 0, AXIS_Y = 1, AXIS_Z = 2 };

    RotateForeverEffect(int speed, Axis axis);

    void init() override;
    void run() override;

    int getRotation() const;
    void setRotation(int angle);

protected:
    int32_t m_speed;
    Axis m_axis;
    uint32_t m_lastCounter = 0;
};

// The centre and amplitude of a rotation on all three axes; the centre is zero or, with start from
// object, the object's rotation when the effect starts.
class BaseRotateEffect : public EffectObject {
public:
    BaseRotateEffect(basic_uVector<int> const& amplitude, bool startFromObject, unsigned startFrame, unsigned endFrame);

    void init() override;

protected:
    basic_uVector<int> m_amplitude;
    basic_uVector<int> m_centre;
    bool m_startFromObject;
};

// centre + amplitude × sine(phase) on all three axes, fractions kept; the phase steps by the speed
// after each run.
class RotateSineEffect : public BaseRotateEffect {
public:
    RotateSineEffect(basic_uVector<int> const& amplitude, bool startFromObject, unsigned startFrame, unsigned endFrame,
                     uint16_t speed, uint16_t phase);

    void run() override;

protected:
    uint16_t m_speed;
    uint16_t m_phase;
};

}  // namespace dslib
