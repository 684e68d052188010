#include "game/util/StateUtil.h"

#include "dslib/scene/BaseGame.h"
#include "game/shell/Globals.h"
#include "game/states/HomeState.h"

namespace game {

void StateUtil::gotoHome(OrletEvents::OrletEventsEnum)
{
    if (dslib::BaseGame* game = the.m_pGame) {
        game->setGameState(HomeState::ID, boost::shared_ptr<dslib::GameStateParameters>(), true);
    }
}

void StateUtil::gotoMinigame(uint32_t, uint32_t) {}

}  // namespace game
