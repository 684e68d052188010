// Filters of the blended camera: each keeps state from call to call to hold the camera still, lag
// its target, orbit it, roll it with its motion or let it follow on a spring. A filter on both
// cameras is called for the top camera, then the bottom one, with one shared state.
#pragma once

#include "dslib/camera/CameraBase.h"

namespace dslib {

// A dead zone: the camera stays on the last accepted pair until its position or its target moves
// more than the threshold away from it. The up vector passes.
class JitterSuppressionCameraFilter : public BaseCameraFilter {
public:
    explicit JitterSuppressionCameraFilter(X<int, 12u> limit) : BaseCameraFilter(CameraType::BOTH), threshold(limit) {}
    int applyFilter(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>& up) override;

    basic_uVector<int> lastPosition;
    basic_uVector<int> lastTarget;
    X<int, 12u> threshold;
};

// The target closes a fixed share of its lag each call. With autoRemove the filter leaves once the
// lag (raw length x 4096) is no more than removeDistance.
class LaggedPOVCameraFilter : public BaseCameraFilter {
public:
    LaggedPOVCameraFilter(X<int, 12u> share, X<int, 12u> distance, bool removeWhenClose)
        : BaseCameraFilter(CameraType::BOTH), factor(share), removeDistance(distance), autoRemove(removeWhenClose) {}
    int applyFilter(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>& up) override;

    basic_uVector<int> laggedTarget;
    bool started = false;
    X<int, 12u> factor;
    X<int, 12u> removeDistance;
    bool autoRemove;
};

// Turns the position about the vertical axis through the target by an angle that grows each call.
class OrbitCameraFilter : public BaseCameraFilter {
public:
    explicit OrbitCameraFilter(int degreesPerCall) : BaseCameraFilter(CameraType::BOTH), speed(degreesPerCall) {}
    int applyFilter(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>& up) override;

    // Degrees in 20.12.
    int speed;
    int angle = 0;
};

// The orbit, then x and z scaled about the world origin by a scale that grows each call.
class OrbitDistantCameraFilter : public OrbitCameraFilter {
public:
    OrbitDistantCameraFilter(int degreesPerCall, int scalePerCall) : OrbitCameraFilter(degreesPerCall), growth(scalePerCall) {}
    int applyFilter(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>& up) override;

    int growth;
    X<int, 12u> scale = X<int, 12u>::fromRaw(4096);
};

// Tilts the up vector with the camera's velocity (from the second call) and acceleration (from the
// third), then normalises it.
class RollCameraFilter : public BaseCameraFilter {
public:
    RollCameraFilter(X<int, 12u> velocity, X<int, 12u> acceleration)
        : BaseCameraFilter(CameraType::BOTH), velocityFactor(velocity), accelerationFactor(acceleration) {}
    int applyFilter(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>& up) override;

    X<int, 12u> velocityFactor;
    X<int, 12u> accelerationFactor;
    basic_uVector<int> lastPosition;
    basic_uVector<int> lastVelocity;
    int state = 0;
};

// Position and target each follow their input on a damped spring: the first call records, the
// second adds the spring term, the damping counts from the third. The up vector passes.
class SpringCameraFilter : public BaseCameraFilter {
public:
    SpringCameraFilter(X<int, 12u> springStiffness, X<int, 12u> springDamping, CameraType::Camera filtered)
        : BaseCameraFilter(filtered), stiffness(springStiffness), damping(springDamping) {}
    int applyFilter(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>& up) override;
    void adjustVector(basic_uVector<int>& value, basic_uVector<int>& lastInput, basic_uVector<int>& current,
                      basic_uVector<int>& velocity);

    X<int, 12u> stiffness;
    X<int, 12u> damping;
    basic_uVector<int> springPosition;
    basic_uVector<int> lastPositionInput;
    basic_uVector<int> positionVelocity;
    basic_uVector<int> springTarget;
    basic_uVector<int> lastTargetInput;
    basic_uVector<int> targetVelocity;
    int state = 0;
};

}  // namespace dslib
