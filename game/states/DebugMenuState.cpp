/*
 * Builds and runs one of the two developer menus on the one-screen layout. The constructor reads
 * the menu kind from the state's parameters and builds the matching menu. Update runs the engine's
 * base update and then the menu, and the destructor deletes the menu.
 */
#include "game/states/DebugMenuState.h"

#include "dslib/scene/BaseGame.h"
#include "game/shell/DebugMinigamesMenu.h"
#include "game/shell/DebugPartyRoomMenu.h"
#include "game/shell/Globals.h"
#include "game/states/RXPState.h"

namespace game {

dslib::GameStateID const DebugMenuState::ID = dslib::GameState::initAndGetId<DebugMenuState>(false, "DebugMenuState");

DebugMenuState::DebugMenuState()
{
    // Called as a static helper because this state does not derive from RXPState.
    RXPState::initScreens();
    if (the.m_pGame != nullptr) {
        if (auto parameters = the.m_pGame->getGameStateParameters<DebugMenuStateParameters>()) {
            m_kind = parameters->kind;
        }
    }
    // Any kind other than 0 or 1, or no parameters (the kind stays kNoMenu), leaves m_pMenu null,
    // so update runs only the base update.
    if (m_kind == kMinigamesMenu) {
        m_pMenu = new DebugMinigamesMenu();
    } else if (m_kind == kPartyRoomMenu) {
        m_pMenu = new DebugPartyRoomMenu();
    }
}

DebugMenuState::~DebugMenuState()
{
    dslib::GenericMenu* menu = m_pMenu;
    m_pMenu = nullptr;
    delete menu;
}

void DebugMenuState::update()
{
    dslib::GameState::update();
    if (m_pMenu != nullptr) {
        m_pMenu->update();
    }
}

}  // namespace game
