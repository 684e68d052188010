#include "game/shell/GameImpl.h"

#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/Sound.h"
#include "game/shell/Globals.h"
#include "game/states/StartupState.h"

namespace game {

void GameImpl::initGameData()
{
    if (the.m_pSound != nullptr) {
        the.m_pSound->init("sound/sfx.bin", "sound/music.bin");
    }
    dslib::NewSpriteObject::ms_pSFXTableFunc = &SFXTableLookup;
}

dslib::GameStateID GameImpl::getStartupStateID()
{
    return StartupState::ID;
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
