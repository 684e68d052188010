/*
 * Camera transitions built on a progress fraction t in 12-bit fixed point, where 4096 is 1.0; most
 * give the from camera 1 - t and the to camera t through setPercent. The timed base derives t from
 * a freezable one-shot timer and caches it. The smooth forms ease t by a cosine, the delayed form
 * runs a creator when its timer ends, and the driven form clamps t taken from its drive field.
 */
#include "dslib/camera/CameraTransitions.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/AngleTables.h"

namespace dslib {

namespace {

constexpr int kOne = 4096;

X<int, 12u> fraction(int raw) { return X<int, 12u>::fromRaw(raw); }

}  // namespace

// ----- timed -----

TimedCameraTransition::TimedCameraTransition(timer::Milliseconds length)
    : duration(length), timer(timer::create(timerCallback, this, length, timer::FREEZABLE, timer::ONE_SHOT)) {
    timer->set();
}

void TimedCameraTransition::timerCallback(void* data) { static_cast<TimedCameraTransition*>(data)->whenTimerDone(); }

// The fired one-shot timer is no longer armed, so percentElapsed returns this cache from then on;
// pinning it to 1.0 ends the blend exactly.
void TimedCameraTransition::whenTimerDone() { cachedPercent = fraction(kOne); }

X<int, 12u> TimedCameraTransition::percentElapsed() {
    const Timers* timers = theDSLib.m_pTimers;
    if (!timer->isArmed() || (timer->isFreezable() && timers != nullptr && timers->areFrozen())) return cachedPercent;
    // Duration minus time left: with 1000 ms and 250 left, elapsed is 750 and the fraction is (750
    // << 12) / 1000 = 3072, that is 0.75.
    const int64_t elapsed = static_cast<int32_t>(timer->getDuration().get() - timer->getTimeUntil().get());
    const int64_t length = duration.get();
    // Divided in 64 bits: the same fraction as elapsed x 4096 over duration x 4096 in 32 bits, without
    // wrapping for durations of 2^19 ms and more. A zero duration is complete at once.
    cachedPercent = fraction(length == 0 ? kOne : static_cast<int>((elapsed << 12) / length));
    return cachedPercent;
}

int TimedCameraTransition::update() { return percentElapsed() < fraction(kOne) ? 1 : 0; }

// ----- linear and smooth -----

LinearCameraTransition::LinearCameraTransition(unsigned int fromId, unsigned int toId, timer::Milliseconds length)
    : TimedCameraTransition(length), from(fromId), to(toId) {}

int LinearCameraTransition::update() {
    setPercent(from, fraction(kOne) - percentElapsed());
    setPercent(to, percentElapsed());
    return TimedCameraTransition::update();
}

X<int, 12u> SmoothCameraTransition::turnIntoSmoothPercent(X<int, 12u> p) {
    // Half the raw fraction indexes the table, so 1.0 reads entry 2048, and the mask keeps any
    // index within 0..4095; (4096 - cosine) / 2 is 0 where the cosine is 4096 and 4096 where it is
    // -4096.
    const int cosine = SinCosTable16[static_cast<size_t>((p.raw >> 1) & 0xFFF)][1];
    return fraction((kOne - cosine) / 2);
}

int SmoothCameraTransition::update() {
    const X<int, 12u> s = turnIntoSmoothPercent(percentElapsed());
    setPercent(from, fraction(kOne) - s);
    setPercent(to, s);
    return TimedCameraTransition::update();
}

ReversibleSmoothCameraTransition::ReversibleSmoothCameraTransition(unsigned int fromId, unsigned int toId,
                                                                   timer::Milliseconds length)
    : SmoothCameraTransition(fromId, toId, length) {
    // Paused at once, so no progress is counted until goForward or goBackward restarts the timer.
    timer->pause();
}

void ReversibleSmoothCameraTransition::goForward() {
    timer->set();
    forward = true;
}

void ReversibleSmoothCameraTransition::goBackward() {
    timer->set();
    forward = false;
}

int ReversibleSmoothCameraTransition::update() {
    const X<int, 12u> s = turnIntoSmoothPercent(percentElapsed());
    const X<int, 12u> t = forward ? s : fraction(kOne) - s;
    setPercent(from, fraction(kOne) - t);
    setPercent(to, t);
    // Called to refresh the cached fraction; its finished result is ignored, so this transition
    // always reports 1.
    TimedCameraTransition::update();
    return 1;
}

// ----- delayed and driven -----

DelayedCameraTransition::DelayedCameraTransition(boost::shared_ptr<CameraTransitionCreator> transitionCreator,
                                                 timer::Milliseconds delay)
    : TimedCameraTransition(delay), creator(transitionCreator) {}

int DelayedCameraTransition::update() { return TimedCameraTransition::update(); }

void DelayedCameraTransition::whenTimerDone() {
    // The creator runs only when the delay ends, and an empty creator is skipped; the cache then
    // reaches 1.0 so update returns 0.
    if (creator) creator->create();
    TimedCameraTransition::whenTimerDone();
}

int DrivenCameraTransition::update() {
    // Clamped into 0..4096 and stored back: a raw drive of 5000 becomes 4096 and -20 becomes 0.
    drive = fraction(drive.raw < 0 ? 0 : (drive.raw > kOne ? kOne : drive.raw));
    setPercent(from, fraction(kOne) - drive);
    setPercent(to, drive);
    return 1;
}

}  // namespace dslib
