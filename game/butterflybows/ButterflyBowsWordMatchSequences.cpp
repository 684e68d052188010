// The word match's spoken sequences, its cutscene callbacks and the stylus demonstration. Every
// sequence only appends steps to the global cutscene sequencer, which runs them while the page plays.
#include <cstdlib>

#include "dslib/effects/MoveEffect.h"
#include "dslib/effects/StagingEffects.h"
#include "game/butterflybows/ButterflyBow.h"
#include "game/butterflybows/ButterflyBowsWordMatch.h"
#include "game/cutscenes/Cutscene.h"
#include "game/shell/Globals.h"

namespace game {

namespace {

// Frame counts for the stylus demonstration in playDragAnswer: the wait comes first and is pushed
// only when a delay is asked for, and then the move runs from frame 0 to frame 60.
constexpr unsigned kDemonstrationWait = 120;
constexpr unsigned kDemonstrationFrames = 60;
// The number of calls to isHintFlashingDoneCB before the hint ends and the bow goes back to its
// default look.
constexpr uint32_t kHintFlashFrames = 120;

// playRandomOrletCAFeedback indexes this list with the mask 3, which reaches exactly these four
// entries, so changing the count means changing that mask.
const char* const POSSIBLE_IN_ROUND_ORLET_CA_FB[] = {
    "MG_GENERIC_ORLET_GOOD1", "MG_GENERIC_ORLET_GOOD2", "MG_GENERIC_ORLET_GOOD3", "MG_GENERIC_ORLET_GOOD4",
};
// Spoken instead of a random line when the answered question is the last one.
const char* const FINAL_CA_ORLET_FB = "MG_GENERIC_ORLET_GOOD5";

// The cutscene callbacks receive the page as the void pointer that queueCallback passed in as
// this, and this casts it back.
ButterflyBowsWordMatch* pageOf(void* page)
{
    return static_cast<ButterflyBowsWordMatch*>(page);
}

// Gives the word's audio file name without an extension, which is passed to the cutscene's dialog
// in place of a text key; WordSpeaker asks for the name with an extension instead.
std::string clipOf(std::string const& text)
{
    return getCurricularIconAudioFile(text, CURRICULAR_AUDIO_NO_EXTENSION);
}

}  // namespace

// The how-to-play script has six rows. Three spoken lines come first, then the delayed drag
// demonstration, one more line, and the reset, and every row waits. The count given to
// playCutscene must match the length of this table.
MinigameCutsceneData const ButterflyBowsWordMatch::s_csdHowToPlay[6] = {
    {1, "MG_BB_NARR_QUESTION2", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
    {1, "MG_BB_ORLET_TRY", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
    {1, "MG_BB_NARR_SOUNDOUT_BED", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
    {1, nullptr, nullptr, 0, 0, &ButterflyBowsWordMatch::playDragAnswerWithDelayCB, nullptr, ics::WAIT, 20},
    {1, "MG_BB_NARR_TUT2", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
    {1, nullptr, nullptr, 0, 0, &ButterflyBowsWordMatch::playResetAnswerCB, nullptr, ics::WAIT, 20},
};

MinigameCutsceneData const ButterflyBowsWordMatch::s_TutorialCA[2] = {
    {1, "MG_BB_ORLET_YIPPEE", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
    {1, "MG_BB_NA_HTP1", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
};

// Appends a step that calls callback with this page, together with until if one is given. The
// page's until functions return true once their step is over. Without a cutscene, nothing is
// queued and nothing is reported.
void ButterflyBowsWordMatch::queueCallback(void (*callback)(void*), bool (*until)(void*))
{
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->callback(callback, this, until);
    }
}

void ButterflyBowsWordMatch::queueLine(char const* key, int delay)
{
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->dialog(key, ics::WAIT, delay);
    }
}

// The steps are only queued here, so gameplay turns off when the sequencer reaches the first step,
// not when this method is called.
void ButterflyBowsWordMatch::playHTP()
{
    queueCallback(&disableGameplayCB);
    playCutscene(s_csdHowToPlay, 6);
    queueCallback(&enableGameplayCB);
}

// playQuestion queues its own disable and enable pair. Because of that, gameplay is already back
// on after the syllables and during the closing line, and the outer enable only repeats it.
void ButterflyBowsWordMatch::playLongQuestion()
{
    queueCallback(&disableGameplayCB);
    queueLine("MG_BB_NARR_QUESTION3", 20);
    playQuestion();
    queueLine("MG_BB_NARR_TUT1_ALT", 20);
    queueCallback(&enableGameplayCB);
}

void ButterflyBowsWordMatch::playQuestion()
{
    // When the answer index is past the choices, there is no current question, so nothing is
    // queued, not even the gameplay pair.
    if (m_answerIndex >= m_numChoices) {
        return;
    }
    queueCallback(&disableGameplayCB);
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->delay(60);
    }
    playSyllables(getCurQuestion());
    queueCallback(&enableGameplayCB);
}

// Queues the three sound chunks with no delay, so they are heard back to back. A null bow or a bow
// without a word queues nothing.
void ButterflyBowsWordMatch::playSyllables(ButterflyBow* bow)
{
    if (bow == nullptr || !bow->getWord()) {
        return;
    }
    bbgdefs::BBGWordInfo const& word = *bow->getWord();
    for (std::string const* chunk : {&word.soundChunk1, &word.soundChunk2, &word.soundChunk3}) {
        if (the.m_pCutscene != nullptr) {
            the.m_pCutscene->dialog(clipOf(*chunk), ics::WAIT, 0);
        }
    }
}

void ButterflyBowsWordMatch::playWord(ButterflyBow* bow)
{
    if (bow != nullptr && bow->getWord() && the.m_pCutscene != nullptr) {
        the.m_pCutscene->dialog(clipOf(bow->getWord()->word), ics::WAIT, 20);
    }
}

// The blink step holds the sequence until the current question's bow leaves the blinking state, or
// until there is no current question.
void ButterflyBowsWordMatch::playTryThis(bool withQuestion)
{
    queueLine("MG_GENERIC_TRYTHIS", 20);
    if (withQuestion) {
        queueCallback(&disableGameplayCB);
        playSyllables(getCurQuestion());
        queueCallback(&enableGameplayCB);
    }
    queueCallback(&blinkCurQuestionCB, &isCurQuestionFinishedBlinkingCB);
}

// The drag step only starts effects and then returns. Since the bow first waits kDemonstrationWait
// frames, the syllables are spoken while it waits and moves, and the 120-frame delay keeps the
// reset from running before the move ends.
void ButterflyBowsWordMatch::playShortHTP()
{
    queueCallback(&disableGameplayCB);
    queueLine("MG_BB_NARR_QUESTION2", 20);
    queueCallback(&playDragAnswerWithDelayCB);
    playSyllables(getCurQuestion());
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->delay(120);
    }
    queueCallback(&playResetAnswerCB);
    queueCallback(&enableGameplayCB);
}

// Here the drag has no wait, so the 60-frame delay covers the whole move before the bow is placed
// in the box.
void ButterflyBowsWordMatch::playAnswer()
{
    queueCallback(&playDragAnswerCB);
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->delay(60);
    }
    queueCallback(&placeAnswerInBoxCB);
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->delay(30);
    }
}

void ButterflyBowsWordMatch::playTutorialCAFeedback()
{
    playCutscene(s_TutorialCA, 2);
}

void ButterflyBowsWordMatch::playTutorialWAFeedback()
{
    queueLine("MG_BB_NARR_SOUNDOUT_BED", 20);
    queueLine("MG_BB_NARR_TUT2", 20);
}

// The whole word is spoken first, then the praise line.
void ButterflyBowsWordMatch::playCAFeedback()
{
    playWord(getCurQuestion());
    if (isLastQuestion()) {
        queueLine(FINAL_CA_ORLET_FB, 0);
    } else {
        playRandomOrletCAFeedback();
    }
}

void ButterflyBowsWordMatch::playRandomOrletCAFeedback()
{
    // The mask keeps the index between 0 and 3.
    queueLine(POSSIBLE_IN_ROUND_ORLET_CA_FB[std::rand() & 3], 0);
}

void ButterflyBowsWordMatch::playInactivityPrompt()
{
    queueLine("MG_BB_NARR_TUT1_ALT", 20);
}

void ButterflyBowsWordMatch::triggerNormalMatch()
{
    // The state is set before the check, so even a match with nothing to ask passes through
    // MATCH_NORMAL before exitStep.
    setState(MATCH_NORMAL);
    // No counted question to ask (none in the level, or no word left): on to the bonus round.
    if (!canAskQuestion()) {
        exitStep();
        return;
    }
    playLongQuestion();
}

// Moves the current bow and the stylus together toward the top middle of the box front. This is
// the demonstration that the drag callbacks start.
void ButterflyBowsWordMatch::playDragAnswer(bool withDelay)
{
    ButterflyBow* bow = getCurQuestion();
    if (bow == nullptr) {
        return;
    }
    bow->setState(ButterflyBow::STATE_HIGHLIGHTED, false);
    // Stops the bow's own flight before the move effect is pushed.
    bow->stopFlight();
    if (m_stylusSprite != nullptr) {
        m_stylusSprite->setPosition(bow->getAbsPosition());
        m_stylusSprite->setVisible(true);
    }
    // Without a box front, the target stays at the bow's own position.
    dslib::basic_uVector<int> target(bow->getAbsPosition());
    if (m_bowBoxFront != nullptr) {
        dslib::basic_sBox<int> const box = m_bowBoxFront->getAbsBoundingBox();
        constexpr int kWhole = ~0xFFF;
        // The mask drops the 12 fractional bits. For example, minX 0x10000 and maxX 0x31800 give a
        // middle of 0x20C00, which becomes 0x20000, and minY is cut the same way.
        target.set((box.minX + (box.maxX - box.minX) / 2) & kWhole, box.minY & kWhole, 0);
    }
    // Both objects get the same effects, so the stylus stays on the bow. A null stylus is skipped.
    for (dslib::Object* object : {static_cast<dslib::Object*>(bow), m_stylusSprite}) {
        if (object == nullptr) {
            continue;
        }
        if (withDelay) {
            object->pushEffect(new dslib::DelayEffect(kDemonstrationWait));
        }
        object->pushEffect(new dslib::MoveLinearEffect(target, true, 0, kDemonstrationFrames));
    }
}

// Puts the bow back with RESET_IN_PLACE and hides the stylus, which ends either drag
// demonstration.
void ButterflyBowsWordMatch::playResetAnswer()
{
    if (ButterflyBow* bow = getCurQuestion()) {
        bow->resetTouchable(ButterflyBowTouchable::RESET_IN_PLACE);
    }
    if (m_stylusSprite != nullptr) {
        m_stylusSprite->setVisible(false);
    }
}

bool ButterflyBowsWordMatch::isQuestionFinishedBlinking(ButterflyBow const* bow) const
{
    // A missing bow counts as finished, so a blink step waiting on it cannot hold the sequence
    // forever.
    return bow == nullptr || bow->getState() != ButterflyBow::STATE_BLINKING;
}

bool ButterflyBowsWordMatch::isQuestionPlaying(ButterflyBow const* bow) const
{
    // The question is playing only while the speaker is speaking and its word is the same object
    // as the bow's word, since the check compares pointers and not text.
    return bow != nullptr && m_speaker.isSpeaking() && m_speaker.getWord().get() == bow->getWord().get();
}

// Goes straight to the speaker instead of the sequencer. stateWord stops whatever is being said
// first.
void ButterflyBowsWordMatch::playQuestionHelper(ButterflyBow* bow, bbgdefs::SoundVersionId version)
{
    if (bow != nullptr) {
        m_speaker.stateWord(bow->getWord(), version);
    }
}

// Each callback below ignores a null page.
void ButterflyBowsWordMatch::disableGameplayCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->setGameplayEnabled(false);
    }
}

void ButterflyBowsWordMatch::enableGameplayCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->setGameplayEnabled(true);
    }
}

void ButterflyBowsWordMatch::blinkCurQuestionCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->blinkQuestion(pageOf(page)->getCurQuestion());
    }
}

bool ButterflyBowsWordMatch::isCurQuestionFinishedBlinkingCB(void* page)
{
    // A null page counts as done, so the step it guards ends.
    return page == nullptr || pageOf(page)->isQuestionFinishedBlinking(pageOf(page)->getCurQuestion());
}

void ButterflyBowsWordMatch::playDragAnswerCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->playDragAnswer(false);
    }
}

void ButterflyBowsWordMatch::playDragAnswerWithDelayCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->playDragAnswer(true);
    }
}

void ButterflyBowsWordMatch::playResetAnswerCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->playResetAnswer();
    }
}

// Ends the answer demonstration. The current bow is placed in the box and the stylus is hidden.
void ButterflyBowsWordMatch::placeAnswerInBoxCB(void* page)
{
    if (page == nullptr) {
        return;
    }
    ButterflyBowsWordMatch* self = pageOf(page);
    self->placeBowInBox(self->getCurQuestion());
    if (self->m_stylusSprite != nullptr) {
        self->m_stylusSprite->setVisible(false);
    }
}

void ButterflyBowsWordMatch::triggerNextQuestionCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->gotoNextQuestion();
    }
}

void ButterflyBowsWordMatch::triggerNormalMatchCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->triggerNormalMatch();
    }
}

void ButterflyBowsWordMatch::exitStepCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->exitStep();
    }
}

void ButterflyBowsWordMatch::playInactivityPromptCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->playInactivityPrompt();
    }
}

void ButterflyBowsWordMatch::highlightCurQuestionCB(void* page)
{
    if (page == nullptr) {
        return;
    }
    if (ButterflyBow* bow = pageOf(page)->getCurQuestion()) {
        bow->setState(ButterflyBow::STATE_HIGHLIGHTED, false);
    }
}

void ButterflyBowsWordMatch::unhighlightCurQuestionCB(void* page)
{
    if (page != nullptr) {
        pageOf(page)->setBowToDefault(pageOf(page)->getCurQuestion());
    }
}

// Counts one frame per call; done after 120, when the bow goes back to normal and the count starts
// again.
bool ButterflyBowsWordMatch::isHintFlashingDoneCB(void* page)
{
    if (page == nullptr) {
        return true;
    }
    ButterflyBowsWordMatch* self = pageOf(page);
    ButterflyBow* bow = self->getCurQuestion();
    if (bow == nullptr) {
        return true;
    }
    // The counter is incremented before the comparison. The first call makes it 1 and returns
    // false, and the 120th call reaches 120, resets the counter and returns true. An early return
    // above, for a null page or bow, leaves any partial count as it is.
    if (++self->m_hintFlashFrames < kHintFlashFrames) {
        return false;
    }
    self->m_hintFlashFrames = 0;
    self->setBowToDefault(bow);
    return true;
}

bool ButterflyBowsWordMatch::isCurQuestionFinishedPlayingCB(void* page)
{
    // A null page or a question that is not being spoken counts as finished.
    return page == nullptr || !pageOf(page)->isQuestionPlaying(pageOf(page)->getCurQuestion());
}

}  // namespace game
