#include "game/states/BadgesMenuState.h"

namespace game {

dslib::GameStateID const BadgesMenuState::ID =
    dslib::GameState::initAndGetId<BadgesMenuState>(false, "BadgesMenuState");

// The menu's widgets go under the screens the base prepared; the layout is prepared once more
// after them, as the title-level states leave it.
BadgesMenuState::BadgesMenuState()
{
    initScreens();
}

BadgesMenuState::~BadgesMenuState() = default;

void BadgesMenuState::update()
{
    RXPState::update();
    m_menu.update();
}

}  // namespace game
