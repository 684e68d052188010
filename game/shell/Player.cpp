#include "game/shell/Player.h"

#include "AppFramework.h"
#include "LogFile.h"
#include "QRX.h"
#include "SystemData.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/input/Input.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/RootObject.h"
#include "game/cutscenes/Cutscene.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/states/GenericMenuState.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"
#include "platform/app/ZoApp.h"

namespace game {

bool Player::ms_areCheatsEnabled = false;

namespace {

constexpr uint32_t kDebugModule = 1024;
constexpr Carvossa::Kelm::tDebugLevel kTutorialDebugLevel = 4;
// Holding either counts as activity.
constexpr uint16_t kActivityKeys = Player::KEY_HINT | Player::KEY_RIGHT | Player::KEY_LEFT;
constexpr unsigned kMinigameTypes = 4;

const char* const HOME_EXIT_VO = "h_KROM_HomeSfx_6";
const char* const LIMIT_SFX = "L_KROM_LimitSfx_6.ogg";
const char* const LIMIT_VO = "QTA_QZ_0008.ogg";
constexpr unsigned char kLimitVolume = 80;
// The platform's base tutorial, in its tutorial folder.
const char* const BASE_TUTORIAL_FILE = "BaseTutorial";

// No game loop counts as no change in progress.
bool isStateChangeRunning()
{
    return the.m_pGame != nullptr && the.m_pGame->m_phase != dslib::BaseGame::PHASE_IDLE;
}

bool isMinigameType(MinigamesEnum::GameType game)
{
    return game < kMinigameTypes;
}

}  // namespace

Player::Player() : m_debug(kDebugModule)
{
    ms_areCheatsEnabled = QRX::CSystem().AreCheatsEnabled();
    m_isEnGb = QRX::CSystem().GetLocale() == "en-gb";
    if (the.m_pInput != nullptr) {
        the.m_pInput->subscribeOnce(this);
    }
}

// The listener base unsubscribes from every sender.
Player::~Player() = default;

void Player::receive(dslib::Event<dslib::InputEvent> const& event)
{
    if (event.data == nullptr) {
        return;
    }
    m_lastEvent = *event.data;
    if (isHomeTouched()) {
        if (attemptTransToTitleMenu()) {
            return;
        }
        // The title menu shows: the home key leaves the title after the goodbye line.
        if (ics::Cutscene* cutscene = the.m_pCutscene) {
            cutscene->terminate();
            SoundUtil::stopVO();
            cutscene->begin();
            cutscene->dialog(HOME_EXIT_VO, ics::WAIT, 0);
            cutscene->callback(&Player::exitToDeviceAppMenuCB, nullptr, nullptr);
        }
        return;
    }
    if (m_lastEvent.touching || (m_lastEvent.keys & kActivityKeys) != 0) {
        m_inactiveTicks = 0;
    }
    // The held mask: a key kept down is answered again once the line has finished.
    if ((m_lastEvent.keys & KEYS_WITHOUT_FUNCTION) != 0 && !SoundUtil::isVOPlaying() &&
        (the.m_pCutscene == nullptr || !the.m_pCutscene->isPlaying())) {
        SoundUtil::playSFX(LIMIT_SFX, kLimitVolume, true, false);
        SoundUtil::queueVO(LIMIT_VO, false);
    }
}

void Player::update()
{
    if (!SoundUtil::isVOPlaying() && !isStateChangeRunning()) {
        m_inactiveTicks += dslib::RootObject::ms_frameTime;
    }
}

bool Player::isHintButtonTouched() const
{
    return (m_lastEvent.keys & KEY_HINT) != 0 && (m_lastEvent.lastKeys & KEY_HINT) == 0 && !isStateChangeRunning();
}

bool Player::isHomeTouched() const
{
    return (m_lastEvent.keys & KEY_HOME) != 0 && (m_lastEvent.lastKeys & KEY_HOME) == 0 && !isStateChangeRunning();
}

bool Player::isDPadLeftTouched() const
{
    return (m_lastEvent.keys & (g_isPimlox ? KEY_TABLET_LEFT : KEY_LEFT)) != 0;
}

bool Player::isDPadRightTouched() const
{
    return (m_lastEvent.keys & (g_isPimlox ? KEY_TABLET_RIGHT : KEY_RIGHT)) != 0;
}

dslib::basic_sVector<int> Player::getWorldTouchPos() const
{
    dslib::basic_sVector<int> position = m_lastEvent.getTouchPos();
    if (const dslib::Camera2D* camera = the.m_pCamera2D) {
        const dslib::basic_sVector<int>& topLeft = camera->getTopLeft();
        position.set(position.x + topLeft.x, position.y + topLeft.y, position.z + topLeft.z);
    }
    return position;
}

bool Player::hasHTPPlayed(MinigamesEnum::GameType game) const
{
    return game < 8 && (m_htpPlayedBits >> game & 1u) != 0;
}

void Player::setHTPPlayed(MinigamesEnum::GameType game)
{
    if (game < 8) {
        m_htpPlayedBits = static_cast<uint8_t>(m_htpPlayedBits | (1u << game));
    }
}

unsigned Player::getMinigameLevel(MinigamesEnum::GameType game) const
{
    return isMinigameType(game) && the.m_pSave != nullptr ? the.m_pSave->getMinigameLevel(game) : 0;
}

unsigned Player::getMinigameSubLevel(MinigamesEnum::GameType game) const
{
    return isMinigameType(game) && the.m_pSave != nullptr ? the.m_pSave->getMinigameSubLevel(game) : 0;
}

void Player::levelUp(MinigamesEnum::GameType game)
{
    if (isMinigameType(game) && the.m_pSave != nullptr) {
        the.m_pSave->levelUp(game);
    }
}

void Player::levelDown(MinigamesEnum::GameType game)
{
    if (isMinigameType(game) && the.m_pSave != nullptr) {
        the.m_pSave->levelDown(game);
    }
}

void Player::evaluateMinigameLevel(MinigamesEnum::GameType game)
{
    save::Save* save = the.m_pSave;
    if (!isCurricularGame(game) || save == nullptr) {
        return;
    }
    const unsigned correct = save->getNumCorrectAnswersFor(game);
    const unsigned level = save->getMinigameLevel(game);
    if (correct >= getNumCorrectAnswersToLevel(game, level)) {
        save->levelUp(game);
    } else if (correct < getNumCorrectAnswersToRemainAtLvl(game, level)) {
        save->levelDown(game);
    }
}

void Player::returnHome()
{
    ZoApp::setExitType(0);
    CAppManager::Instance()->PopApp();
}

void Player::exitToDeviceAppMenuCB(void*)
{
    if (the.m_pPlayer != nullptr) {
        the.m_pPlayer->returnHome();
    }
}

bool Player::attemptTransToTitleMenu()
{
    dslib::BaseGame* game = the.m_pGame;
    if (game == nullptr) {
        return false;
    }
    dslib::GameState* state = game->getCurrentState();
    if (state != nullptr && state->getId() == GenericMenuState::ID &&
        static_cast<GenericMenuState*>(state)->getMenuKind() == GenericMenuState::kTitleMenu) {
        return false;
    }
    SoundUtil::playHomeSFX();
    StateUtil::gotoMainMenu();
    return true;
}

void Player::logHintRequest(unsigned questionId, std::string const& text)
{
    if (questionId == kNoQuestionId) {
        return;
    }
    CAppManager::Instance()->GetLogFile()->Append(LogData::Velkarine::CHintRequest(questionId, text));
}

void Player::logMinigameAnswer(unsigned questionId, AnswerId answer)
{
    if (questionId == kNoQuestionId) {
        return;
    }
    CLogFile* log = CAppManager::Instance()->GetLogFile();
    if (answer == ANSWER_CORRECT) {
        log->Append(LogData::Velkarine::CCorrectAnswer(questionId, "", ""));
    } else {
        log->Append(LogData::Velkarine::CWrongAnswer(questionId, "", ""));
    }
}

void Player::logMilestoneEvent(unsigned achievementId, std::string const& skillCode) const
{
    if (skillCode.empty()) {
        return;
    }
    CMilestones* milestones = CMilestones::Instance();
    if (!milestones->GetMatch({Glib::ustring(skillCode)}).empty()) {
        return;
    }
    milestones->Add(skillCode);
    CLogFile::Instance()->Append(LogData::Velkarine::CAchievementEarned(static_cast<uint16_t>(achievementId)));
}

void Player::playBaseTutorial(unsigned tutorialId)
{
    const Glib::ustring path = CSystemData::Instance()->GetBaseTutorialPath() + BASE_TUTORIAL_FILE;
    const std::string argument = std::to_string(tutorialId);
    m_debug.DebugOut(kTutorialDebugLevel, "Player::playBaseTutorial: %s %s\n", path.c_str(), argument.c_str());
    CAppManager::Instance()->PushApp(path, argument);
}

}  // namespace game
