/*
 * Runs the title menu state. The constructor reads the menu kind, builds the title menu for kind 0
 * and starts its entrance transition. Update runs the title-level update before the menu, input
 * events go to the menu, and the destructor deletes it.
 */
#include "game/states/GenericMenuState.h"

#include "dslib/scene/BaseGame.h"
#include "game/shell/Globals.h"
#include "game/shell/TitleMenu.h"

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
    if (m_menuKind == kTitleMenu) {
        m_pMenu = new TitleMenu();
    }
    // Null for every kind but kTitleMenu; in that case nothing transitions in, and update and
    // receive skip the menu.
    if (m_pMenu != nullptr) {
        m_pMenu->transitionIn();
    }
}

GenericMenuState::~GenericMenuState()
{
    TitleMenu* menu = m_pMenu;
    m_pMenu = nullptr;
    delete menu;
}

void GenericMenuState::update()
{
    RXPState::update();
    if (m_pMenu != nullptr) {
        m_pMenu->update();
    }
}

void GenericMenuState::receive(dslib::Event<dslib::InputEvent> const& event)
{
    if (m_pMenu != nullptr) {
        m_pMenu->handleInput(event);
    }
}

}  // namespace game
