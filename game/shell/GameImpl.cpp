/*
 * Connects the engine's game loop to the game's globals. Setup starts the sound banks and installs
 * the sprite sound lookup, and the startup state comes first. Each frame, before drawing, the
 * party state gets its post-frame pass, and the badge tracker updates before the current state
 * does. Before every state change, sound, sparkles and notifications stop. Teardown hands
 * everything back to the globals.
 */
#include "game/shell/GameImpl.h"

#include "dslib/scene/BaseGame.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/sound/Sound.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/states/PartyState.h"
#include "game/states/StartupState.h"
#include "game/vfx/TouchSparkles.h"

namespace game {

void GameImpl::initGameData()
{
    // With no sound manager the banks are skipped, but the sprite lookup is still installed.
    if (the.m_pSound != nullptr) {
        the.m_pSound->init("sound/sfx.bin", "sound/music.bin");
    }
    dslib::NewSpriteObject::ms_pSFXTableFunc = &SFXTableLookup;
}

dslib::GameStateID GameImpl::getStartupStateID()
{
    return StartupState::ID;
}

void GameImpl::prePostFrame()
{
    dslib::BaseGame* game = getBaseGame();
    dslib::GameState* state = game != nullptr ? game->getCurrentState() : nullptr;
    // The id check is what makes the static_cast below valid; any other state is left alone.
    if (state != nullptr && state->getId() == PartyState::ID) {
        static_cast<PartyState*>(state)->postFrame();
    }
}

void GameImpl::preTransition()
{
    if (the.m_pCarvSound != nullptr) {
        the.m_pCarvSound->stopAll();
    }
    // Sparkles are disabled only when on, so a transition never toggles them on.
    if (the.m_pTouchSparkles != nullptr && the.m_pTouchSparkles->isEnabled()) {
        the.m_pTouchSparkles->disable();
    }
    if (the.m_pAchievements != nullptr) {
        the.m_pAchievements->haltNotifications();
    }
}

void GameImpl::updateTreeDuringState()
{
    if (the.m_pAchievements != nullptr) {
        the.m_pAchievements->update();
    }
}

void GameImpl::destroyGlobals()
{
    the.deinit();
}

int SFXTableLookup(std::string const&)
{
    return -1;
}

}  // namespace game
