/*
 * Blends the camera between keyed foci, each naming a camera point or transition by id. add
 * records a key and target, focusOn starts a timed fade toward one key's target, and update
 * reports every focus's weight to the camera manager through setPercent each frame. Each focus
 * carries four curve values, which Math::bezierWeight reads at the elapsed fraction. A switch
 * rewrites the curve values of every focus. currentId names the focus being faded toward or held,
 * and in SETTLED state that focus gets full weight and the rest zero, with no curve read.
 */
#include "dslib/camera/CameraFocusSwitchTransition.h"

#include "dslib/camera/CameraManager.h"
#include "dslib/core/math/Math.h"

#include <algorithm>

namespace dslib {

namespace {

constexpr int kOne = 4096;
// About a twelfth: the half-width of the step the slope of a curve is measured over.
constexpr int kSlopeStep = 341;

X<int, 12u> fraction(int raw) { return X<int, 12u>::fromRaw(raw); }

void setCurve(CameraFocus& focus, int c0, int c1, int c2, int c3) {
    focus.curve[0] = fraction(c0);
    focus.curve[1] = fraction(c1);
    focus.curve[2] = fraction(c2);
    focus.curve[3] = fraction(c3);
}

}  // namespace

// The timer runs one second until focusOn sets the length of each fade.
CameraFocusSwitchTransition::CameraFocusSwitchTransition() : TimedCameraTransition(timer::Seconds(1)) {
    timer->clearWithClearPause(true);
}

void CameraFocusSwitchTransition::add(unsigned int key, unsigned int targetId) {
    // Duplicate keys are kept, but snapTo and focusOn only ever find the first focus with a key.
    foci.push_back(CameraFocus{key, targetId, {}});
    // The targets changed, so the transitions must be ranked again.
    if (theDSLib.m_pCameraManager != nullptr) theDSLib.m_pCameraManager->transitionGraphDirty = true;
}

void CameraFocusSwitchTransition::add(unsigned int key, boost::weak_ptr<BaseCameraPoint> point) {
    // An expired point adds nothing.
    if (const boost::shared_ptr<BaseCameraPoint> live = point.lock()) add(key, live->id);
}

void CameraFocusSwitchTransition::add(unsigned int key, boost::weak_ptr<BaseCameraTransition> transition) {
    if (const boost::shared_ptr<BaseCameraTransition> live = transition.lock()) add(key, live->id);
}

std::list<unsigned int> CameraFocusSwitchTransition::getTargets() {
    std::list<unsigned int> ids;
    for (const CameraFocus& focus : foci) ids.push_back(focus.id);
    return ids;
}

void CameraFocusSwitchTransition::snapTo(unsigned int key) {
    const auto it = std::find_if(foci.begin(), foci.end(), [key](const CameraFocus& f) { return f.key == key; });
    if (it == foci.end()) return;
    // Jumps with no fade. An unknown key changes nothing, even mid-fade.
    state = SETTLED;
    currentId = it->id;
}

X<int, 12u> CameraFocusSwitchTransition::getBezier(std::list<CameraFocus>::iterator focus, X<int, 12u> t) {
    return Math::bezierWeight(focus->curve[0], focus->curve[1], focus->curve[2], focus->curve[3], t);
}

void CameraFocusSwitchTransition::focusOn(unsigned int key, timer::Milliseconds length) {
    const auto next = std::find_if(foci.begin(), foci.end(), [key](const CameraFocus& f) { return f.key == key; });
    if (next == foci.end()) return;
    const uint32_t current = currentId;
    // If no focus holds currentId, now is the end iterator, and a settled switch gives no focus
    // the fading-out curve.
    const auto now = std::find_if(foci.begin(), foci.end(), [current](const CameraFocus& f) { return f.id == current; });
    if (state == SETTLED) {
        // Focusing the held focus again does nothing when settled; mid-fade it restarts the fade.
        if (next == now) return;
        state = SWITCHING;
        timer->set(length);
        duration = length;
        for (auto it = foci.begin(); it != foci.end(); ++it) {
            if (it == now) {
                // Example: the old focus runs 1, 1, 0, 0 and the new one 0, 0, 1, 1, so one fades
                // out while the other fades in; every other focus holds 0.
                setCurve(*it, kOne, kOne, 0, 0);
            } else if (it == next) {
                setCurve(*it, 0, 0, kOne, kOne);
            } else {
                setCurve(*it, 0, 0, 0, 0);
            }
        }
    } else {
        // Each focus starts the new fade at its present weight and slope and ends flat at its goal.
        const X<int, 12u> b = percentElapsed();
        for (auto it = foci.begin(); it != foci.end(); ++it) {
            const int w = getBezier(it, b).raw;
            const int ahead = getBezier(it, b + fraction(kSlopeStep)).raw;
            const int behind = getBezier(it, b - fraction(kSlopeStep)).raw;
            // The difference across the two steps, doubled: ahead 2048 and behind 1024 put the
            // second curve value 2048 above w.
            const int slope = static_cast<int>((int64_t(ahead) - behind) * 8192 >> 12);
            const int goal = it == next ? kOne : 0;
            setCurve(*it, w, w + slope, goal, goal);
        }
        state = SWITCHING;
        timer->set(length);
        duration = length;
    }
    currentId = next->id;
}

int CameraFocusSwitchTransition::update() {
    if (state == SETTLED) {
        setPercent(currentId, fraction(kOne));
        for (const CameraFocus& focus : foci) {
            if (focus.id != currentId) setPercent(focus.id, fraction(0));
        }
        return 1;
    }
    const X<int, 12u> p = percentElapsed();
    for (auto it = foci.begin(); it != foci.end(); ++it) setPercent(it->id, getBezier(it, p));
    // Settles once the fade is complete; the weights just written are the curve's end values.
    if (p >= fraction(kOne)) state = SETTLED;
    TimedCameraTransition::update();
    return 1;
}

}  // namespace dslib
