// Moves that travel towards their destination at a speed that changes from frame to frame and finish
// themselves on arrival, rather than interpolating over their frame range. For the first three the
// destination is target + start point: an offset from the object with start from object set, an
// absolute position without it. Speeds are 20.12 distances per frame.
#pragma once

#include "dslib/effects/MoveEffect.h"

namespace dslib {

// Straight at the destination; the speed is multiplied by the acceleration factor after every step
// and kept between the minimum and the maximum (the maximum wins when the two cross).
class MoveSpeedEffect : public MoveEffect {
public:
    MoveSpeedEffect(basic_uVector<int> const& target, bool startFromObject, unsigned startFrame, unsigned endFrame,
                    int speed, int acceleration, int minSpeed, int maxSpeed);
    void run() override;

private:
    int m_speed;
    int m_acceleration;
    int m_minSpeed;
    int m_maxSpeed;
};

// Straight at the destination; the speed is multiplied by one factor over the first ease-in frames
// and by another from the ease-out start (frames after the start frame) on, with no clamp.
class MoveEaseEffect : public MoveEffect {
public:
    MoveEaseEffect(basic_uVector<int> const& target, bool startFromObject, unsigned startFrame, unsigned endFrame,
                   int speed, unsigned easeInFrames, int easeInFactor, unsigned easeOutStart, int easeOutFactor);
    void run() override;

private:
    int m_speed;
    uint32_t m_easeInFrames;
    int m_easeInFactor;
    uint32_t m_easeOutStart;
    int m_easeOutFactor;
};

// A trapezoid of speeds: ramp factor x distance travelled while starting, the maximum while
// cruising, ramp factor x distance left while arriving, never below the minimum. Its init takes the
// ramp origin only, so start from object has no effect and the destination is the target itself.
class MoveLinearRampEffect : public MoveEffect {
public:
    MoveLinearRampEffect(basic_uVector<int> const& target, bool startFromObject, unsigned startFrame,
                         unsigned endFrame, int minSpeed, int maxSpeed, int rampFactor);
    void init() override;
    void run() override;

private:
    int m_minSpeed;
    int m_maxSpeed;
    int m_rampFactor;
    basic_uVector<int> m_rampOrigin;
};

// Each axis covers the step factor of its remaining distance per frame until that distance is under
// the axis's threshold (or the threshold is negative), then lands on the target; finishes on the
// first run that finds the object exactly on the target vector.
class MoveDifEffect : public MoveEffect {
public:
    MoveDifEffect(basic_uVector<int> const& target, bool startFromObject, unsigned startFrame, unsigned endFrame,
                  int stepFactor, basic_uVector<int> thresholds);
    void run() override;

private:
    int m_stepFactor;
    basic_uVector<int> m_thresholds;
};

} // namespace dslib
