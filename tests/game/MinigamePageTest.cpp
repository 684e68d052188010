// Minigame pages: idle prompts, scripted steps on the sequencer, answer sounds and records, the shared
// back and hint buttons, and the intro and result pages.
#include <boost/make_shared.hpp>

#include "HudTestSupport.h"
#include "game/cutscenes/Cutscene.h"
#include "game/minigame/MgAnswerSheetDescr.h"
#include "game/minigame/MinigameIntroPage.h"
#include "game/minigame/MinigameMenuHub.h"
#include "game/minigame/MinigamePage.h"
#include "game/states/MinigameState.h"

namespace {

using game::InactivityCSDir;
using game::MinigameCutsceneData;
using game::MinigamePage;
using Seq = game::ics::Cutscene;

// The host alone, and a back button of 16 x 8 pixels at (0, 0).
char const* const kPageMenu = R"({"topMenu": {"menuProperties": {},
    "spriteObject": [{"name": "Pelline", "record": true}],
    "button": [{"name": "back", "record": true, "id": 99, "resource": "hud/back", "position": [0, 0]}]}})";

// Knows the page that the intro moves on to.
struct TestHub : game::MinigameMenuHub {
    // The game is the minigame state's (the bow designer's) unless given.
    explicit TestHub(game::MinigamesEnum::GameType game = game::MinigamesEnum::GAME_TYPE_NONE)
    {
        // Only a real game type overrides the one the hub took over; GAME_TYPE_NONE keeps it.
        if (game != game::MinigamesEnum::GAME_TYPE_NONE) m_gameType = game;
        // Id 7 is the step that Intro's getNextGameStepId names, so advancing the intro makes it
        // the pending menu.
        addMenu(new dslib::MenuMetaInfo(7, "MgPage"));
    }
    // Builds nothing, so a menu change stays pending and the tests read it through
    // getPendingMenuId.
    void loadMenu() override {}
};

struct Page : MinigamePage {
    Page(dslib::BaseMenuHub* hub, PageType type) : MinigamePage("MgPage", hub, 0, true, type) {}
    void update() override { MinigamePage::update(); }
    // A null key means no prompt line; the idle test sets one to show that it takes the place of
    // the idle sequence.
    char const* getInactivityPromptFileName() override { return promptKey; }
    char const* promptKey = nullptr;
};

struct Intro : game::MinigameIntroPage {
    explicit Intro(dslib::BaseMenuHub* hub) : MinigameIntroPage("MgPage", hub, 0) {}
    unsigned getNextGameStepId() override { return 7; }
};

struct Result : game::MinigameResultPage {
    explicit Result(dslib::BaseMenuHub* hub) : MinigameResultPage("MgPage", hub, 0) {}
};

// Records callback runs in order: note appends the string it is given, and noteStep appends
// "step".
std::vector<std::string> g_calls;
void note(void* data) { g_calls.push_back(static_cast<char const*>(data)); }
void noteStep(void*) { g_calls.push_back("step"); }

class MinigamePageTest : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        addSprites({"hud/back_up"});
        addMenu("MgPage", kPageMenu);
        // The back sprite and MgPage menu are registered before the state change, so pages built
        // in tests can load them.
        change(game::MinigameState::ID, boost::make_shared<game::MinigameStateParameters>(
                                            game::MinigamesEnum::BOW_DESIGNER, 0));
        // The state's own hub greets the player on its first page: these tests read the queue alone.
        the.m_pCutscene->terminate();
        g_calls.clear();
        m_hub.reset(new TestHub());
    }
    void TearDown() override
    {
        // The cutscene is stopped before the hub is freed, so nothing one test queued carries over
        // into the next.
        the.m_pCutscene->terminate();
        m_hub.reset();
        HudFixture::TearDown();
    }
    // Lists the sequencer's queued segment types, front to back.
    std::vector<unsigned> queued() const
    {
        std::vector<unsigned> types;
        for (Seq::Segment const* s : the.m_pCutscene->getQueue()) {
            types.push_back(s->type);
        }
        return types;
    }
    // Delivers a button event with the given id and state through receive, as the page's widgets
    // would.
    void button(MinigamePage& page, dslib::ButtonState::Type state, unsigned id)
    {
        dslib::ButtonEvent data{nullptr, 0, id, state, state};
        page.receive(dslib::Event<dslib::ButtonEvent>{nullptr, &data, nullptr, false});
    }
    std::unique_ptr<TestHub> m_hub;
};

TEST(InactivityDirectory, IdsSelectTheCurrentSequenceAndOnlyAnEnabledDirectoryRunsIt)
{
    g_calls.clear();
    InactivityCSDir dir;
    EXPECT_FALSE(dir.isInited());
    // A null callback is refused: it returns id 0 and leaves the directory uninitialised. Real
    // sequences get ids from 1 up, and the first one becomes current.
    EXPECT_EQ(dir.addTimeOutSequence(nullptr, nullptr), 0u);
    EXPECT_FALSE(dir.isInited());
    char a[] = "a";
    char b[] = "b";
    EXPECT_EQ(dir.addTimeOutSequence(&note, a), 1u);
    EXPECT_EQ(dir.addTimeOutSequence(&note, b), 2u);
    EXPECT_TRUE(dir.isCurSequenceId(1));
    dir.triggerInactivityCB();
    EXPECT_TRUE(g_calls.empty()) << "disabled";
    dir.setEnabled(true);

    struct Case {
        unsigned id;
        unsigned current;
        char const* ran;
    };
    // Selecting id 3 (past the end) keeps 2 current, and id 0 selects nothing, so the trigger runs
    // no sequence.
    const Case cases[] = {{2, 2, "b"}, {3, 2, "b"} /* past the end: ignored */, {1, 1, "a"}, {0, 0, nullptr}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        g_calls.clear();
        dir.setCurSequenceTo(c.id);
        EXPECT_EQ(dir.getCurSequenceId(), c.current);
        dir.triggerInactivityCB();
        EXPECT_EQ(g_calls, c.ran ? std::vector<std::string>{c.ran} : std::vector<std::string>{});
    }
    dir.setCurSequenceTo(2);
    // Clearing removes the sequences but keeps the current id, and with nothing stored, triggering
    // runs nothing.
    dir.clearSequenceDir();
    EXPECT_FALSE(dir.isInited());
    EXPECT_EQ(dir.getCurSequenceId(), 2u);
    g_calls.clear();
    dir.triggerInactivityCB();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MinigamePageTest, ShortCutscenesSpeakOnlyTheSecondStepAndQueueEveryCallback)
{
    Page page(m_hub.get(), MinigamePage::PAGE_MAIN);
    ASSERT_NE(page.getSceneCharacter(), nullptr);
    EXPECT_EQ(page.getMinigameHub(), m_hub.get());
    static char const* const alternatives[] = {"alt"};
    static MinigameCutsceneData const steps[] = {
        {0, "one", nullptr, 0, 0, &noteStep, nullptr, game::ics::WAIT, 20},
        {1, nullptr, alternatives, 1, 2, &noteStep, nullptr, game::ics::WAIT, 20},
        {0, "three", nullptr, 0, 0, &noteStep, nullptr, game::ics::WAIT, 20},
    };
    // With full cutscenes off, only the step with alternatives (count 1, so "alt" is chosen)
    // queues a delay and a line, but every step queues its callback.
    m_player->setFullCutscene(false);
    page.playCutscene(steps, 3);
    // The second step's line (its delay, then the line) goes to the host, the only character of the menu.
    EXPECT_EQ(queued(), (std::vector<unsigned>{Seq::SEG_BEGIN, Seq::SEG_CALLBACK, Seq::SEG_DELAY,
                                               Seq::SEG_CHARACTER_DIALOG_STATE,
                                               Seq::SEG_CALLBACK, Seq::SEG_BEGIN, Seq::SEG_CALLBACK}));
    the.m_pCutscene->terminate();

    // With full cutscenes on, the line is queued as a plain dialog instead of a character dialog
    // state.
    m_player->setFullCutscene(true);
    page.playCutscene(steps, 0);
    EXPECT_EQ(queued(), (std::vector<unsigned>{Seq::SEG_BEGIN, Seq::SEG_DELAY, Seq::SEG_DIALOG, Seq::SEG_CALLBACK}));
    the.m_pCutscene->terminate();

    // Alternatives without a count give no line instead of a division by zero.
    static MinigameCutsceneData const uncounted = {1, nullptr, alternatives, 0, 0, nullptr, nullptr, game::ics::WAIT, 20};
    // A count of 0 for alternatives makes the step queue nothing, its line included.
    page.playCutscene(&uncounted, 1);
    EXPECT_TRUE(queued().empty());
}

TEST_F(MinigamePageTest, AnswersCountAndRecordOnlyOnAMainPage)
{
    Page main(m_hub.get(), MinigamePage::PAGE_MAIN);
    Page extra(m_hub.get(), MinigamePage::PAGE_EXTRA);
    game::MgAnswerSheetDescr& sheet = *m_hub->getAnswerSheet();

    // Only a main page counts the answer, so the extra page's correct sound leaves the totals at
    // one each.
    main.playCorrectAnswerSFX(game::SCENE_PRIORITY_QUEUE, game::ics::WAIT);
    main.playWrongAnswerSFX(game::SCENE_PRIORITY_NEW, game::ics::WAIT);
    extra.playCorrectAnswerSFX(game::SCENE_PRIORITY_QUEUE, game::ics::WAIT);
    EXPECT_EQ(sheet.getNumAnswerType(game::ANSWER_CORRECT), 1u);
    EXPECT_EQ(sheet.getNumAnswerType(game::ANSWER_WRONG), 1u);
    EXPECT_EQ(queued(), std::vector<unsigned>{Seq::SEG_BEGIN}) << "the sound itself never holds the queue";

    // Of the two responses for question 5 only one entry results, NO_QUESTION records nothing, and
    // the extra page records nothing.
    main.recordQuestionResponse(5, game::ANSWER_FIRST_TRY, game::ANSWER_CORRECT);
    main.recordQuestionResponse(5, game::ANSWER_LATER_TRY, game::ANSWER_WRONG);
    main.recordQuestionResponse(MinigamePage::NO_QUESTION, game::ANSWER_FIRST_TRY, game::ANSWER_CORRECT);
    extra.recordQuestionResponse(6, game::ANSWER_FIRST_TRY, game::ANSWER_CORRECT);
    ASSERT_EQ(sheet.getResponses().size(), 1u);
    EXPECT_EQ(sheet.getResponses()[0].questionId, 5u);
}

TEST_F(MinigamePageTest, AnIdlePlayerIsPromptedEveryFourHundredTwentyTicks)
{
    Page page(m_hub.get(), MinigamePage::PAGE_MAIN);
    char data[] = "idle";
    page.getInactivityDir().addTimeOutSequence(&note, data);
    // Each tick of Player::update adds to the inactive time; the page checks it only once, after
    // all the ticks.
    auto idle = [&](unsigned ticks) {
        for (unsigned i = 0; i < ticks; ++i) {
            m_player->update();
        }
        page.update();
    };
    idle(419);
    EXPECT_TRUE(g_calls.empty());
    idle(1);
    // Reaching 420 ticks resets the inactive time even when nothing was prompted, so each later
    // call needs another full 420 ticks.
    EXPECT_TRUE(g_calls.empty()) << "directory disabled, no prompt key";
    EXPECT_EQ(m_player->getInactiveTime(), 0u);
    page.getInactivityDir().setEnabled(true);
    idle(420);
    EXPECT_EQ(g_calls, std::vector<std::string>{"idle"});
    page.promptKey = "prompt";
    idle(420);
    // Once a prompt key is set, the prompt is queued as a dialog and the idle sequence does not
    // run again.
    EXPECT_EQ(queued(), (std::vector<unsigned>{Seq::SEG_DIALOG}));
    EXPECT_EQ(g_calls.size(), 1u) << "a prompt key wins over the idle sequence";
}

TEST_F(MinigamePageTest, BackEndsTheGameAndHintsAreTrackedByKindOfGame)
{
    // Event 32 of a curricular game is logged as achievement 33, event 31 of any other as 32.
    struct Case {
        game::MinigamesEnum::GameType game;
        unsigned logged;
        unsigned notLogged;
    } const cases[] = {
        {game::MinigamesEnum::RIBBON_ROUNDUP, 33, 32},
        {game::MinigamesEnum::DRESS_UP, 33, 32},
        {game::MinigamesEnum::BOW_DESIGNER, 32, 33},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.game);
        TestHub hub(c.game);
        Page page(&hub, MinigamePage::PAGE_INTRO);
        const long before = countUsageLines(gametest::achievementLine(c.logged));
        const long otherBefore = countUsageLines(gametest::achievementLine(c.notLogged));
        // A hint press counts on DOWN.
        button(page, dslib::ButtonState::DOWN, MinigamePage::BUTTON_HINT);
        EXPECT_EQ(countUsageLines(gametest::achievementLine(c.logged)), before + 1);
        EXPECT_EQ(countUsageLines(gametest::achievementLine(c.notLogged)), otherBefore);
    }
    Page page(m_hub.get(), MinigamePage::PAGE_INTRO);
    // Back acts on UP and ends the game with EXIT_BACK.
    button(page, dslib::ButtonState::UP, MinigamePage::BUTTON_BACK);
    EXPECT_EQ(m_hub->getExitResult(), game::MinigameMenuHub::EXIT_BACK);
}

TEST_F(MinigamePageTest, IntroAdvancesOnceOnANewTouchOutsideTheBackButton)
{
    // Builds a touch input event with current and previous touch state and coordinates, and sends
    // it to the intro.
    auto send = [](Intro& intro, bool touching, bool before, int x, int y, int lastX, int lastY) {
        dslib::InputEvent event;
        event.touching = touching;
        event.lastTouching = before;
        event.touchX = static_cast<uint16_t>(x);
        event.touchY = static_cast<uint16_t>(y);
        event.lastTouchX = static_cast<uint16_t>(lastX);
        event.lastTouchY = static_cast<uint16_t>(lastY);
        intro.handleInput(dslib::Event<dslib::InputEvent>{nullptr, &event, nullptr, false});
    };
    struct Case {
        char const* what;
        bool touching, before;
        int x, y, lastX, lastY;
        bool advances;
    } const cases[] = {
        {"a new touch", true, false, 100, 100, 0, 0, true},
        {"a new touch on the back button", true, false, 4, 4, 0, 0, false},
        {"a finger held from before", true, true, 100, 100, 100, 100, false},
        {"a press slid off the back button", true, true, 100, 100, 4, 4, false},
        {"a release", false, true, 0, 0, 100, 100, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Intro intro(m_hub.get());
        intro.setTouchAdvances(true);
        send(intro, c.touching, c.before, c.x, c.y, c.lastX, c.lastY);
        EXPECT_EQ(intro.hasAdvanced(), c.advances);
    }
    // The advancing case made the hub's next step, id 7, the pending menu.
    EXPECT_EQ(m_hub->getPendingMenuId(), 7u);

    Intro intro(m_hub.get());
    send(intro, true, false, 100, 100, 0, 0);
    EXPECT_FALSE(intro.hasAdvanced()) << "touch does not advance this intro";
    // The static callback advances even an intro that ignores touch, and a null pointer is
    // accepted without effect.
    game::MinigameIntroPage::triggerAdvanceToNextStepCB(&intro);
    game::MinigameIntroPage::triggerAdvanceToNextStepCB(nullptr);
    EXPECT_TRUE(intro.hasAdvanced());
}

TEST_F(MinigamePageTest, ResultConfirmEndsTheGameAsCompleted)
{
    Result result(m_hub.get());
    EXPECT_TRUE(result.isA(game::MinigameResultPage::ID));
    EXPECT_TRUE(result.isA(MinigamePage::ID));
    // Confirm on UP does nothing; only DOWN ends the game as completed.
    button(result, dslib::ButtonState::UP, MinigamePage::BUTTON_CONFIRM);
    EXPECT_EQ(m_hub->getExitResult(), game::MinigameMenuHub::EXIT_NONE);
    button(result, dslib::ButtonState::DOWN, MinigamePage::BUTTON_CONFIRM);
    EXPECT_EQ(m_hub->getExitResult(), game::MinigameMenuHub::EXIT_COMPLETED);
}

}  // namespace
