#include "game/states/PartyState.h"

namespace game {

dslib::GameStateID const PartyState::ID = dslib::GameState::initAndGetId<PartyState>(false, "PartyState");

}  // namespace game
