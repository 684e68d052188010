#include "game/cutscenes/GameCutsceneImpl.h"

#include <boost/make_shared.hpp>

#include "dslib/scene/BaseGame.h"
#include "game/shell/Globals.h"
#include "game/states/CutsceneState.h"
#include "game/states/GenericMenuState.h"
#include "game/states/PartyState.h"

namespace game {

void GameCutsceneImpl::endCutscene()
{
    dslib::BaseGame* game = the.m_pGame;
    if (game == nullptr || game->m_phase != dslib::BaseGame::PHASE_IDLE) {
        return;
    }
    dslib::GameState* state = game->getCurrentState();
    if (state != nullptr && state->getId() == CutsceneState::ID) {
        CutsceneState* cutsceneState = static_cast<CutsceneState*>(state);
        if (cutsceneState->getInTestMode()) {
            cutsceneState->setInTestMode(false);
            return;
        }
    }
    if (m_cutsceneId == 0) {
        game->enqueueGameState(GenericMenuState::ID,
                               boost::make_shared<GenericMenuStateParameters>(GenericMenuState::kTitleMenu, 0, 0), true);
    } else if (!game->isGameStateQueueEmpty()) {
        game->setGameStateFromQueue();
    } else {
        game->setGameState(PartyState::ID, boost::shared_ptr<dslib::GameStateParameters>(), true);
    }
}

}  // namespace game
