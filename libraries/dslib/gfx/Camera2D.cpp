/*
 * Moves a 2D view whose center is kept in 20.12 fixed point, deriving the top-left corner of a
 * screen-sized window from it. update() reads the tracked target's position and delta, sets a
 * mode-dependent offset, computes a destination, steps the center towards it by at most a fixed
 * number of whole pixels per call and clamps it to the world in updateLocation. Arithmetic that
 * can overflow goes through unsigned wrapping helpers. The clamp half size is shared by every
 * camera.
 */
#include "dslib/gfx/Camera2D.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/GameObject.h"

namespace dslib {

namespace {

// Whole pixels to 20.12, wrapping like the device's shift.
int toFixed(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

// Arithmetic shift floors: -1 gives -1 and 4095 gives 0.
int wholePixels(int value) { return value >> 12; }

// Adds through unsigned so overflow wraps instead of being undefined; wrapSub does the same for
// subtraction.
int wrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

int wrapSub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// The half screen size that clamping uses: read once, at the first clamp, and kept for the run.
struct ClampHalfSize {
    bool taken = false;
    int width = 0;
    int height = 0;
};
// A single instance shared by every Camera2D; the first clamp by any camera fixes its values.
ClampHalfSize s_clampHalf;

// One axis of a tracking step: from the whole pixel of `from` towards the whole pixel of `to` by at
// most `limit` pixels, landing on whole pixels; unchanged when both share their whole pixel.
int stepTowards(int from, int to, int limit) {
    int const start = wholePixels(from);
    int const goal = wholePixels(to);
    // Example: from 10 px (40960) to 20 px (81920) with limit 3 returns 13 px (53248); any
    // fraction of `from` is dropped once it moves.
    if (start == goal) {
        return from;
    }
    // The difference is taken in 64 bits so points at opposite ends of the int range cannot
    // overflow before clamping.
    int64_t const step = std::clamp<int64_t>(static_cast<int64_t>(goal) - start, -limit, limit);
    return toFixed(static_cast<int>(start + step));
}

int limitPixels(int64_t pixels, int limit) { return static_cast<int>(std::clamp<int64_t>(pixels, -limit, limit)); }

} // namespace

// Starts centered on the screen with the tracking offset 30 pixels up.
Camera2D::Camera2D() {
    m_center.set(toFixed(LCD_WIDTH_HALF), toFixed(LCD_HEIGHT_HALF), 0);
    m_offset.set(0, toFixed(-30), 0);
}

void Camera2D::setTopLeftPosition(const basic_sVector<int>& topLeft) {
    m_center.set(wrapAdd(topLeft.x, toFixed(LCD_WIDTH_HALF)), wrapAdd(topLeft.y, toFixed(LCD_HEIGHT_HALF)), topLeft.z);
    updateLocation();
}

// Runs after every change of m_center, rebuilding m_topLeft from the clamped center.
void Camera2D::updateLocation() {
    if (!s_clampHalf.taken) {
        s_clampHalf = ClampHalfSize{true, LCD_WIDTH_HALF, LCD_HEIGHT_HALF};
    }
    int const halfWidth = toFixed(s_clampHalf.width);
    int const halfHeight = toFixed(s_clampHalf.height);
    // The upper bound first, so a world smaller than the screen keeps the view at its left or top.
    if (m_clampX) {
        m_center.x = std::min(m_center.x, wrapSub(m_worldSize.x, halfWidth));
        m_center.x = std::max(m_center.x, halfWidth);
    }
    if (m_clampY) {
        m_center.y = std::min(m_center.y, wrapSub(m_worldSize.y, halfHeight));
        m_center.y = std::max(m_center.y, halfHeight);
    }
    m_topLeft.set(wrapSub(m_center.x, halfWidth), wrapSub(m_center.y, halfHeight), m_center.z);
}

basic_uBox<int> Camera2D::getScreenBox() const {
    // Uses the screen halves directly rather than the shared clamp size, and raises only the lower
    // edges to 0.
    int minX = wholePixels(m_center.x) - LCD_WIDTH_HALF;
    int minY = wholePixels(m_center.y) - LCD_HEIGHT_HALF;
    if (m_clampX && minX < 0) {
        minX = 0;
    }
    if (m_clampY && minY < 0) {
        minY = 0;
    }
    return basic_uBox<int>(toFixed(minX), toFixed(minY), 0, toFixed(minX + LCD_WIDTH), toFixed(minY + LCD_HEIGHT), 0);
}

// Squared distance in whole pixels, with each difference taken in 64 bits.
int Camera2D::getDistanceToCamera(const GameObject* object) const {
    if (object == nullptr) {
        return 0;
    }
    basic_sVector<int> const& position = object->getPosition();
    int64_t const dx = static_cast<int64_t>(wholePixels(position.x)) - wholePixels(m_center.x);
    int64_t const dy = static_cast<int64_t>(wholePixels(position.y)) - wholePixels(m_center.y);
    int64_t const dz = static_cast<int64_t>(wholePixels(position.z)) - wholePixels(m_center.z);
    // Saturates: a wrapped square would put a far object next to the camera.
    return static_cast<int>(std::min<int64_t>(dx * dx + dy * dy + dz * dz, INT_MAX));
}

// Snaps to the new target before the first tracking step.
void Camera2D::setTrackedTarget(const GameObject* target) {
    m_target = target;
    setupTarget(target);
    update();
}

void Camera2D::setupTarget(const GameObject* target) {
    if (target == nullptr) {
        return;
    }
    // The center jumps straight to the target plus offset, and m_topLeft is rebuilt without world
    // clamping until the next updateLocation.
    m_destination = target->getPosition() + m_offset;
    m_center = m_destination;
    m_topLeft.set(wrapSub(m_center.x, toFixed(LCD_WIDTH_HALF)), wrapSub(m_center.y, toFixed(LCD_HEIGHT_HALF)),
                  m_center.z);
    m_futureOffset.set(0, 0, 0);
}

void Camera2D::update() {
    if (m_target == nullptr || m_mode < MODE_CENTERED || m_mode > MODE_LEAD_X_LAG_Y) {
        return;
    }
    // Taken with the offset from the previous step, before the mode changes it.
    calculateAvgFutureOffset();
    switch (m_mode) {
    case MODE_CENTERED:
        trackCentered();
        break;
    case MODE_LAG_XY:
        trackLagX();
        trackLagY();
        break;
    case MODE_LAG_X:
        trackLagX();
        break;
    case MODE_LAG_Y:
        trackLagY();
        break;
    case MODE_CENTERED_LEAD_X:
        trackCentered();
        trackLeadX();
        break;
    case MODE_LEAD_X_LAG_Y:
        trackLeadX();
        trackLagY();
        break;
    default:  // MODE_FIXED_OFFSET
        break;
    }
    calculateAvgDestination();
    calculateNewPosition();
}

// The fractional part of the offset is dropped; offsetY does the same.
void Camera2D::offsetX(int pixels) { m_offset.x = toFixed(wrapAdd(wholePixels(m_offset.x), pixels)); }

void Camera2D::offsetY(int pixels) { m_offset.y = toFixed(wrapAdd(wholePixels(m_offset.y), pixels)); }

void Camera2D::trackCentered() {
    m_offset.x = 0;
    // The vertical offset is m_trackBase.y in whole pixels, 30 pixels higher.
    m_offset.y = toFixed(wholePixels(m_trackBase.y) - 30);
}

void Camera2D::trackLagX() {
    if (m_target != nullptr) {
        int64_t const lag = static_cast<int64_t>(wholePixels(m_center.x)) - wholePixels(m_target->getPosition().x);
        // Offset becomes center minus target, so the destination's whole pixel equals the center's
        // and X holds still unless the lag exceeds 25600 pixels.
        m_offset.x = toFixed(limitPixels(lag, 25600));
    }
}

void Camera2D::trackLagY() {
    if (m_target != nullptr) {
        int64_t const lag = static_cast<int64_t>(wholePixels(m_center.y)) - wholePixels(m_target->getPosition().y);
        m_offset.y = toFixed(limitPixels(lag, 16384));
    }
}

// Leads by the whole-pixel future offset, capped at 12800 pixels either way.
void Camera2D::trackLeadX() { m_offset.x = toFixed(limitPixels(wholePixels(m_futureOffset.x), 12800)); }

void Camera2D::calculateAvgFutureOffset() {
    if (m_target != nullptr) {
        m_futureOffset = m_target->getPositionDelta() + m_offset;
    }
}

void Camera2D::calculateAvgDestination() {
    if (m_target == nullptr) {
        return;
    }
    basic_sVector<int> const& target = m_target->getPosition();
    m_destination = target + m_offset;
    // Uses the target's whole pixel: target y 100.5 px, offset -30 px and anchor 0 give a
    // destination of 70 px.
    m_destination.y = wrapSub(wrapAdd(m_offset.y, static_cast<int>(static_cast<uint32_t>(target.y) & ~0xFFFu)),
                              toFixed(m_anchorY));
}

void Camera2D::calculateNewPosition() {
    // X moves at most 3072 pixels per update and Y at most m_maxStepY; m_shift is added after the
    // step, before clamping.
    m_center.x = stepTowards(m_center.x, m_destination.x, 3072);
    m_center.y = stepTowards(m_center.y, m_destination.y, m_maxStepY);
    m_center += m_shift;
    updateLocation();
}

}  // namespace dslib
