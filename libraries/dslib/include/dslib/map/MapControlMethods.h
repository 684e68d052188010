// The control methods a map controller can use. Each scrolls one background layer through the
// background manager, which keeps a level layer inside its map:
//   DragControlMethod        the map follows the finger, and glides on after the release;
//   DragScrollControlMethod  the finger pushes the view like a joystick;
//   ScrollToControlMethod    the view glides until the touched point is at the centre;
//   DPadControlMethod        the direction keys scroll at a fixed speed.
// Moves are 20.12 pixels.
#pragma once

#include <cstdint>

#include "dslib/core/math/Vector.h"
#include "dslib/map/MapController.h"

namespace dslib {

class DPadControlMethod : public BaseKeypadControlMethod {
public:
    DPadControlMethod(unsigned int layer, unsigned int speed);

    void onKeypadTrigger(unsigned int keys) override;
    void onKeypadUntrigger(unsigned int keys) override;
    // Held keys that give no direction (none of the four, or both of a pair) move nothing.
    void keypadUpdate() override;

    unsigned int getHeldKeys() const { return heldKeys; }

private:
    uint32_t layer;
    uint32_t heldKeys = 0;
    uint32_t speed;  // whole pixels per frame
};

class DragControlMethod : public BaseTouchControlMethod {
public:
    // maxSpeed: the most one frame's move may be, in whole pixels; decay: what each frame after the
    // release takes off the velocity's length (0: no gliding on).
    DragControlMethod(unsigned int layer, unsigned int maxSpeed, int decay);

    void onNoTouch() override;
    void onTouchTrigger(basic_sVector<int> const& touch) override;
    void onTouchUpdate(basic_sVector<int> const& touch) override;
    // Steps of less than 3 pixels on x or y are dropped; a move past the cap is cut to it.
    void massageChange(basic_uVector<int>& move) const;

    basic_uVector<int> const& getVelocity() const { return velocity; }

private:
    uint32_t layer;
    uint32_t maxSpeed;
    basic_sVector<int> touchStart;
    basic_sVector<int> layerStart;
    basic_uVector<int> velocity;
    int32_t decay;
};

class DragScrollControlMethod : public BaseTouchControlMethod {
public:
    explicit DragScrollControlMethod(unsigned int layer);

    void onTouchTrigger(basic_sVector<int> const& touch) override;
    void onTouchUpdate(basic_sVector<int> const& touch) override;
    // Steps below 1 pixel on x or y are dropped; a move longer than 4 pixels is cut to 3.
    void massageChange(basic_uVector<int>& move) const;

private:
    uint32_t layer;
    basic_sVector<int> anchor;
};

class ScrollToControlMethod : public BaseTouchControlMethod {
public:
    // The target is taken as it is: a new method glides there from its first frame without a touch.
    ScrollToControlMethod(unsigned int layer, basic_sVector<int> const& target, unsigned int speed);

    void onNoTouch() override;
    void onTouchTrigger(basic_sVector<int> const& touch) override;
    void onTouchUpdate(basic_sVector<int> const& touch) override;
    // Steps below 1 pixel on x or y are dropped; a move past the speed is cut to it.
    void massageChange(basic_uVector<int>& move) const;
    void updateScrolling();
    bool isScrollToComplete() const;

    basic_sVector<int> const& getTarget() const { return target; }

private:
    uint32_t layer;
    basic_sVector<int> target;
    uint32_t speed;  // whole pixels per frame
};

}  // namespace dslib
