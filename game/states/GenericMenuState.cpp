#include "game/states/GenericMenuState.h"

#include "dslib/scene/BaseGame.h"
#include "game/shell/Globals.h"

namespace game {

dslib::GameStateID const GenericMenuState::ID =
    dslib::GameState::initAndGetId<GenericMenuState>(true, "GenericMenuState");

GenericMenuState::GenericMenuState()
{
    if (the.m_pGame != nullptr) {
        if (auto parameters = the.m_pGame->getGameStateParameters<GenericMenuStateParameters>()) {
            m_menuKind = parameters->menuKind;
        }
    }
}

}  // namespace game
