// The go-to operations: which state each requests, with which parameters, always with a wipe.
#include "GameTestSupport.h"

#include <functional>

#include <boost/make_shared.hpp>

#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/states/BadgesMenuState.h"
#include "game/states/GenericMenuState.h"
#include "game/states/HomeState.h"
#include "game/states/MinigameState.h"
#include "game/states/PartyState.h"
#include "game/states/StoryCutsceneState.h"
#include "game/states/TrinkletsMenuState.h"
#include "game/util/StateUtil.h"

namespace gametest {
namespace {

using game::StateUtil;

// The 25 frames cover the start-up state's own change, which is requested in frame 20 and made in
// frame 21, so each test starts with nothing pending.
class StateTransitions : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        startLoop(new game::GameImpl());
        // Past the start-up state's own request.
        frames(25);
    }

    // Runs frames until the pending change has been made and its wipe is over.
    void settle()
    {
        // Stops after at most 120 frames, so a change that never completes fails the assertion
        // below instead of hanging the test.
        for (int i = 0; i < 120 && (m_game->getPending().id != dslib::GameState::INVALID_GAMESTATE_ID ||
                                    m_game->m_phase != dslib::BaseGame::PHASE_IDLE);
             ++i) {
            frame();
        }
        ASSERT_EQ(m_game->m_phase, dslib::BaseGame::PHASE_IDLE);
    }
};

// Compares the pending parameters as the requested type; none expected means none given.
template <class P>
std::function<bool(const boost::shared_ptr<dslib::GameStateParameters>&)> holds(P expected)
{
    // The dynamic cast returns null for missing parameters or for another parameters type, so
    // either case fails the check rather than being compared.
    return [expected](const boost::shared_ptr<dslib::GameStateParameters>& given) {
        auto typed = boost::dynamic_pointer_cast<P>(given);
        return typed != nullptr && *typed == expected;
    };
}

bool sameHome(const boost::shared_ptr<dslib::GameStateParameters>& given, game::OrletEvents::OrletEventsEnum event)
{
    // Only the event field is compared; any other field of the home parameters is ignored.
    auto typed = boost::dynamic_pointer_cast<game::HomeStateParams>(given);
    return typed != nullptr && typed->event == event;
}

bool sameParty(const boost::shared_ptr<dslib::GameStateParameters>& given, game::PartyState::PartyLevelType mode)
{
    // Only the mode is compared, so gotoParty(PARTY_DECO) and gotoPartyDeco() both pass the same
    // check.
    auto typed = boost::dynamic_pointer_cast<game::PartyStateParameters>(given);
    return typed != nullptr && typed->mode == mode;
}

// The cases run in sequence, each starting from the state the previous case settled into; every
// request must leave its state pending with a wipe and matching parameters, for example
// gotoParty() with no argument must give PARTY_TIME and the story calls must give scenes 0, 1 and
// 2.
TEST_F(StateTransitions, EachGoToRequestsItsStateWithItsParametersAndAWipe)
{
    using Check = std::function<bool(const boost::shared_ptr<dslib::GameStateParameters>&)>;
    const Check none = [](const boost::shared_ptr<dslib::GameStateParameters>& given) { return given == nullptr; };
    struct Case {
        const char* what;
        std::function<void()> request;
        dslib::GameStateID state;
        Check parameters;
    };
    const Case cases[] = {
        {"title menu", [] { StateUtil::gotoMainMenu(); }, game::GenericMenuState::ID,
         holds(game::GenericMenuStateParameters(0, 0, 0))},
        {"home", [] { StateUtil::gotoHome(game::OrletEvents::FROM_RIBBON_ROUNDUP); }, game::HomeState::ID,
         [](auto& p) { return sameHome(p, game::OrletEvents::FROM_RIBBON_ROUNDUP); }},
        {"party time", [] { StateUtil::gotoParty(); }, game::PartyState::ID,
         [](auto& p) { return sameParty(p, game::PartyState::PARTY_TIME); }},
        {"party decorating", [] { StateUtil::gotoPartyDeco(); }, game::PartyState::ID,
         [](auto& p) { return sameParty(p, game::PartyState::PARTY_DECO); }},
        {"party of a mode", [] { StateUtil::gotoParty(game::PartyState::PARTY_DECO); }, game::PartyState::ID,
         [](auto& p) { return sameParty(p, game::PartyState::PARTY_DECO); }},
        {"minigame", [] { StateUtil::gotoMinigame(3, 1); }, game::MinigameState::ID,
         holds(game::MinigameStateParameters(3, 1))},
        {"story intro", [] { StateUtil::gotoStoryIntro(); }, game::StoryCutsceneState::ID,
         holds(game::StoryCutsceneStateParameters(0))},
        {"bow order", [] { StateUtil::gotoStoryBowOrderTalk(); }, game::StoryCutsceneState::ID,
         holds(game::StoryCutsceneStateParameters(1))},
        {"bow pick-up", [] { StateUtil::gotoStoryBowPickup(); }, game::StoryCutsceneState::ID,
         holds(game::StoryCutsceneStateParameters(2))},
        {"bonus items", [] { StateUtil::gotoTrinklets(); }, game::TrinkletsMenuState::ID, none},
        {"badges", [] { StateUtil::gotoBadges(); }, game::BadgesMenuState::ID, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.request();
        const dslib::BaseGame::GameStateInfo& pending = m_game->getPending();
        ASSERT_EQ(pending.id, c.state);
        EXPECT_TRUE(pending.wipe);
        EXPECT_TRUE(c.parameters(pending.parameters));
        // A second request while the first is pending is dropped.
        StateUtil::gotoHome(game::OrletEvents::NO_EVENT);
        EXPECT_EQ(m_game->getPending().id, c.state);
        settle();
        ASSERT_EQ(m_game->getCurrentState()->getId(), c.state);
    }
}

// Type 3 is accepted in the previous test, but 4, 5 and the largest uint32 must leave nothing
// pending, and the home state must stay current three frames later.
TEST_F(StateTransitions, AMinigameTypeBeyondTheFourRequestsNothing)
{
    change(game::HomeState::ID);
    for (uint32_t type : {4u, 5u, 0xFFFFFFFFu}) {
        StateUtil::gotoMinigame(type, 0);
        EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
    }
    frames(3);
    EXPECT_EQ(m_game->getCurrentState()->getId(), game::HomeState::ID);
}

}  // namespace
}  // namespace gametest
