/*
 * Connects the relay to the input manager. Construction subscribes it, and setListeningEnabled
 * subscribes or unsubscribes it; it does nothing when there is no input manager.
 */
#include "game/states/InputRelay.h"

#include "dslib/input/Input.h"
#include "game/shell/Globals.h"

namespace game {

InputRelay::InputRelay()
{
    setListeningEnabled(true);
}

void InputRelay::setListeningEnabled(bool enabled)
{
    dslib::Input* input = the.m_pInput;
    if (input == nullptr) {
        return;
    }
    if (enabled) {
        input->subscribeOnce(this);
    } else {
        input->unsubscribe(this);
    }
}

}  // namespace game
