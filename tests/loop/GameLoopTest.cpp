#include <algorithm>

#include <gtest/gtest.h>

#include "LoopTestSupport.h"
#include "dslib/scene/RootObject.h"

using dslib::BaseGame;
using dslib::RootObject;
using namespace loop_test;

namespace {

boost::shared_ptr<dslib::GameStateParameters> params(int value) {
    return boost::shared_ptr<dslib::GameStateParameters>(new Params(value));
}

bool logged(std::string const& entry) {
    return std::find(log().begin(), log().end(), entry) != log().end();
}

} // namespace

TEST_F(LoopFixture, StartUpCreatesTheStartStateAtOnce) {
    startGame();
    ASSERT_NE(game->getCurrentState(), nullptr);
    EXPECT_EQ(game->getCurrentState()->getId(), StateA::ID);
    // Hooks in order: 3D set-up, game data, init, then the switch (no state to leave yet).
    EXPECT_EQ(std::vector<std::string>(log().begin(), log().begin() + 3),
              (std::vector<std::string>{"postInit3D", "initGameData", "init"}));
    EXPECT_TRUE(logged("LoopStateA.built"));
    EXPECT_FALSE(logged("preTransition"));
    EXPECT_EQ(game->m_phase, 1u);
    EXPECT_FALSE(inputEnabled());
    EXPECT_EQ(theDSLib.m_pInput->getSources().size(), 1u);

    frame(); // phase 1 with nothing pending: no change
    EXPECT_EQ(game->m_phase, 0u);
    EXPECT_EQ(game->getCurrentState()->getId(), StateA::ID);
    EXPECT_FALSE(inputEnabled());
    frame(); // phase 0 gives input back
    EXPECT_TRUE(inputEnabled());
    EXPECT_TRUE(game->isGameStateHistoryEmpty());
}

TEST_F(LoopFixture, AWipedChangeSwitchesOnAnOddFrameAndWaitsFiveFrames) {
    struct Case {
        int brightness;
        unsigned startFrames; // frames run before the request
    };
    for (Case tc : {Case{0, 3}, Case{0, 4}, Case{16, 3}, Case{-16, 4}, Case{5, 3}}) {
        SCOPED_TRACE("brightness " + std::to_string(tc.brightness) + ", after " + std::to_string(tc.startFrames));
        TearDown();
        SetUp();
        g_screenBrightness = tc.brightness;
        startGame();
        frames(tc.startFrames - 1);
        uint32_t const requestFrame = RootObject::ms_frameCount;
        game->setGameState(StateB::ID, params(7), true);
        EXPECT_EQ(game->m_phase, 2u); // from idle straight to the wipe-out

        std::vector<uint32_t> phases;
        while (game->m_phase != 0 || phases.empty()) {
            frame();
            phases.push_back(game->m_phase);
            ASSERT_LT(phases.size(), 30u);
        }
        auto* b = static_cast<StateB*>(game->getCurrentState());
        ASSERT_EQ(b->getId(), StateB::ID);
        // Switched in phase 3 on the first odd frame count at or after the frame that runs it.
        uint32_t const firstSwitchTry = requestFrame + 1;
        uint32_t const expectedSwitch = (firstSwitchTry % 2 == 1) ? firstSwitchTry : firstSwitchTry + 1;
        EXPECT_EQ(b->builtOnFrame, expectedSwitch);
        EXPECT_EQ(b->builtOnFrame % 2, 1u);
        // Wipe-out, the switch wait, five frames of countdown, the wipe-in start, the wipe-in.
        std::vector<uint32_t> expected = {3};
        if (expectedSwitch != firstSwitchTry) {
            expected.push_back(3);
        }
        for (uint32_t p : {4, 4, 4, 4, 4, 4, 5, 0}) {
            expected.push_back(p);
        }
        EXPECT_EQ(phases, expected);
        EXPECT_TRUE(inputEnabled());
        ASSERT_TRUE(b->params);
        EXPECT_EQ(b->params->value, 7);
        EXPECT_FALSE(b->otherParams); // parameters of another type come back null
    }
}

TEST_F(LoopFixture, InputIsOffFromTheWipeOutUntilTheWipeInEnds) {
    startGame();
    frames(3);
    game->setGameState(StateB::ID, nullptr, true);
    std::vector<bool> enabled;
    while (true) {
        frame();
        enabled.push_back(inputEnabled());
        if (game->m_phase == 0) {
            break;
        }
    }
    ASSERT_GE(enabled.size(), 3u);
    EXPECT_TRUE(enabled.back()); // the wipe-in's end
    for (size_t i = 0; i + 1 < enabled.size(); ++i) {
        EXPECT_FALSE(enabled[i]) << i;
    }
    // One disable per transition: one enable brings input back.
    EXPECT_TRUE(theDSLib.m_pInput->isEnabled(dslib::ALL_SOURCES, dslib::TOUCH));

    // The platform layer's switch counts the same way.
    DSLIBI_SetInputActivityStatus(0);
    DSLIBI_SetInputActivityStatus(0);
    DSLIBI_SetInputActivityStatus(1);
    EXPECT_FALSE(inputEnabled());
    DSLIBI_SetInputActivityStatus(1);
    EXPECT_TRUE(inputEnabled());
}

TEST_F(LoopFixture, RequestsWhileOneIsPendingAreDropped) {
    startGame();
    frames(3);
    game->setGameState(StateB::ID, nullptr, false);
    game->setGameState(StateC::ID, nullptr, false);
    EXPECT_EQ(game->m_phase, 1u);
    frame();
    EXPECT_EQ(game->getCurrentState()->getId(), StateB::ID);
    EXPECT_EQ(game->m_phase, 0u);

    // A wipe request while a transition runs stays pending; phase 0 starts it afterwards.
    game->setGameState(StateC::ID, nullptr, true);
    frames(4); // wipe-out, switch (on an odd frame), countdown
    ASSERT_EQ(game->getCurrentState()->getId(), StateC::ID);
    ASSERT_GE(game->m_phase, 3u);
    game->setGameState(StateA::ID, nullptr, true);
    EXPECT_GE(game->m_phase, 3u);
    while (game->m_phase != 0) {
        frame();
    }
    EXPECT_EQ(game->getCurrentState()->getId(), StateC::ID);
    frame(); // idle picks the pending request up
    EXPECT_EQ(game->m_phase, 2u);
    while (game->m_phase != 0) {
        frame();
    }
    EXPECT_EQ(game->getCurrentState()->getId(), StateA::ID);

    // A direct request after a wipe switch jumps to phase 1 and switches on the next frame.
    game->setGameState(StateB::ID, nullptr, true);
    frames(4);
    ASSERT_EQ(game->getCurrentState()->getId(), StateB::ID);
    game->setGameState(StateC::ID, nullptr, false);
    EXPECT_EQ(game->m_phase, 1u);
    frame();
    EXPECT_EQ(game->getCurrentState()->getId(), StateC::ID);
}

TEST_F(LoopFixture, TheHistoryRecordsLeftStatesUpToItsLimit) {
    startGame();
    hooks->historySize = 3;
    frames(3);
    dslib::GameStateID const path[] = {StateB::ID, StateC::ID, StateA::ID, StateB::ID, StateC::ID};
    int value = 0;
    for (dslib::GameStateID id : path) {
        game->setGameState(id, params(++value), false);
        frame();
        EXPECT_LE(game->getHistory().size(), 3u);
    }
    // Newest first: the states left were A(start), B(1), C(2), A(3), B(4); three remain.
    std::vector<dslib::GameStateID> ids;
    for (auto const& entry : game->getHistory()) {
        ids.push_back(entry.id);
    }
    EXPECT_EQ(ids, (std::vector<dslib::GameStateID>{StateB::ID, StateA::ID, StateC::ID}));

    // Going back to an entry whose parameters compare equal takes it off the history.
    game->returnToLastGameState(false);
    frame();
    auto* b = static_cast<StateB*>(game->getCurrentState());
    ASSERT_EQ(b->getId(), StateB::ID);
    EXPECT_EQ(b->params->value, 4);
    EXPECT_EQ(game->getHistory().size(), 2u);
    EXPECT_EQ(game->getHistory().front().id, StateA::ID);
}

TEST_F(LoopFixture, ReturningWithBaseParametersRecordsTheStateLeft) {
    startGame();
    frames(3);
    boost::shared_ptr<dslib::GameStateParameters> base(new dslib::GameStateParameters());
    game->setGameState(StateB::ID, base, false);
    frame();
    game->setGameState(StateC::ID, nullptr, false); // leaves B with its base parameters
    frame();
    ASSERT_EQ(game->getHistory().front().id, StateB::ID);
    game->returnToLastGameState(false);
    frame();
    // The base parameters never compare equal: B stays and C is recorded on top of it.
    ASSERT_EQ(game->getHistory().size(), 3u);
    EXPECT_EQ(game->getHistory().front().id, StateC::ID);

    // Without parameters on both sides the entry compares equal: it goes, and the state being left
    // is not recorded.
    game->setGameState(StateA::ID, nullptr, false);
    frame();
    size_t const before = game->getHistory().size();
    game->setGameState(StateC::ID, nullptr, false);
    frame();
    ASSERT_EQ(game->getHistory().size(), before + 1);
    EXPECT_EQ(game->getHistory().front().id, StateA::ID);
    game->returnToLastGameState(false);
    frame();
    EXPECT_EQ(game->getCurrentState()->getId(), StateA::ID);
    EXPECT_EQ(game->getHistory().size(), before);
}

namespace {

std::vector<dslib::GameStateID> historyIds(BaseGame const& game) {
    std::vector<dslib::GameStateID> ids;
    for (auto const& entry : game.getHistory()) {
        ids.push_back(entry.id);
    }
    return ids;
}

int paramsOf(dslib::GameState* state) {
    auto const* s = static_cast<TestState*>(state);
    return s->params ? s->params->value : -1;
}

} // namespace

TEST_F(LoopFixture, ReturningToAStateGoesBackDownTheHistory) {
    startGame();
    frames(3);
    game->setGameState(StateB::ID, params(1), false);
    frame();
    game->setGameState(StateC::ID, params(2), false);
    frame();
    game->setGameState(StateA::ID, params(3), false);
    frame();
    using Ids = std::vector<dslib::GameStateID>;
    ASSERT_EQ(historyIds(*game), (Ids{StateC::ID, StateB::ID, StateA::ID}));

    // The state already running: nothing happens.
    game->returnToGameState(StateA::ID, false);
    frame();
    EXPECT_EQ(paramsOf(game->getCurrentState()), 3);
    EXPECT_EQ(historyIds(*game), (Ids{StateC::ID, StateB::ID, StateA::ID}));

    // Found: the newer entries go at once, and B comes back with the parameters it had. The switch
    // is a return: B's entry goes and the state left is not recorded.
    game->returnToGameState(StateB::ID, false);
    EXPECT_EQ(historyIds(*game), (Ids{StateB::ID, StateA::ID}));
    frame();
    ASSERT_EQ(game->getCurrentState()->getId(), StateB::ID);
    EXPECT_EQ(paramsOf(game->getCurrentState()), 1);
    EXPECT_EQ(historyIds(*game), (Ids{StateA::ID}));

    // Not in the history: C comes with the newest entry's parameters, and the history is kept.
    game->setGameState(StateA::ID, params(5), false);
    frame();
    ASSERT_EQ(historyIds(*game), (Ids{StateB::ID, StateA::ID}));
    game->returnToGameState(StateC::ID, false);
    EXPECT_EQ(historyIds(*game), (Ids{StateB::ID, StateA::ID}));
    frame();
    ASSERT_EQ(game->getCurrentState()->getId(), StateC::ID);
    EXPECT_EQ(paramsOf(game->getCurrentState()), 1);
    EXPECT_EQ(historyIds(*game), (Ids{StateA::ID, StateB::ID, StateA::ID}));

    // A wiped return while a change is under way is dropped.
    game->setGameState(StateB::ID, params(9), true);
    ASSERT_NE(game->m_phase, 0u);
    game->returnToGameState(StateA::ID, true);
    EXPECT_EQ(historyIds(*game), (Ids{StateA::ID, StateB::ID, StateA::ID}));
    frames(20);
    ASSERT_EQ(game->getCurrentState()->getId(), StateB::ID);
    EXPECT_EQ(paramsOf(game->getCurrentState()), 9);
}

TEST_F(LoopFixture, StatesThatAreNotRecordedNeverEnterTheHistory) {
    settingsFor("LoopStateB").recorded = false;
    startGame();
    frames(3);
    for (dslib::GameStateID id : {StateB::ID, StateC::ID, StateB::ID, StateA::ID}) {
        game->setGameState(id, nullptr, false);
        frame();
    }
    for (auto const& entry : game->getHistory()) {
        EXPECT_NE(entry.id, StateB::ID);
    }
    EXPECT_EQ(game->getHistory().size(), 2u); // the start A, then C
}

TEST_F(LoopFixture, TheQueueSurvivesOnlyRequestsForStatesThatExpectIt) {
    startGame();
    frames(3);
    game->enqueueGameState(StateB::ID, params(3), false);
    game->enqueueGameState(StateA::ID, nullptr, false);
    game->setGameState(StateB::ID, nullptr, false); // B expects queued states
    frame();
    EXPECT_EQ(game->getQueue().size(), 2u);
    game->setGameStateFromQueue();
    frame();
    auto* b = static_cast<StateB*>(game->getCurrentState());
    ASSERT_EQ(b->getId(), StateB::ID);
    EXPECT_EQ(b->params->value, 3);
    EXPECT_EQ(game->getQueue().size(), 1u);

    game->setGameState(StateC::ID, nullptr, false); // C does not: the queue goes
    EXPECT_TRUE(game->isGameStateQueueEmpty());
    frame();
    // An empty queue leads back to the start state, with wipes.
    game->setGameStateFromQueue();
    EXPECT_EQ(game->getPending().id, StateA::ID);
    EXPECT_TRUE(game->getPending().wipe);
}

TEST_F(LoopFixture, PauseFreezesTheStateUntilUnpaused) {
    startGame();
    frames(3);
    game->pause(); // A cannot pause
    EXPECT_FALSE(game->isPaused());

    settingsFor("LoopStateB").canPause = true;
    game->setGameState(StateB::ID, nullptr, true);
    frame();
    ASSERT_NE(game->m_phase, 0u);
    while (game->getCurrentState()->getId() != StateB::ID) {
        frame();
    }
    game->pause(); // during a transition: nothing
    EXPECT_FALSE(game->isPaused());
    while (game->m_phase != 0) {
        frame();
    }
    log().clear();
    game->pause();
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(theDSLib.m_pTimers->areFrozen());
    frame();
    EXPECT_EQ(log(), (std::vector<std::string>{"pause", "LoopStateB.onPause", "hooks.pauseUpdate", "LoopStateB.pauseUpdate"}));
    log().clear();
    game->unpause();
    frame();
    EXPECT_EQ(log(), (std::vector<std::string>{"LoopStateB.onUnpause", "unpause", "LoopStateB.update"}));
    EXPECT_FALSE(theDSLib.m_pTimers->areFrozen());

    // A state change while paused unpauses after the state is gone.
    game->pause();
    log().clear();
    game->setGameState(StateA::ID, nullptr, false);
    frame();
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(std::vector<std::string>(log().begin(), log().begin() + 4),
              (std::vector<std::string>{"preTransition", "LoopStateB.destroyed", "unpause", "postStateDestruction"}));

    game->quitGame();
    EXPECT_TRUE(logged("LoopStateA.onQuit"));
    EXPECT_TRUE(logged("quit"));
}

TEST_F(LoopFixture, ExitGameLeavesThroughTheHooks) {
    startGame();
    frames(3);
    game->exitGame();
    EXPECT_EQ(log().back(), "LoopStateA.destroyed");
    EXPECT_TRUE(logged("destroyGlobals"));
    EXPECT_EQ(theDSLib.m_pBaseGame, nullptr);
    game = nullptr;
}

TEST_F(LoopFixture, AnEmptyCreatorOrAnUnknownIdChangesNothing) {
    startGame();
    frames(3);
    game->setGameState(dslib::GameState::INVALID_GAMESTATE_ID, nullptr, false);
    UnregisteredState unregistered(1);
    game->setGameState(1, nullptr, true); // a listed state whose class is not in this build
    EXPECT_EQ(game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
    EXPECT_EQ(game->m_phase, 0u);
    frame();
    EXPECT_EQ(game->getCurrentState()->getId(), StateA::ID);
}
