// The minigame hub: its answer sheet, the activity records of the usage log, page forwarding, and the
// ways out of a minigame with the goals, counters, level evaluation and save they bring.
#include "GameTestSupport.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "game/minigame/MgAnswerSheetDescr.h"
#include "game/minigame/MinigameMenuHub.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/shell/RXPHubMenu.h"
#include "game/states/DebugMenuState.h"
#include "game/states/HomeState.h"
#include "game/states/MinigameState.h"
#include "game/states/StoryCutsceneState.h"

namespace gametest {
namespace {

using game::MgAnswerSheetDescr;
using game::MinigameMenuHub;
using game::MinigameState;
using game::MinigamesEnum::GameType;

// Totals count every answer. A current streak goes back to 0 when the opposite answer comes, and a
// max streak keeps the highest current streak seen. In "cccwcc" the w breaks a run of 3, so the
// max is 3 and the current correct streak ends at 2. A reset ("ccrc") zeroes only the current
// streak, which leaves the max at 2.
TEST(MinigameAnswerSheet, CountsAndStreaksFollowTheAnswers)
{
    struct Case {
        const char* answers;  // c correct, w wrong, r the correct streak reset, s the wrong streak reset
        unsigned correct, wrong, curCorrect, curWrong, maxCorrect, maxWrong;
    };
    const Case cases[] = {
        {"", 0, 0, 0, 0, 0, 0},
        {"cccwcc", 5, 1, 2, 0, 3, 1},
        {"wwcwww", 1, 5, 0, 3, 1, 3},
        {"ccrc", 3, 0, 1, 0, 2, 0},
        {"wwsc", 1, 2, 1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        MgAnswerSheetDescr sheet;
        for (const char* a = c.answers; *a != '\0'; ++a) {
            switch (*a) {
            case 'c': sheet.incAnswerCount(game::ANSWER_CORRECT); break;
            case 'w': sheet.incAnswerCount(game::ANSWER_WRONG); break;
            case 'r': sheet.resetStreak(game::ANSWER_CORRECT); break;
            // Any letter other than c, w and r, s included, resets the wrong streak.
            default: sheet.resetStreak(game::ANSWER_WRONG); break;
            }
        }
        EXPECT_EQ(sheet.getNumAnswerType(game::ANSWER_CORRECT), c.correct);
        EXPECT_EQ(sheet.getNumAnswerType(game::ANSWER_WRONG), c.wrong);
        EXPECT_EQ(sheet.getCurStreak(game::ANSWER_CORRECT), c.curCorrect);
        EXPECT_EQ(sheet.getCurStreak(game::ANSWER_WRONG), c.curWrong);
        EXPECT_EQ(sheet.getMaxStreak(game::ANSWER_CORRECT), c.maxCorrect);
        EXPECT_EQ(sheet.getMaxStreak(game::ANSWER_WRONG), c.maxWrong);
        // Counting answers never adds entries to the response list; only addResponse does.
        EXPECT_TRUE(sheet.getResponses().empty());
    }

    // Any value but correct is wrong, and the counters wrap at 8 bits.
    MgAnswerSheetDescr sheet;
    sheet.incAnswerCount(static_cast<game::AnswerId>(7));
    EXPECT_EQ(sheet.getNumAnswerType(game::ANSWER_WRONG), 1u);
    // 257 increments after the single wrong answer: the count and current streak wrap to 257 mod
    // 256 = 1, while the max streak keeps the 255 it had reached before the wrap to 0.
    for (int i = 0; i < 257; ++i) {
        sheet.incAnswerCount(game::ANSWER_CORRECT);
    }
    EXPECT_EQ(sheet.getNumAnswerType(game::ANSWER_CORRECT), 1u);
    EXPECT_EQ(sheet.getCurStreak(game::ANSWER_CORRECT), 1u);
    EXPECT_EQ(sheet.getMaxStreak(game::ANSWER_CORRECT), 255u);
}

// A page that notes what its hub passes on.
struct NotingPage : game::RXPHubMenu {
    // The page resource name does not exist, so the page draws nothing; its notes record only
    // which calls the hub forwards to it.
    NotingPage(dslib::BaseMenuHub* hub, unsigned id) : game::RXPHubMenu("NoSuchMinigamePage", hub, id) {}
    void update() override { notes.push_back("update " + std::to_string(getMenuId())); }
    void handleInput(const dslib::Event<dslib::InputEvent>&) override { notes.push_back("input"); }
    // The notes are static and so shared by every NotingPage; each test clears them before
    // reading.
    static std::vector<std::string> notes;
};
std::vector<std::string> NotingPage::notes;

// Page 0 is a noting page, page 1 a plain hub menu, page 2 has no page class.
struct NotingHub : MinigameMenuHub {
    inline static dslib::BaseMenuHubID const ID = dslib::BaseMenuHub::getTypeIDByName("NotingHub");
    NotingHub()
    {
        // Registers pages 0 to 2 under the same name. changeToMenu(0) only requests page 0, and
        // loadMenu builds it later.
        for (unsigned id = 0; id < 3; ++id) {
            addMenu(new dslib::MenuMetaInfo(id, "NoSuchMinigamePage"));
        }
        changeToMenu(0);
    }
    dslib::BaseMenuHubID getClassId() const override { return ID; }
    bool isA(dslib::BaseMenuHubID id) const override { return id == ID || MinigameMenuHub::isA(id); }
    void loadMenu() override
    {
        // Builds the page for the pending id. For id 2 nothing is built, so the hub then has no
        // current page to forward to.
        switch (getPendingMenuId()) {
        case 0: forceMenu(new NotingPage(this, 0)); break;
        case 1: forceMenu(new dslib::HubMenu("NoSuchMinigamePage", this, 1)); break;
        default: break;
        }
    }
};

// Starts the loop with a GameImpl and puts a fixture-owned player in the global object; TearDown
// clears that pointer before the base teardown, since the player dies with the fixture.
class MinigameHub : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        startLoop(new game::GameImpl());
        frames(25);
        the.m_pPlayer = &m_player;
    }

    void TearDown() override
    {
        the.m_pPlayer = nullptr;
        GameLoopFixture::TearDown();
    }

    // A nonzero value is the debug-menu start: the case table below expects such a play to return
    // to the debug menu and to count nothing. The hub returned here belongs to the minigame state
    // that is now current.
    MinigameMenuHub& enter(GameType type, uint32_t value = 0)
    {
        change(MinigameState::ID, boost::make_shared<game::MinigameStateParameters>(type, value));
        auto* state = dynamic_cast<MinigameState*>(m_game->getCurrentState());
        EXPECT_NE(state, nullptr);
        return *state->getMinigame();
    }

    // Runs frames until a requested state change has been made.
    void settle()
    {
        // Capped at 300 frames, so a change that is never made cannot hang the test.
        for (int i = 0; i < 300 && m_game->getPending().id != dslib::GameState::INVALID_GAMESTATE_ID; ++i) {
            frame();
        }
    }

    // Keeps only the ActivityStart and ActivityExit lines of the usage log, in the order they were
    // logged.
    std::vector<std::string> activityRecords() const
    {
        std::vector<std::string> records;
        for (const std::string& line : usageLog()) {
            if (line.find("\"Activity") != std::string::npos) {
                records.push_back(line);
            }
        }
        return records;
    }

    game::Player m_player;

    // Sets the saved level of a game to level 1 and the given sub-level.
    void setSubLevel(GameType type, unsigned subLevel)
    {
        // 30 level-downs bring any saved level to the floor of level 1, sub-level 1. Each level-up
        // then moves one sub-level, so a subLevel of 3 takes two level-ups, from 1.1 to 1.3.
        for (int i = 0; i < 30; ++i) {
            save().levelDown(type);
        }
        for (unsigned i = 1; i < subLevel; ++i) {
            save().levelUp(type);
        }
        ASSERT_EQ(save().getMinigameLevel(type), 1u);
        ASSERT_EQ(save().getMinigameSubLevel(type), subLevel);
    }
};

// The start record is written only after the wipe-in frames have run, with the level formatted as
// level.sub-level. Leaving for the home state appends the exit record with result 5.
TEST_F(MinigameHub, OneStartRecordAfterTheWipeInAndAnExitRecordWithTheResult)
{
    MinigameMenuHub& hub = enter(game::MinigamesEnum::BUTTERFLY_BOWS);
    EXPECT_EQ(hub.getGameType(), game::MinigamesEnum::BUTTERFLY_BOWS);
    EXPECT_TRUE(hub.isA(MinigameMenuHub::ID));
    EXPECT_TRUE(hub.isA(dslib::BaseMenuHub::BASE_MENU_HUB_ID));
    frames(5);
    // Without the title's string files the activity code is not a number.
    const std::string level = std::to_string(save().getMinigameLevel(game::MinigamesEnum::BUTTERFLY_BOWS)) + "." +
                              std::to_string(save().getMinigameSubLevel(game::MinigamesEnum::BUTTERFLY_BOWS));
    const std::vector<std::string> started = {
        R"({"record":"ActivityStart","activityCode":0,"name":"","level":")" + level + R"("})"};
    EXPECT_EQ(activityRecords(), started);

    change(game::HomeState::ID);
    std::vector<std::string> ended = started;
    ended.push_back(R"({"record":"ActivityExit","reason":0,"result":5})");
    EXPECT_EQ(activityRecords(), ended);
}

TEST_F(MinigameHub, AHubLeftDuringTheWipeLogsOnlyItsExit)
{
    change(game::HomeState::ID);
    // The phase is forced to wipe-in so the hub's update sees a wipe still running, and it is set
    // back to idle afterwards so the loop runs normally again.
    m_game->m_phase = dslib::BaseGame::PHASE_WIPE_IN;
    auto* hub = new NotingHub();
    hub->update();
    EXPECT_FALSE(hub->isActivityStartLogged());
    // Deleting the hub still logs the exit, even though no start was logged.
    delete hub;
    m_game->m_phase = dslib::BaseGame::PHASE_IDLE;
    // Outside the minigame state the hub has no game type, and the start record logs none.
    EXPECT_EQ(activityRecords(), std::vector<std::string>{R"({"record":"ActivityExit","reason":0,"result":5})"});
}

// Input sent before the first update reaches nothing, because page 0 is not built until update
// loads it. The notes then show that this same first update also updates the new page.
TEST_F(MinigameHub, TheCurrentPageGetsItsFramesAndInputFromItsFirstHubUpdate)
{
    NotingPage::notes.clear();
    NotingHub hub;
    EXPECT_EQ(hub.getGameType(), game::MinigamesEnum::GAME_TYPE_NONE);
    const dslib::InputEvent input;
    const dslib::Event<dslib::InputEvent> touch{nullptr, &input, nullptr, false};
    hub.handleInput(touch);
    EXPECT_TRUE(NotingPage::notes.empty());
    hub.update();
    hub.handleInput(touch);
    hub.update();
    EXPECT_EQ(NotingPage::notes, (std::vector<std::string>{"update 0", "input", "update 0"}));
    EXPECT_TRUE(hub.isA(NotingHub::ID));

    // A page of another kind, and an id without a page class, get nothing and break nothing.
    for (unsigned id : {1u, 2u}) {
        NotingPage::notes.clear();
        hub.changeToMenu(id);
        hub.update();
        hub.handleInput(touch);
        EXPECT_TRUE(NotingPage::notes.empty());
    }
}

// The results are 1 for the rows that complete the game and 3 for those left with back. The
// parameter read back from the pending change is the home event, the story scene or the debug menu
// kind, depending on the next state.
TEST_F(MinigameHub, EachWayOutCountsReportsAndLeavesForItsState)
{
    struct Case {
        const char* what;
        GameType type;
        uint32_t value;
        unsigned result;
        game::OrletEvents::OrletEventsEnum event;
        dslib::GameStateID next;
        uint32_t nextParameter;  // the arrival event, story scene or debug menu kind
        unsigned playthroughs;
        unsigned questions;
    };
    const auto& O = game::OrletEvents::NO_EVENT;
    const Case cases[] = {
        {"ribbon roundup completed", game::MinigamesEnum::RIBBON_ROUNDUP, 0, 1, game::OrletEvents::FROM_RIBBON_ROUNDUP,
         game::HomeState::ID, game::OrletEvents::FROM_RIBBON_ROUNDUP, 1, 3},
        {"ribbon roundup left with back", game::MinigamesEnum::RIBBON_ROUNDUP, 0, 3, O, game::HomeState::ID, O, 0, 0},
        {"dress-up completed", game::MinigamesEnum::DRESS_UP, 0, 1, game::OrletEvents::FROM_DRESS_UP,
         game::HomeState::ID, game::OrletEvents::FROM_DRESS_UP, 1, 3},
        {"bow designer completed", game::MinigamesEnum::BOW_DESIGNER, 0, 1, game::OrletEvents::FROM_DRESS_UP,
         game::StoryCutsceneState::ID, game::StoryCutsceneState::kBowPickup, 1, 0},
        {"bow designer left with back", game::MinigamesEnum::BOW_DESIGNER, 0, 3, game::OrletEvents::FROM_DRESS_UP,
         game::HomeState::ID, O, 0, 0},
        {"started from the debug menu", game::MinigamesEnum::RIBBON_ROUNDUP, 1, 1, O, game::DebugMenuState::ID,
         game::DebugMenuState::kMinigamesMenu, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting first makes the question count after the exit reflect this play's three
        // answers only.
        save().resetNumQuestionsSinceLastEval(c.type);
        const unsigned playthroughsBefore = save().getNumMinigamePlaythroughs(c.type);
        MinigameMenuHub& hub = enter(c.type, c.value);
        // Three responses per play, with the second one wrong.
        for (uint32_t q = 1; q <= 3; ++q) {
            hub.getAnswerSheet()->addResponse({q, q == 2 ? game::ANSWER_WRONG : game::ANSWER_CORRECT});
        }
        hub.exitMinigame(c.result, c.event);
        EXPECT_EQ(hub.getExitResult(), c.result);
        EXPECT_EQ(save().getNumMinigamePlaythroughs(c.type) - playthroughsBefore, c.playthroughs);
        // Below the answers an evaluation needs; the bow designer needs none, so its counters reset.
        EXPECT_EQ(save().getNumQuestionsSinceLastEval(c.type), c.questions);

        const dslib::BaseGame::GameStateInfo& pending = m_game->getPending();
        ASSERT_EQ(pending.id, c.next);
        EXPECT_TRUE(pending.wipe);
        // 99 stays only if the pending parameters are none of the three kinds, and the comparison
        // below then fails.
        uint32_t parameter = 99;
        if (auto home = boost::dynamic_pointer_cast<game::HomeStateParams>(pending.parameters)) {
            parameter = home->event;
        } else if (auto story = boost::dynamic_pointer_cast<game::StoryCutsceneStateParameters>(pending.parameters)) {
            parameter = story->scene;
        } else if (auto debug = boost::dynamic_pointer_cast<game::DebugMenuStateParameters>(pending.parameters)) {
            parameter = debug->kind;
        }
        EXPECT_EQ(parameter, c.nextParameter);
        // The exit record is only written once the state change has actually been made, so the
        // frames must run before the log is read.
        settle();
        // The exit record carries the result once the state has been left.
        EXPECT_EQ(activityRecords().back(),
                  R"({"record":"ActivityExit","reason":0,"result":)" + std::to_string(c.result) + "}");
    }
}

// Ribbon roundup at level 1 is evaluated after 20 questions. Of those 20, 16 correct promote one
// sub-level, 11 keep it and 10 demote it. With 19 answers no evaluation happens and the counters
// keep 19 and 19. An evaluation resets both counters. With auto-level off nothing is evaluated, so
// 20 and 20 remain.
TEST_F(MinigameHub, ACompletedPlayIsCountedTowardsTheNextLevelEvaluation)
{
    const GameType RR = game::MinigamesEnum::RIBBON_ROUNDUP;
    struct Case {
        const char* what;
        unsigned earlierQuestions;  // saved from plays before, all wrong
        unsigned answers;
        unsigned correct;
        bool autoLevel;
        unsigned subLevel;  // at level 1, from sub-level 3
        unsigned questionsAfter;
        unsigned correctAfter;
    };
    const Case cases[] = {
        {"one answer short", 0, 19, 19, true, 3, 19, 19},
        {"promoted", 0, 20, 16, true, 4, 0, 0},
        {"promoted over two plays", 4, 16, 16, true, 4, 0, 0},
        {"kept", 0, 20, 11, true, 3, 0, 0},
        {"demoted", 0, 20, 10, true, 2, 0, 0},
        {"auto-level off", 0, 20, 20, false, 3, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSubLevel(RR, 3);
        save().resetNumQuestionsSinceLastEval(RR);
        save().resetNumCorrectAnswersFor(RR);
        // Questions from earlier plays raise only the question count, so they count as wrong: 4
        // earlier plus 16 correct make 20 questions with 16 correct.
        save().incrementNumQuestionsSinceLastEval(RR, c.earlierQuestions);
        // The auto-level setting is read from the player in the global object.
        the.m_pPlayer->setAutoLevel(c.autoLevel);
        MinigameMenuHub& hub = enter(RR);
        for (unsigned i = 0; i < c.answers; ++i) {
            hub.getAnswerSheet()->addResponse({i + 1, i < c.correct ? game::ANSWER_CORRECT : game::ANSWER_WRONG});
        }
        MinigameMenuHub::evaluatePlaySession(&hub);
        EXPECT_EQ(save().getMinigameLevel(RR), 1u);
        EXPECT_EQ(save().getMinigameSubLevel(RR), c.subLevel);
        EXPECT_EQ(save().getNumQuestionsSinceLastEval(RR), c.questionsAfter);
        EXPECT_EQ(save().getNumCorrectAnswersFor(RR), c.correctAfter);
    }
    // Auto-level is turned back on for the cases below, and the call with a null hub must simply
    // return.
    the.m_pPlayer->setAutoLevel(true);
    MinigameMenuHub::evaluatePlaySession(nullptr);

    // The bow designer needs no answers, so every completed play resets its counters.
    const GameType BD = game::MinigamesEnum::BOW_DESIGNER;
    // The bow designer counters are raised to 3 and 2, so the zeros checked below can only come
    // from the evaluation's reset.
    save().incrementNumQuestionsSinceLastEval(BD, 3);
    save().incrementNumCorrectAnswersFor(BD, 2);
    MinigameMenuHub::evaluatePlaySession(&enter(BD));
    EXPECT_EQ(save().getNumQuestionsSinceLastEval(BD), 0u);
    EXPECT_EQ(save().getNumCorrectAnswersFor(BD), 0u);
}

}  // namespace
}  // namespace gametest
