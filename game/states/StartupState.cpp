/*
 * Drives the first state by counting frames. Input is off from construction until destruction. The
 * save is loaded and the achievements interface initialised when the first countdown ends, and the
 * splash cutscene is requested when the second ends.
 */
#include "game/states/StartupState.h"

#include <boost/make_shared.hpp>

#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/scene/BaseGame.h"
#include "game/save/Save.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/states/CutsceneState.h"

namespace game {

dslib::GameStateID const StartupState::ID = dslib::GameState::initAndGetId<StartupState>(true, "StartupState");

StartupState::StartupState()
{
    if (dslib::Screens* screens = the.m_pScreens) {
        screens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
    }
    if (the.m_pInput != nullptr) {
        the.m_pInput->disable(dslib::ALL_SOURCES, dslib::ALL);
    }
}

StartupState::~StartupState()
{
    // Balances the constructor's disable; the cutscene state disables input again for itself.
    if (the.m_pInput != nullptr) {
        the.m_pInput->enable(dslib::ALL_SOURCES, dslib::ALL);
    }
}

void StartupState::update()
{
    // While the load countdown runs, the leave countdown does not move; with both at 10, the load
    // happens in update call 10 and the request in call 20.
    if (m_loadCountdown > 0) {
        if (--m_loadCountdown == 0) {
            if (the.m_pSave != nullptr) {
                the.m_pSave->loadGame();
            }
            if (the.m_pAchievements != nullptr) {
                the.m_pAchievements->init();
            }
        }
        return;
    }
    // Once it reaches 0 the leave countdown stays there, so the short-circuit stops any further
    // request on later updates.
    if (m_leaveCountdown > 0 && --m_leaveCountdown == 0 && the.m_pGame != nullptr) {
        // The splash screens: cutscene 0, data 0, test mode off.
        the.m_pGame->setGameState(CutsceneState::ID, boost::make_shared<CutsceneStateParameters>(0, 0, false), false);
    }
}

} // namespace game
