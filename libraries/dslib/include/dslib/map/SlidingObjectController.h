// A row of scene objects swiped sideways together, like pages: once the touch has travelled far
// enough horizontally the objects follow the finger, and on release they slide one screen width to
// the left or right, or glide back, by how far they were dragged and how fast the last step was.
// The owner forwards every input event and asks for the outcome. Positions are 20.12 pixels; the
// decisions use whole pixels. The first registered object is the reference for every decision.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/math/Vector.h"
#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"

namespace dslib {

class Object;

class SlidingObjectController {
public:
    enum State : uint32_t { STATE_LEFT = 0, STATE_RIGHT = 1, STATE_NONE = 2 };

    // Frames of the closing slide and of resetPositions' move.
    static constexpr unsigned int kSlideFrames = 10;
    static constexpr unsigned int kResetFrames = 20;

    explicit SlidingObjectController(unsigned int dragThreshold);
    // The objects are not owned.
    ~SlidingObjectController() = default;

    // False for null; the first object's position becomes the start position.
    bool registerSlidingObject(Object* object);
    void touchInput(Event<InputEvent> const& event);
    // Once the first object's moves are over: which screen the row ended on.
    void checkComplete();
    // Moves the row so that the first object returns to the start x.
    void resetPositions();
    // With no object registered nothing has moved away from its start.
    bool isRestingAtStartPosition() const;

    uint32_t getState() const { return state; }
    bool isDragging() const { return dragging; }
    int32_t getLastSwipe() const { return lastSwipe; }
    basic_sVector<int> const& getStartPosition() const { return startPosition; }
    std::vector<Object*> const& getSlidingObjects() const { return slidingObjects; }
    // While disabled only a touch-down's reset runs.
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }

private:
    void release(InputEvent const& e);

    uint32_t state = STATE_NONE;
    std::vector<Object*> slidingObjects;
    basic_sVector<int> startPosition;
    basic_sVector<int> lastTouch;
    int32_t lastSwipe = 0;
    uint32_t dragThreshold;
    int32_t touchDownX = 0;
    bool dragging = false;
    bool enabled = true;
};

}  // namespace dslib
