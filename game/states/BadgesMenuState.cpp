/*
 * Registers the badges menu state with the engine under its name.
 */
#include "game/states/BadgesMenuState.h"

namespace game {

dslib::GameStateID const BadgesMenuState::ID =
    dslib::GameState::initAndGetId<BadgesMenuState>(false, "BadgesMenuState");

}  // namespace game
