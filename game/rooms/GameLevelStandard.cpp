#include "game/rooms/GameLevelStandard.h"

namespace game {

GameLevelStandard::GameLevelStandard(unsigned) {}

void GameLevelStandard::update()
{
    m_vfxManager.update();
}

}  // namespace game
