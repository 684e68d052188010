// The game's states in id order. The engine's animation-player state comes first; the ids follow
// this list, whatever order the states' static initialisers run in.
#include "dslib/media/FLCPlayerState.h"
#include "dslib/scene/GameState.h"

namespace dslib {

char const* const gameStateNames[] = {
    "FLCPlayerState",  "BadgesMenuState", "CutsceneState",      "DebugMenuState",
    "GenericMenuState", "HomeState",      "TrinkletsMenuState", "MinigameState",
    "PartyState",      "StartupState",    "StoryCutsceneState",
};
unsigned const gameStateNameCount = sizeof(gameStateNames) / sizeof(gameStateNames[0]);

// Nothing in the game names the engine's animation-player state, so nothing would pull its
// registration into the module from the engine's archive: this reference does.
extern GameStateID const* const engineGameStateIds[];
GameStateID const* const engineGameStateIds[] = {&FLCPlayerState::ID};

} // namespace dslib
