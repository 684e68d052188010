// Moves the camera's attention among foci: each focus weights one id (a point's vector or another
// transition, such as a camera collection) under the caller's key. At rest the current focus weighs
// 1.0 and the others 0; focusOn cross-fades along cubic Bezier weight curves, and a new focusOn during
// a fade bends each curve from its present weight and slope, so the camera does not jump.
#pragma once

#include "dslib/camera/CameraTransitions.h"

#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <list>

namespace dslib {

struct CameraFocus {
    uint32_t key;
    uint32_t id;
    // Control values of the focus's weight during the current fade.
    X<int, 12u> curve[4];
};

class CameraFocusSwitchTransition : public TimedCameraTransition {
public:
    enum : int { SWITCHING = 0, SETTLED = 1 };

    // No clock runs until the first fade.
    CameraFocusSwitchTransition();

    int update() override;
    std::list<unsigned int> getTargets() override;

    void add(unsigned int key, unsigned int targetId);
    // A dead object adds nothing; a live one adds its id as it is now (0 before registration).
    void add(unsigned int key, boost::weak_ptr<BaseCameraPoint> point);
    void add(unsigned int key, boost::weak_ptr<BaseCameraTransition> transition);
    // Settles on the focus at once, without a fade; the timer is left as it is.
    void snapTo(unsigned int key);
    void focusOn(unsigned int key, timer::Milliseconds length);
    X<int, 12u> getBezier(std::list<CameraFocus>::iterator focus, X<int, 12u> t);

    std::list<CameraFocus> foci;
    uint32_t currentId = 0;
    int state = SETTLED;
};

}  // namespace dslib
