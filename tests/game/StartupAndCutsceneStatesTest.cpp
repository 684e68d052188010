// The start-up state's frames, and the cutscene and story-cutscene states: what they are requested
// with, what they build and what they leave behind.
#include "GameTestSupport.h"

#include <boost/make_shared.hpp>

#include "../input/InputTestSupport.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "game/cutscenes/BowOrderTalkCS.h"
#include "game/cutscenes/BowPickupCS.h"
#include "game/cutscenes/GameCutsceneImpl.h"
#include "game/cutscenes/StoryIntroCS.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/states/CutsceneState.h"
#include "game/states/DebugMenuState.h"
#include "game/states/GenericMenuState.h"
#include "game/states/HomeState.h"
#include "game/states/MinigameState.h"
#include "game/states/PartyState.h"
#include "game/states/StartupState.h"
#include "game/states/StoryCutsceneState.h"

namespace gametest {
namespace {

using game::CutsceneState;
using game::CutsceneStateParameters;
using game::StoryCutsceneState;
using game::StoryCutsceneStateParameters;

// Notes whether any event the input manager sends carries a touch or a key.
struct InputWitness : dslib::Listener<dslib::InputEvent> {
    // ORed in, so once any event has carried a touch or a non-zero key mask, heard stays true for
    // the rest of the test.
    void receive(dslib::Event<dslib::InputEvent> const& event) override
    {
        heard = heard || event.data->touching || event.data->keys != 0;
    }
    bool heard = false;
};

// Clears the platform input queues both before and after each test, so that touches and buttons
// pushed by one test are never polled by the next.
class GameStates : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        input_test::resetPlatformInput();
    }
    void TearDown() override
    {
        input_test::resetPlatformInput();
        GameLoopFixture::TearDown();
    }

    dslib::GameState* current() const { return m_game->getCurrentState(); }
    // True only when every source and every kind of input is enabled at once; partly enabled input
    // counts as off.
    bool inputEnabled() const { return the.m_pInput->isEnabled(dslib::ALL_SOURCES, dslib::ALL); }
    // A touch and a key press in the platform's queues, for the next frame's poll.
    void pressEverything()
    {
        // Queues a touch-down at (100, 80) and button bit 0x0001 for the next frame's poll.
        input_test::pushTouch(100, 80, DSLIBI_TOUCH_DOWN);
        input_test::pushButtons(0x0001);
    }
};

// Over 21 frames, input is pushed each frame and must never reach a listener; the file is loaded
// in frame 10 and the tracker is bound to it in that frame, the change to the cutscene state is
// requested in frame 20, and the change has happened after frame 21.
TEST_F(GameStates, StartupLoadsInItsTenthFrameAndHandsOverToTheSplashScreensInItsTwentieth)
{
    // A saved game with badge 3 earned, as an earlier run left it.
    startGame();
    // The badge bit is written to the file and the save is then created again, so badge 3 reaches
    // the fresh tracker only through the start-up state's load, whose timing the per-frame check
    // below measures.
    slot().badgeInfo.unlocked = 1u << 3;
    save().saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    createSave();
    // The test owns the tracker through m_tracker, and the global pointer only borrows it.
    m_tracker = std::make_unique<game::AchievementsInterface>();
    the.m_pAchievements = m_tracker.get();

    // The screens start in a different configuration, so the frame-1 check shows that the start-up
    // state itself switched to CONFIG_SINGLE.
    the.m_pScreens->init(dslib::Screens::CONFIG_0, dslib::Screens::TEMPLATE_1);
    InputWitness witness;
    the.m_pInput->subscribe(&witness);
    startLoop(new game::GameImpl());
    for (unsigned frameNumber = 1; frameNumber <= 21; ++frameNumber) {
        SCOPED_TRACE(frameNumber);
        pressEverything();
        frame();
        EXPECT_FALSE(witness.heard);
        EXPECT_FALSE(inputEnabled());
        if (frameNumber == 1) {
            ASSERT_EQ(current()->getId(), game::StartupState::ID);
            EXPECT_EQ(the.m_pScreens->m_config, dslib::Screens::CONFIG_SINGLE);
        }
        // The tracker is bound in the frame of the load, to what was loaded.
        EXPECT_EQ(m_tracker->isAchievementUnlocked(3), frameNumber >= 10);
        // Written right after the load; the check after the loop fails if frames 11 to 21 read the
        // slot from the file again.
        if (frameNumber == 10) {
            // Anything read again from the file later would undo this.
            slot().maxUnlockedRibbonId = 9;
        }
        if (frameNumber < 20) {
            EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
        }
        // The request is cutscene 0 with data 0 and no test mode, made without a wipe; (0, 0,
        // false) is the same request that a later test treats as the splash screens.
        if (frameNumber == 20) {
            const dslib::BaseGame::GameStateInfo& pending = m_game->getPending();
            ASSERT_EQ(pending.id, CutsceneState::ID);
            EXPECT_FALSE(pending.wipe);
            auto parameters = boost::dynamic_pointer_cast<CutsceneStateParameters>(pending.parameters);
            ASSERT_TRUE(parameters);
            EXPECT_TRUE(*parameters == CutsceneStateParameters(0, 0, false));
        }
    }
    EXPECT_EQ(slot().maxUnlockedRibbonId, 9u);
    // The change requested in frame 20 is made in frame 21, and the state it builds carries the
    // requested cutscene, data and mode.
    ASSERT_EQ(current()->getId(), CutsceneState::ID);
    auto* cutscene = static_cast<CutsceneState*>(current());
    ASSERT_NE(cutscene->getPlayer(), nullptr);
    EXPECT_EQ(cutscene->getPlayer()->getCutsceneId(), 0u);
    EXPECT_EQ(cutscene->getData(), 0u);
    EXPECT_FALSE(cutscene->getInTestMode());
    // The start-up state was recorded in history when it was left.
    EXPECT_EQ(m_game->getHistory().front().id, game::StartupState::ID);

    // Input stays off in the cutscene state and comes back when it ends.
    frames(5);
    pressEverything();
    frame();
    EXPECT_FALSE(witness.heard);
    change(game::HomeState::ID);
    EXPECT_TRUE(inputEnabled());
    pressEverything();
    frame();
    EXPECT_TRUE(witness.heard);
    the.m_pInput->unsubscribe(&witness);
}

// Going from home into the cutscene state and back to home, checked with and without parameters:
// the state exposes exactly what it was given, or kNoCutscene, data 0 and no test mode when given
// nothing; input is off and camera 0 is used while it runs.
TEST_F(GameStates, TheCutsceneStateKeepsItsParametersAndIsNeverRecorded)
{
    startLoop(new game::GameImpl());
    frames(25);
    struct Case {
        const char* what;
        boost::shared_ptr<dslib::GameStateParameters> parameters;
        uint32_t cutsceneId, data;
        bool testMode;
    };
    const Case cases[] = {
        {"with parameters", boost::make_shared<CutsceneStateParameters>(7, 42, true), 7, 42, true},
        {"without parameters", nullptr, CutsceneState::kNoCutscene, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        change(game::HomeState::ID);
        change(CutsceneState::ID, c.parameters);
        ASSERT_EQ(current()->getId(), CutsceneState::ID);
        auto* state = static_cast<CutsceneState*>(current());
        EXPECT_EQ(state->getPlayer()->getCutsceneId(), c.cutsceneId);
        EXPECT_EQ(state->getData(), c.data);
        EXPECT_EQ(state->getInTestMode(), c.testMode);
        EXPECT_FALSE(inputEnabled());
        EXPECT_EQ(the.m_pScreens->m_topScreen->getFirstCameraIndex(), 0);
        change(game::HomeState::ID);
        EXPECT_TRUE(inputEnabled());
        // After the cutscene is left, the newest history entry is never the cutscene state, so
        // going back skips over it.
        EXPECT_NE(m_game->getHistory().front().id, CutsceneState::ID);
    }
}

// Ending in test mode only clears the flag, requests nothing and keeps the same state object for
// three frames; the next end, now out of test mode with nothing queued, requests the party state
// with a wipe.
TEST_F(GameStates, ACutsceneEndingInTestModeOnlyLeavesTestMode)
{
    startLoop(new game::GameImpl());
    frames(25);
    change(CutsceneState::ID, boost::make_shared<CutsceneStateParameters>(5, 0, true));
    auto* state = static_cast<CutsceneState*>(current());
    state->getPlayer()->endCutscene();
    EXPECT_FALSE(state->getInTestMode());
    EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
    frames(3);
    EXPECT_EQ(current(), state);
    // Out of test mode, any cutscene but the splash screens goes to the party room when nothing is
    // queued.
    state->getPlayer()->endCutscene();
    EXPECT_EQ(m_game->getPending().id, game::PartyState::ID);
    EXPECT_TRUE(m_game->getPending().wipe);

    // The splash screens queue the title menu.
    frames(60);
    // Cutscene 0 with (0, 0, false) is the splash screens: ending it leaves exactly one entry in
    // the queue, the title menu with (0, 0, 0) and a wipe.
    change(CutsceneState::ID, boost::make_shared<CutsceneStateParameters>(0, 0, false));
    static_cast<CutsceneState*>(current())->getPlayer()->endCutscene();
    ASSERT_EQ(m_game->getQueue().size(), 1u);
    const dslib::BaseGame::GameStateInfo& queued = m_game->getQueue().front();
    EXPECT_EQ(queued.id, game::GenericMenuState::ID);
    EXPECT_TRUE(queued.wipe);
    auto parameters = boost::dynamic_pointer_cast<game::GenericMenuStateParameters>(queued.parameters);
    ASSERT_TRUE(parameters);
    EXPECT_TRUE(*parameters == game::GenericMenuStateParameters(0, 0, 0));
}

// Scene numbers 0, 1 and 2 each build their own menu class, number 3 builds none, and missing
// parameters give kNoScene and no menu; every scene also runs title-style, on camera 1 with input
// on.
TEST_F(GameStates, TheStoryCutsceneStateBuildsTheSceneOfItsNumber)
{
    startLoop(new game::GameImpl());
    frames(25);
    struct Case {
        const char* what;
        boost::shared_ptr<dslib::GameStateParameters> parameters;
        uint32_t scene;
        dslib::GenericMenuID menu;  // INVALID_GENERIC_MENU_ID: none
    };
    const dslib::GenericMenuID none = dslib::GenericMenu::INVALID_GENERIC_MENU_ID;
    const Case cases[] = {
        {"opening", boost::make_shared<StoryCutsceneStateParameters>(0), 0, game::StoryIntroCS::ID},
        {"bow order", boost::make_shared<StoryCutsceneStateParameters>(1), 1, game::BowOrderTalkCS::ID},
        {"bow pick-up", boost::make_shared<StoryCutsceneStateParameters>(2), 2, game::BowPickupCS::ID},
        {"no such scene", boost::make_shared<StoryCutsceneStateParameters>(3), 3, none},
        {"without parameters", nullptr, StoryCutsceneState::kNoScene, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Entered from the party room and left for the home room, so that the scene is recorded.
        change(game::PartyState::ID);
        change(StoryCutsceneState::ID, c.parameters);
        ASSERT_EQ(current()->getId(), StoryCutsceneState::ID);
        auto* state = static_cast<StoryCutsceneState*>(current());
        EXPECT_EQ(state->getScene(), c.scene);
        if (c.menu == none) {
            EXPECT_EQ(state->getMenu(), nullptr);
        } else {
            ASSERT_NE(state->getMenu(), nullptr);
            EXPECT_EQ(state->getMenu()->getClassId(), c.menu);
            // Every menu the story state builds must also count as an RXPMenu.
            EXPECT_TRUE(state->getMenu()->isA(game::RXPMenu::ID));
        }
        // A title-level state: the one-screen layout with camera 1, input on.
        EXPECT_EQ(the.m_pScreens->m_topScreen->getFirstCameraIndex(), 1);
        EXPECT_TRUE(inputEnabled());
        frames(2);
        change(game::HomeState::ID);
        // Recorded with its parameters when left.
        EXPECT_EQ(m_game->getHistory().front().id, StoryCutsceneState::ID);
        // EXPECT_EQ on shared_ptr compares the pointers, so history keeps the very parameters
        // object that was passed in and not a copy; in the no-parameters case both are null.
        EXPECT_EQ(m_game->getHistory().front().parameters, c.parameters);
    }
}

// Each typed operator== is checked against a change in each single field; comparing through the
// engine's base type gives unequal even for identical values, so engine code that compares
// requests through the base never finds two of them equal.
TEST(GameStateParameters, TypedEqualityComparesEveryFieldButTheEngineNeverSeesEqual)
{
    using game::GenericMenuStateParameters;
    EXPECT_TRUE(CutsceneStateParameters(0, 1, true) == CutsceneStateParameters(0, 1, true));
    EXPECT_FALSE(CutsceneStateParameters(0, 1, true) == CutsceneStateParameters(0, 1, false));
    EXPECT_FALSE(CutsceneStateParameters(0, 1, true) == CutsceneStateParameters(0, 2, true));
    EXPECT_FALSE(CutsceneStateParameters(0, 1, true) == CutsceneStateParameters(3, 1, true));
    EXPECT_TRUE(StoryCutsceneStateParameters(2) == StoryCutsceneStateParameters(2));
    EXPECT_FALSE(StoryCutsceneStateParameters(2) == StoryCutsceneStateParameters(1));
    EXPECT_TRUE(GenericMenuStateParameters(0, 0, 0) == GenericMenuStateParameters(0, 0, 0));
    EXPECT_FALSE(GenericMenuStateParameters(0, 0, 0) == GenericMenuStateParameters(0, 0, 1));
    EXPECT_TRUE(game::MinigameStateParameters(3, 1) == game::MinigameStateParameters(3, 1));
    EXPECT_FALSE(game::MinigameStateParameters(3, 1) == game::MinigameStateParameters(3, 0));
    EXPECT_FALSE(game::MinigameStateParameters(3, 1) == game::MinigameStateParameters(2, 1));
    EXPECT_TRUE(game::DebugMenuStateParameters(1) == game::DebugMenuStateParameters(1));
    EXPECT_FALSE(game::DebugMenuStateParameters(1) == game::DebugMenuStateParameters(0));

    // Compared as the engine's base type, equal records still differ.
    const CutsceneStateParameters splash(0, 0, false);
    const dslib::GameStateParameters& asBase = splash;
    EXPECT_FALSE(asBase == static_cast<const dslib::GameStateParameters&>(CutsceneStateParameters(0, 0, false)));
}

}  // namespace
}  // namespace gametest
