#include "game/shell/GameImpl.h"

#include "game/shell/Globals.h"

namespace game {

void GameImpl::destroyGlobals()
{
    the.deinit();
}

}  // namespace game
