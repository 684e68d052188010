#include "game/states/StartupState.h"

namespace game {

dslib::GameStateID const StartupState::ID = dslib::GameState::initAndGetId<StartupState>(true, "StartupState");

} // namespace game
