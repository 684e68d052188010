// The one way the game's menus, rooms, scenes and minigames ask for another game state, and the
// reactions of the party room's characters to the player's touch.
#pragma once

#include <cstdint>

#include "game/rooms/OrletEvents.h"
#include "game/states/PartyState.h"

namespace dslib {
class Object;
}

namespace game {

// Every go-to requests its state from the game loop with a screen wipe; a request made while another
// change is pending is dropped by the game loop. None of them saves or plays a sound.
class StateUtil {
public:
    StateUtil() = delete;

    // The title menu.
    static void gotoMainMenu();
    static void gotoHome(OrletEvents::OrletEventsEnum event);
    static void gotoParty(PartyState::PartyLevelType mode);
    // Party time.
    static void gotoParty();
    static void gotoPartyDeco();
    // Types 0 to 3; any other type requests nothing. value 1 marks a start from the debug menu.
    static void gotoMinigame(uint32_t type, uint32_t value);
    static void gotoStoryIntro();
    static void gotoStoryBowOrderTalk();
    static void gotoStoryBowPickup();
    static void gotoTrinklets();
    static void gotoBadges();

    // The party room's characters (the character actors and the assistant's figure), touched while
    // they idle: the touch is noted first, then a line is tried, and only when none is spoken do they
    // laugh or dance. Outside the party state, and for a null object, all three do nothing.

    // In party time only: notes the character as touched and, once every character has been, updates
    // the mingle and best-party goals.
    static void handleCommonPartyAchievementOnTouchForCharacter(dslib::Object* character);
    // Says a random party line three times out of four while no voice-over plays; answers whether a
    // line was started.
    static bool attemptToMakeCharacterTalkInParty(dslib::Object* character);
    // Laughs or dances, at random.
    static void triggerAncillaryCharacterAnimInParty(dslib::Object* character);
};

}  // namespace game
