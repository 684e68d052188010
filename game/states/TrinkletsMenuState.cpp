/*
 * Registers the bonus-item menu state and steps its menu after the title-level update each frame.
 */
#include "game/states/TrinkletsMenuState.h"

namespace game {

dslib::GameStateID const TrinkletsMenuState::ID =
    dslib::GameState::initAndGetId<TrinkletsMenuState>(false, "TrinkletsMenuState");

void TrinkletsMenuState::update()
{
    RXPState::update();
    m_menu.update();
}

}  // namespace game
