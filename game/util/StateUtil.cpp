#include "game/util/StateUtil.h"

#include <boost/make_shared.hpp>

#include "dslib/scene/BaseGame.h"
#include "game/shell/Globals.h"
#include "game/states/BadgesMenuState.h"
#include "game/states/GenericMenuState.h"
#include "game/states/HomeState.h"
#include "game/states/MinigameState.h"
#include "game/states/StoryCutsceneState.h"
#include "game/states/TrinkletsMenuState.h"

namespace game {

namespace {

void request(dslib::GameStateID id, boost::shared_ptr<dslib::GameStateParameters> parameters)
{
    if (the.m_pGame != nullptr) {
        the.m_pGame->setGameState(id, parameters, true);
    }
}

void requestStory(uint32_t scene)
{
    request(StoryCutsceneState::ID, boost::make_shared<StoryCutsceneStateParameters>(scene));
}

}  // namespace

void StateUtil::gotoMainMenu()
{
    request(GenericMenuState::ID, boost::make_shared<GenericMenuStateParameters>(GenericMenuState::kTitleMenu, 0, 0));
}

void StateUtil::gotoHome(OrletEvents::OrletEventsEnum event)
{
    request(HomeState::ID, boost::make_shared<HomeStateParams>(event));
}

void StateUtil::gotoParty(PartyState::PartyLevelType mode)
{
    request(PartyState::ID, boost::make_shared<PartyStateParameters>(mode));
}

void StateUtil::gotoParty()
{
    gotoParty(PartyState::PARTY_TIME);
}

void StateUtil::gotoPartyDeco()
{
    gotoParty(PartyState::PARTY_DECO);
}

void StateUtil::gotoMinigame(uint32_t type, uint32_t value)
{
    if (type > MinigamesEnum::BOW_DESIGNER) {
        return;
    }
    request(MinigameState::ID, boost::make_shared<MinigameStateParameters>(type, value));
}

void StateUtil::gotoStoryIntro()
{
    requestStory(StoryCutsceneState::kStoryIntro);
}

void StateUtil::gotoStoryBowOrderTalk()
{
    requestStory(StoryCutsceneState::kBowOrderTalk);
}

void StateUtil::gotoStoryBowPickup()
{
    requestStory(StoryCutsceneState::kBowPickup);
}

void StateUtil::gotoTrinklets()
{
    request(TrinkletsMenuState::ID, {});
}

void StateUtil::gotoBadges()
{
    request(BadgesMenuState::ID, {});
}

}  // namespace game
