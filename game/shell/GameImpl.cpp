#include "game/shell/GameImpl.h"

#include "game/shell/Globals.h"
#include "game/states/StartupState.h"

namespace game {

dslib::GameStateID GameImpl::getStartupStateID()
{
    return StartupState::ID;
}

void GameImpl::destroyGlobals()
{
    the.deinit();
}

}  // namespace game
