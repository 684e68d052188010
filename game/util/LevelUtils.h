// Screen and world positions in the rooms, whose worlds may wrap around horizontally: where a touch
// lands in the world, and where an object must be drawn to show across the wrap seam.
#pragma once

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"

namespace dslib {
struct InputEvent;
}

namespace game {

class LevelUtils {
public:
    LevelUtils() = delete;

    // The screen position plus the 2D camera's top-left corner.
    static dslib::basic_sVector<int> getAsWorldTouchPos(const dslib::basic_sVector<int>& screenPos);
    // The world position of a touch (20.12 screen pixels): offset by the 2D camera (index 0 or less)
    // or by the view of that screen camera, x wrapped once into the world width; z 0.
    static dslib::basic_uVector<int> getWrappingTouchPos(int cameraIndex, const dslib::basic_uVector<int>& touchPos);
    // Whether the object with that absolute box is in the camera's view; moves absPos by one world
    // width (and answers true) when the object must be drawn across the wrap seam.
    static bool getWrappingAbsPosition(int cameraIndex, const dslib::basic_uBox<int>& absBox,
                                       dslib::basic_uVector<int>& absPos);
    // Whether the event's touch point, turned into a world position for that camera, lies in the world
    // box (whole pixels, bounds inclusive).
    static bool isTouchInWorldBox(int cameraIndex, const dslib::InputEvent& event, const dslib::basic_sBox<int>& box);
};

}  // namespace game
