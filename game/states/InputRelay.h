// Hears the input manager's per-frame input event.
#pragma once

#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"

namespace game {

// Subscribes to the engine's input manager when built and unsubscribes when destroyed.
class InputRelay : public dslib::Listener<dslib::InputEvent> {
public:
    InputRelay();
    ~InputRelay() override = default;

    // Enabling puts the relay first in the input manager's list once, however often it is asked.
    void setListeningEnabled(bool enabled);
};

}  // namespace game
