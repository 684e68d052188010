/*
 * Runs one minigame's hub. It passes input and per-frame updates to the current page when that
 * page is an RXPHubMenu, and owns the answer sheet its pages fill. It writes an activity-start
 * record to the usage log once the game phase is idle, and an activity-exit record when the hub is
 * destroyed. exitMinigame stores the exit result, reports streak goals from the sheet, counts and
 * evaluates a completed play, saves and picks the next state.
 */
#include "game/minigame/MinigameMenuHub.h"

#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "AppFramework.h"
#include "LogFile.h"
#include "dslib/core/Utils.h"
#include "dslib/resource/Strings.h"
#include "dslib/scene/BaseGame.h"
#include "game/minigame/MgAnswerSheetDescr.h"
#include "game/save/Save.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/shell/RXPHubMenu.h"
#include "game/states/DebugMenuState.h"
#include "game/states/MinigameState.h"
#include "game/util/StateUtil.h"

namespace game {

dslib::BaseMenuHubID const MinigameMenuHub::ID = dslib::BaseMenuHub::getTypeIDByName("MinigameMenuHub");

namespace {

// By game type.
const char* const MG_ACTIVITY_CODE_STRIDS[] = {
    "ACTIVITY_CODE_RIBBONROUNDUP",
    "ACTIVITY_CODE_BUTTERFLYBOW",
    "ACTIVITY_CODE_ORLETDRESSUP",
    "ACTIVITY_CODE_BOWDESIGNER",
};
// Equals GAME_TYPE_NONE, so a type is a valid index only when it is below this count.
constexpr unsigned kActivityCodeCount = sizeof(MG_ACTIVITY_CODE_STRIDS) / sizeof(MG_ACTIVITY_CODE_STRIDS[0]);

// The usage log stores activity codes as numbers; a text that is not one (the string file's
// placeholder for a missing entry) is logged as 0.
uint32_t activityCode(MinigamesEnum::GameType type)
{
    // A hub without a game type has no row in the table.
    if (type >= kActivityCodeCount || the.m_pStrings == nullptr) {
        return 0;
    }
    const std::string text =
        dslib::wstringToString(the.m_pStrings->get(MG_ACTIVITY_CODE_STRIDS[type], "GameStrings", -1));
    char* end = nullptr;
    // A base-10 parse that must use the whole text: "12" gives 12, while "12x" stops at 'x' and
    // gives 0.
    const unsigned long code = std::strtoul(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' ? static_cast<uint32_t>(code) : 0;
}

// The current state when it is the minigame state; otherwise the engine's type-mismatch hook runs.
MinigameState* currentMinigameState()
{
    dslib::BaseGame* game = the.m_pGame;
    if (game == nullptr) {
        return nullptr;
    }
    auto* state = dynamic_cast<MinigameState*>(game->getCurrentState());
    if (state == nullptr) {
        game->failOnGetGameStateAsTypeInvalid();
    }
    return state;
}

CLogFile* usageLog()
{
    return CAppManager::Instance()->GetLogFile();
}

}  // namespace

MinigameMenuHub::MinigameMenuHub() : m_pAnswerSheet(new MgAnswerSheetDescr()) {}

MinigameMenuHub::~MinigameMenuHub()
{
    // The exit record is written here, so it carries whatever m_exitResult holds at destruction,
    // EXIT_NONE if exitMinigame never ran.
    logActivityExit();
    delete m_pAnswerSheet;
    m_pAnswerSheet = nullptr;
}

void MinigameMenuHub::update()
{
    dslib::BaseMenuHub::update();
    dslib::BaseGame* game = the.m_pGame;
    // The start record waits for the wipe into the minigame to finish.
    if (game != nullptr && game->m_phase == dslib::BaseGame::PHASE_IDLE && !m_activityStartLogged) {
        logActivityStart();
        // Set after the first record so later idle frames write no more.
        m_activityStartLogged = true;
    }
}

void MinigameMenuHub::handleInput(dslib::Event<dslib::InputEvent> const& event)
{
    dslib::HubMenu* page = getCurMenu();
    // Pages that are not an RXPHubMenu get no input from the hub; hubUpdate applies the same rule
    // to updates.
    if (page != nullptr && page->isA(RXPHubMenu::ID)) {
        static_cast<RXPHubMenu*>(page)->handleInput(event);
    }
}

void MinigameMenuHub::hubUpdate()
{
    dslib::HubMenu* page = getCurMenu();
    if (page != nullptr && page->isA(RXPHubMenu::ID)) {
        static_cast<RXPHubMenu*>(page)->update();
    }
}

void MinigameMenuHub::logActivityStart()
{
    // Called only for its state check, so a start record written outside the minigame state
    // reaches the engine hook; the result is not used.
    currentMinigameState();
    unsigned level = 0;
    unsigned subLevel = 0;
    if (Player* player = the.m_pPlayer) {
        level = player->getMinigameLevel(m_gameType);
        subLevel = player->getMinigameSubLevel(m_gameType);
    }
    // Level and sub-level are joined with a dot: level 2, sub-level 3 gives "2.3"; without a
    // player the text is "0.0".
    const std::string levelText = dslib::num2string(static_cast<int>(level), 0) + "." +
                                  dslib::num2string(static_cast<int>(subLevel), 0);
    usageLog()->Append(LogData::Velkarine::CActivityStart(activityCode(m_gameType), "", levelText));
}

void MinigameMenuHub::logActivityExit()
{
    usageLog()->Append(LogData::Velkarine::CActivityExit(0, static_cast<uint8_t>(m_exitResult)));
}

void MinigameMenuHub::exitMinigame(unsigned result, OrletEvents::OrletEventsEnum event)
{
    // Stored before any branch so the exit record reflects it even on the debug-menu path.
    m_exitResult = result;
    const MinigameState* state = currentMinigameState();
    if (state != nullptr && state->getValue() == MinigameState::kFromDebugMenu) {
        the.m_pGame->setGameState(DebugMenuState::ID,
                                  boost::make_shared<DebugMenuStateParameters>(DebugMenuState::kMinigamesMenu), true);
        return;
    }
    // Streak goals see the sheet for every exit result, back included; only a completed play is
    // counted and evaluated.
    analyzeAnswerRecordForStreakGoals(this);
    save::Save* save = the.m_pSave;
    if (result == EXIT_COMPLETED) {
        evaluatePlaySession(this);
        if (save != nullptr) {
            save->incrementNumMinigamePlaythroughs(m_gameType);
        }
        if (the.m_pAchievements != nullptr) {
            the.m_pAchievements->updateMgPlaythroughGoals(m_gameType);
        }
    }
    if (save != nullptr) {
        save->saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    }
    // The bow designer goes to the story bow pickup on completion and home otherwise, ignoring the
    // event passed in.
    if (m_gameType == MinigamesEnum::BOW_DESIGNER) {
        if (result == EXIT_COMPLETED) {
            StateUtil::gotoStoryBowPickup();
        } else {
            StateUtil::gotoHome(OrletEvents::NO_EVENT);
        }
        return;
    }
    StateUtil::gotoHome(event);
}

void MinigameMenuHub::analyzeAnswerRecordForStreakGoals(MinigameMenuHub* hub)
{
    if (hub == nullptr || the.m_pAchievements == nullptr) {
        return;
    }
    the.m_pAchievements->updateMgQuestionStreakGoals(hub->m_gameType, &hub->m_pAnswerSheet->getResponses());
}

void MinigameMenuHub::evaluatePlaySession(MinigameMenuHub* hub)
{
    save::Save* save = the.m_pSave;
    if (hub == nullptr || save == nullptr) {
        return;
    }
    const MinigamesEnum::GameType type = hub->m_gameType;
    // Each response on the sheet counts as one question and each correct one as one correct
    // answer; the sheet holds first tries from main pages only.
    for (const QuestionResponse& response : hub->m_pAnswerSheet->getResponses()) {
        save->incrementNumQuestionsSinceLastEval(type, 1);
        if (response.answer == ANSWER_CORRECT) {
            save->incrementNumCorrectAnswersFor(type, 1);
        }
    }
    Player* player = the.m_pPlayer;
    // Without automatic levelling the counters keep growing across plays and no evaluation runs.
    if (player == nullptr || !player->getAutoLevel()) {
        return;
    }
    // Example: with a threshold of 10, 7 stored plus 4 from this play gives 11, so the level is
    // evaluated and both counters are reset. A threshold of 0, returned outside a curricular
    // game's levels 1..3, evaluates on every completed play.
    if (save->getNumQuestionsSinceLastEval(type) >=
        getNumQuestionsToAnswerBeforeEval(type, player->getMinigameLevel(type))) {
        player->evaluateMinigameLevel(type);
        save->resetNumQuestionsSinceLastEval(type);
        save->resetNumCorrectAnswersFor(type);
    }
}

}  // namespace game
