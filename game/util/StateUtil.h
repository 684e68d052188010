// The one place through which the game asks for another game state, always with a screen wipe.
#pragma once

#include <cstdint>

#include "game/rooms/OrletEvents.h"

namespace game {

// Least form: gotoHome requests the home state with a wipe but without its arrival event, whose
// parameter type is missing; gotoMinigame requests nothing, as the minigame state is missing; the
// other go-to operations and the party operations are missing.
class StateUtil {
public:
    StateUtil() = delete;

    static void gotoHome(OrletEvents::OrletEventsEnum event);
    static void gotoMinigame(uint32_t type, uint32_t value);
};

}  // namespace game
