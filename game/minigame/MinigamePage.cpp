/*
 * Provides the behaviour shared by minigame pages. The constructor finds the owning minigame hub,
 * builds the optional scene character and, when cheats are on, places the debug buttons. Button
 * events reset the idle timer and play the shared sounds before reaching evalButtonPress, while
 * update drives the scene character and fires an idle prompt after enough idle time. Answer sounds
 * and responses feed the hub's answer sheet only on main pages, and playCutscene queues tables of
 * scripted steps on the global sequencer.
 */
#include "game/minigame/MinigamePage.h"

#include <cstdlib>

#include "Kelm/DebugMPI.h"
#include "dslib/scene/Object.h"
#include "dslib/sound/CarvSound.h"
#include "dslibi/dslibi.h"
#include "game/cutscenes/CutsceneCharacter.h"
#include "game/cutscenes/CutsceneSprite.h"
#include "game/minigame/MgAnswerSheetDescr.h"
#include "game/minigame/MinigameMenuHub.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

constexpr unsigned char kPageSFXVolume = 80;
constexpr uint32_t kDebugModule = 1024;
constexpr int kDebugButtonInset = 35;
constexpr achievements::TrackEventId kHintEvent = 31;
constexpr achievements::TrackEventId kCurricularHintEvent = 32;

// Converts whole pixels to the vector's units at 4096 per pixel: (3, 2) becomes (12288, 8192, 0).
dslib::basic_sVector<int> pixels(int x, int y)
{
    return dslib::basic_sVector<int>(dslib::basic_Vector<int>(x * 4096, y * 4096, 0));
}

}  // namespace

dslib::GenericMenuID const MinigamePage::ID = dslib::GenericMenu::getTypeIDByName("game::MinigamePage");

unsigned InactivityCSDir::addTimeOutSequence(void (*callback)(void*), void* data)
{
    // A null callback adds nothing and returns 0, the id meaning none.
    if (callback == nullptr) {
        return 0;
    }
    m_sequences.push_back(dslib::Ref<CutsceneCBInfo>(new CutsceneCBInfo{callback, data}));
    // The new sequence's id is the count after the push, which is its index plus 1: the third
    // sequence added gets id 3.
    return getNumSequences();
}

void InactivityCSDir::setCurSequenceTo(unsigned id)
{
    // Id 0 wraps the index past every sequence: none is current.
    if (id <= getNumSequences()) {
        // An id above the count is ignored and the current index stays; with two sequences, id 2
        // sets index 1 and id 3 changes nothing.
        m_curIndex = id - 1;
    }
}

void InactivityCSDir::triggerInactivityCB() const
{
    // With the index at its default 0, the first sequence added is current until another is
    // chosen; an index out of range or a disabled directory runs nothing.
    if (m_enabled && m_curIndex < m_sequences.size() && m_sequences[m_curIndex]) {
        m_sequences[m_curIndex]->executeCB();
    }
}

MinigamePage::MinigamePage(std::string const& menuName, dslib::BaseMenuHub* hub, unsigned menuId,
                           bool initSceneCharacter, PageType type)
    : RXPHubMenu(menuName, hub, menuId), m_pageType(type)
{
    // On any other hub the pointer stays null and the page still works, but back, answer counting
    // and response recording have no hub to reach.
    if (hub != nullptr && hub->isA(MinigameMenuHub::ID)) {
        m_pMinigameHub = static_cast<MinigameMenuHub*>(hub);
    } else {
        Carvossa::Kelm::CDebugMPI debug(kDebugModule);
        std::string const& hubName = hub != nullptr ? hub->getName()
                                                    : dslib::BaseMenuHub::getNameByTypeID(
                                                          dslib::BaseMenuHub::INVALID_MENU_HUB_ID);
        debug.DebugOut(0, "ERROR:  %s can't be cast to a %s!!\n", hubName.c_str(),
                       dslib::BaseMenuHub::getNameByTypeID(MinigameMenuHub::ID).c_str());
    }
    if (initSceneCharacter) {
        this->initSceneCharacter();
    }
    if (areCheatsEnabled()) {
        placeDebugButtons();
    }
}

MinigamePage::~MinigamePage()
{
    delete m_pSceneCharacter;
    m_inactivityDir.clearSequenceDir();
}

void MinigamePage::placeDebugButtons()
{
    struct Place {
        unsigned id;
        int x;
    };
    // Debug buttons go to the bottom edge: one at the left, one inset from the right and one at
    // the right edge.
    const Place places[] = {
        {1001, 0},
        {1002, g_backingScreenWidth - kDebugButtonInset},
        {1003, g_backingScreenWidth},
    };
    for (const Place& place : places) {
        dslib::Object* button = getObject(getButtonName(place.id));
        if (button == nullptr) {
            continue;
        }
        button->setVisible(true);
        // Clearing the relative flag makes the position absolute, in screen pixels converted by
        // pixels().
        button->setFlags(button->getFlags() & ~uint32_t(dslib::Object::FLAG_RELATIVE));
        button->setPosition(pixels(place.x, g_backingScreenHeight));
    }
}

bool MinigamePage::areCheatsEnabled()
{
    return Player::ms_areCheatsEnabled;
}

void MinigamePage::initSceneCharacter()
{
    // Tries speaker 1, then 2; the first whose sprite exists becomes the only scene character.
    for (unsigned speaker = 1; speaker <= 2 && m_pSceneCharacter == nullptr; ++speaker) {
        dslib::NewSpriteObject* sprite = CutsceneSprite(this, CHARACTER_OBJ_NAMES[speaker]).getSprite();
        if (sprite == nullptr) {
            continue;
        }
        m_pSceneCharacter = new cscharacter::CutsceneCharacter(sprite, CHARACTER_OBJ_NAMES[speaker], "IntroScale",
                                                               cscharacter::CutsceneCharacter::InitDelegate());
        // The talk state gets a first animation from the base path and two more named by suffix.
        m_pSceneCharacter->setStateAnim(cscharacter::CutsceneCharacter::STATE_TALK,
                                        m_pSceneCharacter->getAnimBasePath() + "_Talk1");
        m_pSceneCharacter->addAnimForState(cscharacter::CutsceneCharacter::STATE_TALK, "_Talk2");
        m_pSceneCharacter->addAnimForState(cscharacter::CutsceneCharacter::STATE_TALK, "_Talk3");
    }
}

void MinigamePage::receive(dslib::Event<dslib::ButtonEvent> const& event)
{
    resetInactivityCount();
    dslib::HubMenu::receive(event);
    if (event.data == nullptr) {
        return;
    }
    dslib::ButtonState::Type const state = event.data->state;
    unsigned const id = event.data->id;
    // Back acts on release and returns before evalButtonPress, so subclasses never see it; hint
    // and confirm act on press and still reach evalButtonPress.
    if (state == dslib::ButtonState::UP && id == BUTTON_BACK) {
        SoundUtil::playBackSFX();
        // The page does without a back button when its owner is not a minigame hub.
        if (m_pMinigameHub != nullptr) {
            m_pMinigameHub->exitMinigame(MinigameMenuHub::EXIT_BACK, OrletEvents::NO_EVENT);
        }
        return;
    }
    if (state == dslib::ButtonState::DOWN) {
        if (id == BUTTON_HINT) {
            SoundUtil::playHintSFX();
            trackGameHintAchievement();
        } else if (id == BUTTON_CONFIRM) {
            SoundUtil::playSelectSFX();
        }
    }
    evalButtonPress(state, id);
}

void MinigamePage::update()
{
    if (m_pSceneCharacter != nullptr) {
        m_pSceneCharacter->update();
    }
    Player* player = the.m_pPlayer;
    if (player == nullptr || player->getInactiveTime() < INACTIVITY_PROMPT_TICKS) {
        return;
    }
    // A prompt file name from the subclass wins over the idle sequence directory.
    if (char const* key = getInactivityPromptFileName()) {
        playInactivityPrompt(key, ics::WAIT, 20);
    } else if (m_inactivityDir.isEnabled()) {
        m_inactivityDir.triggerInactivityCB();
    }
    // Resetting after the prompt makes it repeat once per further idle period instead of on every
    // frame.
    player->resetInactiveTime();
}

void MinigamePage::handleInput(dslib::Event<dslib::InputEvent> const& event)
{
    // Only a touch resets idle time, but actOnInput sees every event.
    if (event.data != nullptr && event.data->touching) {
        resetInactivityCount();
    }
    actOnInput(event);
}

unsigned MinigamePage::getQuestionID(MGLoggingData const* table, unsigned rowCount,
                                     MinigamesEnum::GameType gameType) const
{
    Player const* player = the.m_pPlayer;
    if (table == nullptr || player == nullptr) {
        return NO_QUESTION;
    }
    unsigned const level = player->getMinigameLevel(gameType);
    unsigned const subLevel = player->getMinigameSubLevel(gameType);
    // The first row matching the player's level and sub-level wins: with the player at 2.1, a row
    // {2, 1, 57} gives 57; no match, no table or no player gives NO_QUESTION, which
    // recordQuestionResponse ignores.
    for (unsigned i = 0; i < rowCount; ++i) {
        if (table[i].level == level && table[i].subLevel == subLevel) {
            return table[i].questionId;
        }
    }
    return NO_QUESTION;
}

void MinigamePage::resetInactivityCount()
{
    if (the.m_pPlayer != nullptr) {
        the.m_pPlayer->resetInactiveTime();
    }
}

bool MinigamePage::isHintButtonTouchable()
{
    // A missing sequencer or sound system counts as quiet.
    bool const queueEmpty = the.m_pCutscene == nullptr || !the.m_pCutscene->isPlaying();
    bool const voSilent = the.m_pCarvSound == nullptr || !the.m_pCarvSound->isVOPlaying();
    return queueEmpty && voSilent;
}

void MinigamePage::playSFX(std::string const& name)
{
    dslib::CarvSound* sound = the.m_pCarvSound;
    if (sound == nullptr) {
        return;
    }
    // The page plays one effect at a time: a previous effect that is still playing is stopped
    // before the new one starts.
    if (m_sfxHandle != NO_SFX && sound->isSFXPlaying(m_sfxHandle)) {
        sound->stopSFX(m_sfxHandle);
    }
    m_sfxHandle = sound->playSFX((name + SFX_FILE_EXT).c_str(), kPageSFXVolume, true, false);
}

void MinigamePage::playAnswerSFX(ScenePriority priority, AnswerId answer)
{
    if (priority == SCENE_PRIORITY_NEW && the.m_pCutscene != nullptr) {
        the.m_pCutscene->begin();
    }
    // The effect never holds the queue, whatever the caller asked for.
    playSFX(answer == ANSWER_CORRECT ? CORRECT_ANSWER_SFX : WRONG_ANSWER_SFX);
    // Answer counts go to the sheet only from main pages, so intro, result and extra pages can
    // play the same sounds without changing them.
    if (m_pageType == PAGE_MAIN && m_pMinigameHub != nullptr) {
        m_pMinigameHub->getAnswerSheet()->incAnswerCount(answer);
    }
}

void MinigamePage::playCorrectAnswerSFX(ScenePriority priority, ics::WaitOrNot)
{
    playAnswerSFX(priority, ANSWER_CORRECT);
}

void MinigamePage::playWrongAnswerSFX(ScenePriority priority, ics::WaitOrNot)
{
    playAnswerSFX(priority, ANSWER_WRONG);
}

void MinigamePage::recordQuestionResponse(unsigned questionId, AnswerCategory category, AnswerId answer) const
{
    // Main pages only; a NO_QUESTION id from a failed table lookup is dropped.
    if (questionId == NO_QUESTION || m_pageType != PAGE_MAIN) {
        return;
    }
    if (the.m_pPlayer != nullptr) {
        the.m_pPlayer->logMinigameAnswer(questionId, answer);
    }
    if (category == ANSWER_FIRST_TRY && m_pMinigameHub != nullptr) {
        m_pMinigameHub->getAnswerSheet()->addResponse(QuestionResponse{questionId, answer});
    }
}

void MinigamePage::trackGameHintAchievement() const
{
    if (the.m_pAchievements == nullptr) {
        return;
    }
    bool const curricular = m_pMinigameHub != nullptr && isCurricularGame(m_pMinigameHub->getGameType());
    the.m_pAchievements->trackEvent(curricular ? kCurricularHintEvent : kHintEvent);
}

void MinigamePage::terminateCutscene()
{
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->terminate();
    }
    if (the.m_pCarvSound != nullptr) {
        the.m_pCarvSound->stopVO();
    }
    // A character cut off mid-line is returned to idle so it does not stay in its talk animation.
    if (m_pSceneCharacter != nullptr && m_pSceneCharacter->isInState(cscharacter::CutsceneCharacter::STATE_TALK)) {
        m_pSceneCharacter->forceState(cscharacter::CutsceneCharacter::STATE_IDLE);
    }
}

void MinigamePage::playInactivityPrompt(char const* key, ics::WaitOrNot wait, int delay)
{
    if (key != nullptr && the.m_pCutscene != nullptr) {
        the.m_pCutscene->dialog(key, wait, delay);
    }
}

void MinigamePage::playCSHelper(MinigameCutsceneData const* step, bool speak)
{
    ics::Cutscene* sequencer = the.m_pCutscene;
    if (step == nullptr || sequencer == nullptr) {
        return;
    }
    if (!step->continueCurrent) {
        sequencer->begin();
    }
    if (speak) {
        // voKey takes precedence; otherwise one alternative is drawn at random, so with 3
        // alternatives the index is 0, 1 or 2.
        char const* key = step->voKey;
        // A table that names alternatives without a count has no line rather than a division by zero.
        if (key == nullptr && step->voAlternatives != nullptr && step->numAlternatives > 0) {
            key = step->voAlternatives[std::rand() % step->numAlternatives];
        }
        if (key != nullptr) {
            // Narrator lines go straight to the sequencer; speakers 1 and 2 speak through the
            // scene character, starting in its talk-in state, and their lines are dropped when
            // there is no character.
            if (step->speaker == 0) {
                sequencer->dialog(key, step->wait, step->delay);
            } else if ((step->speaker == 1 || step->speaker == 2) && m_pSceneCharacter != nullptr) {
                m_pSceneCharacter->say(key, cscharacter::CutsceneCharacter::STATE_TALK_IN, step->wait, step->delay);
            }
        }
    }
    // The callback is queued even when speech is skipped, so a short cutscene still reaches its
    // scripted actions.
    if (step->callback != nullptr) {
        sequencer->callback(step->callback, this, step->untilDone);
    }
}

void MinigamePage::playCutscene(MinigameCutsceneData const* steps, unsigned count)
{
    if (steps == nullptr) {
        return;
    }
    // A count of 0 plays the one step at steps, with speech.
    if (count == 0) {
        playCSHelper(steps, true);
        return;
    }
    bool const full = the.m_pPlayer == nullptr || the.m_pPlayer->getFullCutscene();
    // When the player wants short cutscenes only one step speaks: the first of a single-step
    // table, otherwise the second. Example: 4 steps give speech to steps[1] alone, while all four
    // callbacks are still queued. No player counts as full.
    unsigned const speaking = count == 1 ? 0 : 1;
    for (unsigned i = 0; i < count; ++i) {
        playCSHelper(&steps[i], full || i == speaking);
    }
}

}  // namespace game
