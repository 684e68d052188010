// The game's states in id order. The engine's animation-player state comes first; the ids follow
// this list, whatever order the states' static initialisers run in.
#include "dslib/scene/GameState.h"

namespace dslib {

char const* const gameStateNames[] = {
    "FLCPlayerState",  "BadgesMenuState", "CutsceneState",      "DebugMenuState",
    "GenericMenuState", "HomeState",      "TrinkletsMenuState", "MinigameState",
    "PartyState",      "StartupState",    "StoryCutsceneState",
};
unsigned const gameStateNameCount = sizeof(gameStateNames) / sizeof(gameStateNames[0]);

} // namespace dslib
