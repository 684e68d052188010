#include "game/states/HomeState.h"

namespace game {

dslib::GameStateID const HomeState::ID = dslib::GameState::initAndGetId<HomeState>(false, "HomeState");

}  // namespace game
