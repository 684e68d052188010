// Helpers of the input tests: the touch stack and button queue as the host glue fills them.
#pragma once

#include <cstdint>

#include "Kelm/InputMPI.h"
#include "dslib/input/PhysicalInput.h"
#include "dslibi/dslibi.h"

namespace input_test {

inline void pushTouch(int x, int y, int phase, int force = 0) {
    DSLIBI_Touch touch{x, y, phase};
    DSLIBI_RegisterTouches(1, &touch, force);
}

inline void pushButtons(uint32_t state) {
    Carvossa::Kelm::tButtonData record{state, 0, 0, 0};
    dslib::physicalInput::s_button_event_queue.push(record);
}

inline void resetPlatformInput() {
    g_touchStackDepth = 0;
    dslib::physicalInput::s_button_event_queue.GetQueue();
    dslib::physicalInput::s_keyState = 0;
}

} // namespace input_test
