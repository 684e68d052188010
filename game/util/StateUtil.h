// The one place through which the game asks for another game state, always with a screen wipe, and
// the party reactions of the characters the player touches.
#pragma once

#include <cstdint>

#include "game/rooms/OrletEvents.h"

namespace dslib {
class Object;
}

namespace game {

// Least form: gotoHome requests the home state with a wipe but without its arrival event, whose
// parameter type is missing; gotoMinigame requests nothing, as the minigame state is missing; the
// three party reactions the character actors call do nothing (the talk attempt answers false); the
// other go-to operations and the party reactions themselves are missing.
class StateUtil {
public:
    StateUtil() = delete;

    static void gotoHome(OrletEvents::OrletEventsEnum event);
    static void gotoMinigame(uint32_t type, uint32_t value);

    static void handleCommonPartyAchievementOnTouchForCharacter(dslib::Object*) {}
    static bool attemptToMakeCharacterTalkInParty(dslib::Object*) { return false; }
    static void triggerAncillaryCharacterAnimInParty(dslib::Object*) {}
};

}  // namespace game
