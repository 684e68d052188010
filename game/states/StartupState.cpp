#include "game/states/StartupState.h"

#include "game/save/Save.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"

namespace game {

dslib::GameStateID const StartupState::ID = dslib::GameState::initAndGetId<StartupState>(true, "StartupState");

void StartupState::update()
{
    if (m_loadCountdown <= 0 || --m_loadCountdown != 0) {
        return;
    }
    if (the.m_pSave != nullptr) {
        the.m_pSave->loadGame();
    }
    if (the.m_pAchievements != nullptr) {
        the.m_pAchievements->init();
    }
}

} // namespace game
