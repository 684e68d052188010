// The player: keys and idle time, the home key, the run's switches, minigame levels and the learning
// records it writes to the platform's usage log.
#include "GameTestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <boost/make_shared.hpp>

#include "dslib/core/Utils.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/input/Input.h"
#include "dslib/scene/RootObject.h"
#include "dslib/sound/CarvSound.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/states/GenericMenuState.h"
#include "game/states/HomeState.h"
#include "platform/app/ZoApp.h"
#include "standin/HostBridge.h"

namespace gametest {
namespace {

using game::Player;

// Each test gets a fresh Player installed as the global player. The host's exit request and
// pushed-app records are cleared both before and after the test, so results from one test never
// reach the next.
class PlayerTest : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        // The static frame time is shared by all tests and some tests overwrite it, so it is saved
        // here and restored in TearDown.
        m_savedFrameTime = dslib::RootObject::ms_frameTime;
        m_player = std::make_unique<Player>();
        the.m_pPlayer = m_player.get();
        standin::HostBridge::clearExitRequest();
        standin::HostBridge::clearPushedApps();
    }

    void TearDown() override
    {
        // The global pointer is cleared before the Player is destroyed, so the global never refers
        // to a deleted Player. The base fixture is torn down last, the reverse of SetUp.
        the.m_pPlayer = nullptr;
        m_player.reset();
        dslib::RootObject::ms_frameTime = m_savedFrameTime;
        standin::HostBridge::clearExitRequest();
        standin::HostBridge::clearPushedApps();
        GameLoopFixture::TearDown();
    }

    // Hands one input event straight to the player's receive, bypassing the input manager.
    // lastKeys holds the keys down in the previous event. Passing keys equal to lastKeys models a
    // held key, and lastKeys of 0 models a fresh press.
    void send(uint16_t keys, uint16_t lastKeys = 0, bool touching = false, uint16_t x = 0, uint16_t y = 0)
    {
        dslib::InputEvent event;
        event.keys = keys;
        event.lastKeys = lastKeys;
        event.touching = touching;
        event.touchX = x;
        event.touchY = y;
        m_player->receive(dslib::Event<dslib::InputEvent>{nullptr, &event, nullptr, false});
    }

    // Counts every start of the named clip, so a clip started twice counts 2.
    long countStarted(const std::string& name) const
    {
        const std::vector<std::string> started = startedClips();
        return std::count(started.begin(), started.end(), name);
    }

    std::unique_ptr<Player> m_player;
    uint8_t m_savedFrameTime = 1;
};

// The hint counts only in the event where it newly went down, and never while the game is in a
// wipe-out or direct change. The d-pad cases show held keys still count. g_isPimlox chooses which
// bit set, tablet or handheld, the player reads.
TEST_F(PlayerTest, KeysCountInTheEventTheyWentDownAndNeverDuringAStateChange)
{
    startLoop(new game::GameImpl());
    struct Case {
        const char* what;
        uint16_t keys, lastKeys;
        uint32_t phase;
        bool tablet;
        bool hint, left, right;
    };
    const Case cases[] = {
        {"hint goes down", Player::KEY_HINT, 0, 0, false, true, false, false},
        {"hint held", Player::KEY_HINT, Player::KEY_HINT, 0, false, false, false, false},
        {"hint during a wipe", Player::KEY_HINT, 0, dslib::BaseGame::PHASE_WIPE_OUT, false, false, false, false},
        {"hint during a direct change", Player::KEY_HINT, 0, dslib::BaseGame::PHASE_DIRECT, false, false, false, false},
        {"handheld d-pad held", Player::KEY_LEFT | Player::KEY_RIGHT, Player::KEY_LEFT, 0, false, false, true, true},
        {"tablet bits on the handheld", Player::KEY_TABLET_LEFT | Player::KEY_TABLET_RIGHT, 0, 0, false, false,
         false, false},
        {"tablet d-pad", Player::KEY_TABLET_LEFT, 0, 0, true, false, true, false},
        {"handheld bits on the tablet", Player::KEY_RIGHT, 0, 0, true, false, false, false},
    };
    // g_isPimlox is a global, so it is restored after the loop.
    const bool savedTablet = g_isPimlox;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_isPimlox = c.tablet;
        send(c.keys, c.lastKeys);
        // The phase is set after the event arrives, yet the wipe and direct cases still read
        // false. The phase is therefore consulted when a query runs, not when the event is
        // received.
        m_game->m_phase = c.phase;
        EXPECT_EQ(m_player->isHintButtonTouched(), c.hint);
        EXPECT_EQ(m_player->isDPadLeftTouched(), c.left);
        EXPECT_EQ(m_player->isDPadRightTouched(), c.right);
        // Each case starts back in the idle phase, outside any state change.
        m_game->m_phase = dslib::BaseGame::PHASE_IDLE;
    }
    g_isPimlox = savedTablet;
}

TEST_F(PlayerTest, IdleTimeGrowsOnlyWhileNothingSpeaksAndNoStateChangeRuns)
{
    // The line is given a length of 1000 so it is still playing when the idle time is checked.
    clip("LINE.ogg", 1000);
    startLoop(new game::GameImpl());
    // The start-up state's direct change runs in the first frame.
    frame();
    // With a frame time of 2, each update adds 2, so two updates give 4.
    dslib::RootObject::ms_frameTime = 2;
    m_player->update();
    m_player->update();
    EXPECT_EQ(m_player->getInactiveTime(), 4u);

    // Neither an update during the settle phase nor one while a voice-over plays adds anything, so
    // the total stays at 4.
    m_game->m_phase = dslib::BaseGame::PHASE_SETTLE;
    m_player->update();
    m_game->m_phase = dslib::BaseGame::PHASE_IDLE;
    the.m_pCarvSound->queueVO("LINE.ogg", false);
    ASSERT_TRUE(the.m_pCarvSound->isVOPlaying());
    m_player->update();
    EXPECT_EQ(m_player->getInactiveTime(), 4u);
    // The line is stopped so the cases below start in silence.
    the.m_pCarvSound->stopVO();

    struct Case {
        const char* what;
        uint16_t keys;
        bool touching;
        bool resets;
    };
    // Keys are sent as both keys and lastKeys, so each case is a held key. A touch, the hint and
    // either d-pad key reset the idle time. A key bit with no use, or no input at all, leaves it
    // alone.
    const Case cases[] = {
        {"a touch", 0, true, true},
        {"the hint key held", Player::KEY_HINT, false, true},
        {"right held", Player::KEY_RIGHT, false, true},
        {"left held", Player::KEY_LEFT, false, true},
        {"a key of no use", 0x0004, false, false},
        {"nothing", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset, then one update adds 2 (the frame time is still 2). The event then either drops
        // the time to 0 or leaves it at 2.
        m_player->resetInactiveTime();
        m_player->update();
        send(c.keys, c.keys, c.touching);
        EXPECT_EQ(m_player->getInactiveTime(), c.resets ? 0u : 2u);
    }
}

TEST_F(PlayerTest, KeysWithoutAFunctionAnswerWithTheLimitSoundOnceTheLineHasEnded)
{
    // The 500-long line is still playing after the 10 frames below but has ended after the further
    // 30.
    clip("L_KROM_LimitSfx_6.ogg", 200);
    clip("QTA_QZ_0008.ogg", 500);
    startLoop(new game::GameImpl());
    // None of these key bits has a function for the player.
    const uint16_t keys[] = {0x0001, 0x0002, 0x0100, 0x0200};
    long answered = 0;
    for (uint16_t key : keys) {
        SCOPED_TRACE(key);
        // One fresh press starts both the limit effect and the line once each, and the line plays
        // as a voice-over.
        send(key);
        ++answered;
        EXPECT_EQ(countStarted("L_KROM_LimitSfx_6.ogg"), answered);
        EXPECT_EQ(countStarted("QTA_QZ_0008.ogg"), answered);
        EXPECT_TRUE(the.m_pCarvSound->isVOPlaying());
        // Held on, the key is not answered again while the line plays.
        send(key, key);
        frames(10);
        // The sound system is updated by hand so it notices the ended line before isVOPlaying is
        // read.
        the.m_pCarvSound->update();
        send(key, key);
        EXPECT_EQ(countStarted("L_KROM_LimitSfx_6.ogg"), answered);
        // Once it has ended, the held key is answered again.
        frames(30);
        the.m_pCarvSound->update();
        ASSERT_FALSE(the.m_pCarvSound->isVOPlaying());
        // Here keys equals lastKeys, yet the key is answered. The limit answer is therefore held
        // back by the playing line, not by whether the key is newly down.
        send(key, key);
        ++answered;
        EXPECT_EQ(countStarted("L_KROM_LimitSfx_6.ogg"), answered);
        // Stopping the line keeps the next key's case independent.
        the.m_pCarvSound->stopVO();
    }
}

TEST_F(PlayerTest, HomeKeyGoesToTheTitleMenuUnlessTheTitleMenuShows)
{
    clip("h_KROM_HomeSfx_6.ogg", 300);
    // The voice is long enough to still be playing when the home key is pressed in every case.
    clip("VOICE.ogg", 5000);
    startLoop(new game::GameImpl());
    frames(25);
    using Params = game::GenericMenuStateParameters;
    struct Case {
        const char* what;
        dslib::GameStateID state;
        boost::shared_ptr<dslib::GameStateParameters> parameters;
        bool requests;
    };
    // Only a GenericMenuState with parameters (0, 0, 0) counts as the title menu. Another kind,
    // (2, 0, 0), or a menu state with no parameters both lead to a request.
    const Case cases[] = {
        {"home room", game::HomeState::ID, nullptr, true},
        {"another menu kind", game::GenericMenuState::ID, boost::make_shared<Params>(2, 0, 0), true},
        {"menu state without parameters", game::GenericMenuState::ID, nullptr, true},
        {"title menu", game::GenericMenuState::ID, boost::make_shared<Params>(0, 0, 0), false},
    };
    long homeSounds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        change(c.state, c.parameters);
        ASSERT_EQ(m_game->getCurrentState()->getId(), c.state);
        the.m_pCarvSound->queueVO("VOICE.ogg", false);

        // Held from the event before, the key does nothing.
        send(Player::KEY_HOME, Player::KEY_HOME);
        EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
        // A fresh press is recorded as the game's pending change rather than run at once.
        send(Player::KEY_HOME);
        const dslib::BaseGame::GameStateInfo& pending = m_game->getPending();
        if (c.requests) {
            ++homeSounds;
            ASSERT_EQ(pending.id, game::GenericMenuState::ID);
            EXPECT_TRUE(pending.wipe);
            auto parameters = boost::dynamic_pointer_cast<Params>(pending.parameters);
            ASSERT_TRUE(parameters);
            // The request goes to the menu state with parameters (0, 0, 0), the same ones the
            // title-menu case uses.
            EXPECT_TRUE(*parameters == Params(0, 0, 0));
            // The voice queued before the press is still playing, so requesting the change does
            // not silence it.
            EXPECT_TRUE(the.m_pCarvSound->isVOPlaying());
            // Let the wiped change run to its end.
            frames(60);
            EXPECT_EQ(m_game->getPending().id, dslib::GameState::INVALID_GAMESTATE_ID);
            EXPECT_EQ(m_game->getCurrentState()->getId(), game::GenericMenuState::ID);
        } else {
            // The title shows: the home key starts the goodbye sequence instead, which first silences
            // the voice-over; nothing is requested.
            EXPECT_EQ(pending.id, dslib::GameState::INVALID_GAMESTATE_ID);
            EXPECT_FALSE(the.m_pCarvSound->isVOPlaying());
        }
        // The home effect is counted only in the cases that made a request. The title case starts
        // none.
        EXPECT_EQ(countStarted("h_KROM_HomeSfx_6.ogg"), homeSounds);
        EXPECT_FALSE(standin::HostBridge::exitRequested());
    }
}

TEST_F(PlayerTest, TheWaysOutOfTheTitleAndTheWorldTouch)
{
    // s_exitType is a global, so it is saved and restored. The callback accepts a null argument,
    // sets the exit type to 0 and asks the host to exit.
    const AppExitType savedExit = ZoApp::s_exitType;
    ZoApp::s_exitType = 1;
    Player::exitToDeviceAppMenuCB(nullptr);
    EXPECT_EQ(ZoApp::s_exitType, 0);
    EXPECT_TRUE(standin::HostBridge::exitRequested());
    ZoApp::s_exitType = savedExit;

    // The tutorial number is passed to the single pushed app as its text argument, so 7 becomes
    // "7".
    m_player->playBaseTutorial(7);
    const std::vector<standin::HostBridge::AppRequest> apps = standin::HostBridge::pushedApps();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].arguments, "7");

    // The touch in the world: the screen position plus the 2D camera's corner.
    send(0, 0, true, 10, 20);
    // With the fixture's camera the result is the screen position times 4096, so that camera's
    // corner adds nothing.
    dslib::basic_sVector<int> touch = m_player->getWorldTouchPos();
    EXPECT_EQ(touch.x, 10 * 4096);
    EXPECT_EQ(touch.y, 20 * 4096);
    dslib::Camera2D* const savedCamera = the.m_pCamera2D;
    dslib::Camera2D camera;
    // The expected values are computed from getTopLeft rather than from 300 and 40, since the
    // camera may place its corner differently. The check that x is non-zero makes sure an offset
    // is really applied.
    camera.setWorldSize(dslib::basic_sVector<int>(2048 * 4096, 1024 * 4096, 0));
    camera.setTopLeftPosition(dslib::basic_sVector<int>(300 * 4096, 40 * 4096, 0));
    the.m_pCamera2D = &camera;
    touch = m_player->getWorldTouchPos();
    EXPECT_EQ(touch.x, (10 + camera.getTopLeft().x / 4096) * 4096);
    EXPECT_EQ(touch.y, (20 + camera.getTopLeft().y / 4096) * 4096);
    EXPECT_NE(camera.getTopLeft().x, 0);
    // The pointer is restored before the local camera goes out of scope.
    the.m_pCamera2D = savedCamera;
}

TEST_F(PlayerTest, SwitchesOfTheRun)
{
    struct Case {
        const char* locale;
        bool developer;
    };
    // Settings are set before each Player is built. isEnGb holds only for "en-gb", and the static
    // cheat switch follows the developer setting once a Player is constructed. Each new Player
    // starts with auto level and full cutscenes on, and is subscribed to input with exactly one
    // sender.
    for (const Case& c : {Case{"en-gb", true}, Case{"en-us", false}, Case{"en-au", false}}) {
        SCOPED_TRACE(c.locale);
        m_settings.locale = c.locale;
        m_settings.developer = c.developer;
        standin::Settings::set(m_settings);
        Player player;
        EXPECT_EQ(player.isEnGb(), std::string(c.locale) == "en-gb");
        EXPECT_EQ(Player::ms_areCheatsEnabled, c.developer);
        EXPECT_TRUE(player.getAutoLevel());
        EXPECT_TRUE(player.getFullCutscene());
        EXPECT_TRUE(the.m_pInput->isSubscribed(&player));
        EXPECT_EQ(player.getSenders().size(), 1u);
    }
    // How-to-play flags are kept per game, so marking BB leaves RR and DU unmarked.
    EXPECT_FALSE(m_player->hasHTPPlayed(BB));
    m_player->setHTPPlayed(BB);
    EXPECT_TRUE(m_player->hasHTPPlayed(BB));
    EXPECT_FALSE(m_player->hasHTPPlayed(RR));
    EXPECT_FALSE(m_player->hasHTPPlayed(DU));
}

TEST_F(PlayerTest, EvaluationLevelsUpOrDownByTheCorrectAnswers)
{
    // startGame provides the save slot whose minigame records the cases write into directly.
    startGame();
    struct Case {
        const char* what;
        GameType game;
        unsigned level, subLevel, correct;
        unsigned expectedLevel, expectedSubLevel;
    };
    // In the dress-up case, falling below sublevel 1 moves to the previous level: level 2 sublevel
    // 1 becomes level 1 sublevel 3.
    const Case cases[] = {
        // Ribbon roundup at level 1: up at 16 correct answers, down below 11.
        {"exactly the level-up threshold", RR, 1, 2, 16, 1, 3},
        {"one short of it", RR, 1, 2, 15, 1, 2},
        {"exactly the stay threshold", RR, 1, 2, 11, 1, 2},
        {"one below the stay threshold", RR, 1, 2, 10, 1, 1},
        {"butterfly bows level 3", BB, 3, 2, 7, 3, 3},
        {"dress-up level 2 down", DU, 2, 1, 2, 1, 3},
        {"the bow designer is never evaluated", BD, 1, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slot().minigames[c.game].level = static_cast<uint8_t>(c.level);
        slot().minigames[c.game].subLevel = static_cast<uint8_t>(c.subLevel);
        slot().minigames[c.game].correctAnswers = static_cast<uint8_t>(c.correct);
        m_player->evaluateMinigameLevel(c.game);
        EXPECT_EQ(m_player->getMinigameLevel(c.game), c.expectedLevel);
        EXPECT_EQ(m_player->getMinigameSubLevel(c.game), c.expectedSubLevel);
    }
    // Forwarded level changes, and nothing for a type beyond the four minigames.
    m_player->levelUp(BD);
    EXPECT_EQ(m_player->getMinigameSubLevel(BD), 2u);
    m_player->levelDown(BD);
    EXPECT_EQ(m_player->getMinigameSubLevel(BD), 1u);
    // A byte snapshot of the whole slot shows that the three calls with NONE change nothing
    // anywhere, and the getters return 0 for it.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(&slot()),
                                      reinterpret_cast<uint8_t*>(&slot()) + sizeof(save::Slot));
    m_player->levelUp(NONE);
    m_player->levelDown(NONE);
    m_player->evaluateMinigameLevel(NONE);
    EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&slot()),
                                   reinterpret_cast<uint8_t*>(&slot()) + sizeof(save::Slot)),
              before);
    EXPECT_EQ(m_player->getMinigameLevel(NONE), 0u);
    EXPECT_EQ(m_player->getMinigameSubLevel(NONE), 0u);
}

TEST_F(PlayerTest, AnswersHintsAndMilestonesReachTheUsageLog)
{
    m_player->logHintRequest(5, "two plus two");
    // Records carrying kNoQuestionId are dropped, both hints and answers.
    m_player->logHintRequest(Player::kNoQuestionId, "not logged");
    m_player->logMinigameAnswer(7, game::ANSWER_CORRECT);
    m_player->logMinigameAnswer(8, game::ANSWER_WRONG);
    // Answer id 2 is logged as WrongAnswer too. Answer records carry empty answer and expected
    // fields.
    m_player->logMinigameAnswer(9, static_cast<game::AnswerId>(2));
    m_player->logMinigameAnswer(Player::kNoQuestionId, game::ANSWER_CORRECT);
    m_player->logMilestoneEvent(27, "M_TEST0001");
    // Repeating milestone 27 and giving milestone 28 an empty name each add no record, so the log
    // holds only 27 and 29.
    m_player->logMilestoneEvent(27, "M_TEST0001");
    m_player->logMilestoneEvent(28, "");
    m_player->logMilestoneEvent(29, "M_TEST0002");
    EXPECT_EQ(usageLog(), (std::vector<std::string>{
                              R"({"record":"HintRequest","questionId":5,"text":"two plus two"})",
                              R"({"record":"CorrectAnswer","questionId":7,"answer":"","expected":""})",
                              R"({"record":"WrongAnswer","questionId":8,"answer":"","expected":""})",
                              R"({"record":"WrongAnswer","questionId":9,"answer":"","expected":""})",
                              R"({"record":"AchievementEarned","achievementId":27})",
                              R"({"record":"AchievementEarned","achievementId":29})",
                          }));
    // The milestone names are stored in 1/milestones.json under the fixture's folder.
    std::ifstream in(m_folder.path() + "1/milestones.json");
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(stored.find("M_TEST0001"), std::string::npos) << stored;
    EXPECT_NE(stored.find("M_TEST0002"), std::string::npos) << stored;
}

}  // namespace
}  // namespace gametest
