// The states of a button and the record every button sends its listeners on a state change. Both
// button kinds send it: the sprite button (NewButton) and the older sprite-set button (Button).
#pragma once

#include <cstdint>

namespace dslib {

class Component;

struct ButtonState {
    enum Type : uint32_t {
        UP = 0,
        DOWN = 1,  // pressed and held; a check box: checked
        GO_UP = 2,
        GO_DOWN = 3,
        DISABLED_UP = 4,
        DISABLED_DOWN = 5,
        TARGET = 6,  // slot of the focus-highlight animation; never entered by the button itself
        INTRO = 7,   // the appear animation; left for UP when it ends
        COUNT = 8,
    };

    // "UP", "DOWN", ...; "Unknown" for any other value.
    static char const* getName(Type state);
};

// The record a button hands to its listeners. It lives in the button and is rewritten for every
// delivery: listeners must not keep it.
struct ButtonEvent {
    Component* button;  // the sending button, of either kind
    uint32_t reserved;
    uint32_t id;
    ButtonState::Type state;          // the state the button is in now
    ButtonState::Type previousState;  // as the sender passed it
};

}  // namespace dslib
