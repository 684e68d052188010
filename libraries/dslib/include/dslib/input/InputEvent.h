// The frame's merged input record, copied by value to every input listener.
#pragma once

#include <cstdint>

#include "dslib/core/math/Vector.h"

namespace dslib {

struct InputEvent {
    uint32_t releasedFrames = 0; // frames since the touch ended; 0 while touching
    uint16_t heldFrames = 0;     // frames the touch has lasted, 1 on its first frame
    uint16_t keys = 0;           // handheld key bits held now
    uint16_t lastKeys = 0;       // key bits held at the previous poll
    bool touching = false;
    bool lastTouching = false;
    uint16_t touchX = 0; // screen pixels
    uint16_t touchY = 0;
    uint16_t lastTouchX = 0;
    uint16_t lastTouchY = 0;
    uint16_t reserved0 = 0; // room for multi-touch data; never filled
    uint32_t reserved1 = 0;
    bool multiTouch = false;

    basic_sVector<int> getTouchPos() const { return vector(touchX * 4096, touchY * 4096); }
    basic_sVector<int> getLastTouchPos() const { return vector(lastTouchX * 4096, lastTouchY * 4096); }
    basic_sVector<int> getTouchDelta() const { return vector((touchX - lastTouchX) * 4096, (touchY - lastTouchY) * 4096); }

private:
    static basic_sVector<int> vector(int x, int y) {
        basic_sVector<int> v;
        v.set(x, y, 0);
        return v;
    }
};

} // namespace dslib
