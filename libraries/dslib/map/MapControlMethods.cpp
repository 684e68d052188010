/*
 * Scroll strategies that the map controller calls each frame: d-pad motion at a fixed speed,
 * finger dragging with a decaying glide, dragging relative to an anchor, and scrolling toward a
 * touched point. Values are 20.12 fixed point, where kOne is 1.0. Each strategy moves the layer
 * only through map_layer position and scrollTo, and passes its raw move through massageChange,
 * which clamps it with its own dead zone and cap.
 */
#include "dslib/map/MapControlMethods.h"

#include <algorithm>

#include "dslib/gfx/ScreenSize.h"
#include "libraries/dslib/map/MapLayer.h"

namespace dslib {

namespace {

using Fx = X<int, 12u>;
using gfx_fx::kOne;
using gfx_fx::wrap32;

// Bit masks tested against the held-key word that the d-pad method records.
constexpr uint32_t KEY_RIGHT = 0x10;
constexpr uint32_t KEY_LEFT = 0x20;
constexpr uint32_t KEY_UP = 0x40;
constexpr uint32_t KEY_DOWN = 0x80;

constexpr int32_t kDragDeadZone = 0x3000;  // 3.0
constexpr int32_t kPixelDeadZone = kOne;   // 1.0
constexpr uint32_t kDragScrollCap = 3;
constexpr int32_t kDragScrollFactor = 819;  // about a fifth

// Drops the fraction bits, which rounds toward minus infinity: 0x1800 (1.5) gives 0x1000, and
// -0x800 (-0.5) gives -0x1000.
int32_t whole(int32_t v) { return wrap32(int64_t(v) & ~int64_t(kOne - 1)); }

}  // namespace

DPadControlMethod::DPadControlMethod(unsigned int layer_, unsigned int speed_) : layer(layer_), speed(speed_) {}

// Trigger and untrigger both record the full current key word, which keypadUpdate reads each
// frame.
void DPadControlMethod::onKeypadTrigger(unsigned int keys) { heldKeys = keys; }

void DPadControlMethod::onKeypadUntrigger(unsigned int keys) { heldKeys = keys; }

void DPadControlMethod::keypadUpdate()
{
    if (heldKeys == 0) return;
    // Whole pixels become 20.12: a speed of 2 gives 0x2000.
    int32_t const s = int32_t(speed << 12);
    int64_t dx = 0;
    int64_t dy = 0;
    if ((heldKeys & KEY_UP) != 0) dy -= s;
    if ((heldKeys & KEY_DOWN) != 0) dy += s;
    if ((heldKeys & KEY_LEFT) != 0) dx -= s;
    if ((heldKeys & KEY_RIGHT) != 0) dx += s;
    basic_uVector<int> const direction(wrap32(dx), wrap32(dy), 0);
    uint64_t const length = gfx_fx::length64(direction.x, direction.y, 0);
    // No direction to scale to the speed (no direction key, or opposite keys together).
    if (length == 0) return;
    // Diagonals are normalised: right plus down gives (s, s) of length about 1.414s, and a factor
    // of 4096·s/length scales it back to length s.
    basic_uVector<int> const move = map_layer::scaled(direction, map_layer::lengthRatio(s, length));
    map_layer::scrollTo(layer, map_layer::position(layer) + move);
}

DragControlMethod::DragControlMethod(unsigned int layer_, unsigned int maxSpeed_, int decay_)
    : layer(layer_), maxSpeed(maxSpeed_), decay(decay_)
{
}

// With a non-zero decay, each frame without a touch shortens the velocity by decay and scrolls by
// the result, until its length reaches 0.
void DragControlMethod::onNoTouch()
{
    if (decay == 0) return;
    uint64_t const length = gfx_fx::length64(velocity.x, velocity.y, velocity.z);
    if (length == 0) return;
    // Never more than the whole length, so the glide does not turn back; a negative decay takes
    // nothing off rather than speeding the glide up without end.
    int64_t const taken = std::max<int64_t>(0, std::min<int64_t>(decay, int64_t(length)));
    // For example, length 0x5000 and decay 0x1000 give a factor of about 0.8 (3276), so the new
    // velocity has a length of about 0x4000.
    velocity = map_layer::scaled(velocity, map_layer::lengthRatio(wrap32(int64_t(length) - taken), length));
    map_layer::scrollTo(layer, map_layer::position(layer) + velocity);
}

void DragControlMethod::onTouchTrigger(basic_sVector<int> const& touch)
{
    // The touch-down snapshot that every later update measures from.
    layerStart = map_layer::position(layer);
    touchStart = touch;
}

void DragControlMethod::onTouchUpdate(basic_sVector<int> const& touch)
{
    basic_sVector<int> const current = map_layer::position(layer);
    // Keeps the map under the finger: moving the finger 10 pixels left puts the target 10 pixels
    // right of layerStart, and move is the rest of the way from the current position.
    basic_uVector<int> move = basic_uVector<int>(layerStart + (touchStart - touch)) - current;
    // A finger held still clears the velocity, so its release leaves no glide.
    if (move == VECTOR_ZERO) {
        velocity = basic_uVector<int>();
        return;
    }
    massageChange(move);
    map_layer::scrollTo(layer, current + move);
    // The clamped move becomes the first step of the glide in onNoTouch.
    velocity = move;
}

void DragControlMethod::massageChange(basic_uVector<int>& move) const
{
    map_layer::clampMove(move, kDragDeadZone, maxSpeed);
}

DragScrollControlMethod::DragScrollControlMethod(unsigned int layer_) : layer(layer_) {}

// The anchor stays fixed for the whole touch, so a finger held away from it keeps scrolling on
// every update.
void DragScrollControlMethod::onTouchTrigger(basic_sVector<int> const& touch) { anchor = touch; }

void DragScrollControlMethod::onTouchUpdate(basic_sVector<int> const& touch)
{
    // A finger 20 pixels right of the anchor gives a step of just under 4 pixels before clamping.
    basic_uVector<int> move = basic_uVector<int>(touch - anchor) * Fx::fromRaw(kDragScrollFactor);
    massageChange(move);
    basic_sVector<int> next = map_layer::position(layer) + move;
    next.x = whole(next.x);
    next.y = whole(next.y);
    map_layer::scrollTo(layer, next);
}

void DragScrollControlMethod::massageChange(basic_uVector<int>& move) const
{
    map_layer::clampMove(move, kPixelDeadZone, kDragScrollCap);
}

ScrollToControlMethod::ScrollToControlMethod(unsigned int layer_, basic_sVector<int> const& target_, unsigned int speed_)
    : layer(layer_), target(target_), speed(speed_)
{
}

// Without a touch, steps toward the last target each frame until the layer stands exactly on it.
void ScrollToControlMethod::onNoTouch()
{
    if (!isScrollToComplete()) updateScrolling();
}

void ScrollToControlMethod::onTouchTrigger(basic_sVector<int> const& touch)
{
    // The half sizes are read now: the display's set-up may have changed them since start-up.
    basic_sVector<int> const half(wrap32(int64_t(LCD_WIDTH_HALF) * kOne), wrap32(int64_t(LCD_HEIGHT_HALF) * kOne), 0);
    // The layer position that puts the touched screen point at the screen's centre.
    target = touch + map_layer::position(layer) - half;
}

void ScrollToControlMethod::onTouchUpdate(basic_sVector<int> const& touch)
{
    // Each held frame retargets at the finger and steps at once.
    onTouchTrigger(touch);
    updateScrolling();
}

void ScrollToControlMethod::massageChange(basic_uVector<int>& move) const
{
    map_layer::clampMove(move, kPixelDeadZone, speed);
}

void ScrollToControlMethod::updateScrolling()
{
    basic_sVector<int> const current = map_layer::position(layer);
    basic_uVector<int> move = basic_uVector<int>(target) - current;
    massageChange(move);
    map_layer::scrollTo(layer, current + move);
}

// Exact equality, z included.
bool ScrollToControlMethod::isScrollToComplete() const { return map_layer::position(layer) == target; }

}  // namespace dslib
