// The scene root and frame driver: one engine frame per run().
#pragma once

#include <cstdint>

namespace dslib {

class Object;

// Least form: the frame clock's statics and a frame that runs the vertical-blank callbacks and
// the timers.
class RootObject {
public:
    RootObject();
    virtual ~RootObject() = 0;
    RootObject(const RootObject&) = delete;
    RootObject& operator=(const RootObject&) = delete;

    void run();

    // 60 Hz ticks since the previous engine frame.
    static uint8_t ms_frameTime;
    // Engine frames run since the root was built.
    static uint32_t ms_frameCount;
    // The object being dragged; a dying object clears it when it names it.
    static Object* ms_pDraggedObject;
};

}  // namespace dslib
