// Camera transitions that move weight over time: timed ones run on a freezable one-shot timer that
// starts at construction (linear, cosine-eased, reversible on request), a delayed one creates another
// transition when its timer fires, and a driven one sits where its owner puts its `drive`.
#pragma once

#include "dslib/camera/CameraBase.h"
#include "dslib/core/Ref.h"
#include "dslib/core/TimerTypes.h"
#include "dslib/core/Timers.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <list>

namespace dslib {

class TimedCameraTransition : public BaseCameraTransition {
public:
    explicit TimedCameraTransition(timer::Milliseconds length);

    // Pure so that the class stays abstract; derived classes call it: 1 while the fraction is
    // below 1.0, then 0 so that the manager drops the transition.
    int update() override = 0;
    std::list<unsigned int> getTargets() override = 0;
    virtual void whenTimerDone();

    static void timerCallback(void* data);
    // The fraction of the duration that has passed, 20.12; held while the timer is not running.
    X<int, 12u> percentElapsed();

    X<int, 12u> cachedPercent;
    timer::Milliseconds duration;
    Ref<TimerObject> timer;
};

class LinearCameraTransition : public TimedCameraTransition {
public:
    LinearCameraTransition(unsigned int fromId, unsigned int toId, timer::Milliseconds length);
    int update() override;
    std::list<unsigned int> getTargets() override { return {from, to}; }

    uint32_t from;
    uint32_t to;
};

class SmoothCameraTransition : public LinearCameraTransition {
public:
    using LinearCameraTransition::LinearCameraTransition;
    int update() override;
    std::list<unsigned int> getTargets() override { return {from, to}; }

    // (1 - cos(pi p)) / 2 from the sine table; repeats every 2.0 of p.
    static X<int, 12u> turnIntoSmoothPercent(X<int, 12u> p);
};

// Waits at its from id until told to go; holds its end weights after each run and is never dropped.
class ReversibleSmoothCameraTransition : public SmoothCameraTransition {
public:
    ReversibleSmoothCameraTransition(unsigned int fromId, unsigned int toId, timer::Milliseconds length);
    int update() override;
    std::list<unsigned int> getTargets() override { return {from, to}; }

    // Each runs the whole duration from now, from the far end.
    void goForward();
    void goBackward();

    bool forward = true;
};

class CameraTransitionCreator {
public:
    virtual ~CameraTransitionCreator() = default;
    // Makes a transition and registers it with the camera manager.
    virtual boost::weak_ptr<BaseCameraTransition> create() = 0;
};

// Sets no percents; its targets are left to a derived class.
class DelayedCameraTransition : public TimedCameraTransition {
public:
    DelayedCameraTransition(boost::shared_ptr<CameraTransitionCreator> transitionCreator, timer::Milliseconds delay);
    int update() override;
    void whenTimerDone() override;

    boost::shared_ptr<CameraTransitionCreator> creator;
};

class DrivenCameraTransition : public BaseCameraTransition {
public:
    DrivenCameraTransition(unsigned int fromId, unsigned int toId) : from(fromId), to(toId) {}
    // Clamps `drive` into 0..1.0 and keeps the clamped value.
    int update() override;
    std::list<unsigned int> getTargets() override { return {from, to}; }

    uint32_t from;
    uint32_t to;
    // Written by the owner.
    X<int, 12u> drive;
};

}  // namespace dslib
