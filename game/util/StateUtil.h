// The one place through which the game asks for another game state, and the party reactions of the
// characters the player touches.
#pragma once

namespace dslib {
class Object;
}

namespace game {

// Least form: the three party reactions the character actors call, which do nothing (the talk
// attempt answers false); the go-to operations and the game states' parameter types are missing.
class StateUtil {
public:
    StateUtil() = delete;

    static void handleCommonPartyAchievementOnTouchForCharacter(dslib::Object*) {}
    static bool attemptToMakeCharacterTalkInParty(dslib::Object*) { return false; }
    static void triggerAncillaryCharacterAnimInParty(dslib::Object*) {}
};

}  // namespace game
