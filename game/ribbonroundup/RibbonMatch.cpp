/*
 * Drives one game of ribbon matching on a board of ribbon checkboxes. The constructor reads the
 * player's level and sub-level, fills the board with random types and picks the question kind. It
 * then starts the curriculum machine, whose transition handler queues each state's spoken sequence
 * and lets ribbons be touched only in PLAY. In PLAY, button presses build a two-ribbon selection
 * that is judged, logged and answered. A match or a shown answer converges the pair; when that
 * effect reports back, the board refills by column and the machine moves to the next question or
 * the outro. Sequences queue dialog lines, delays and static callbacks on the cutscene sequencer
 * with this page as their data, so their steps run later, in queue order.
 */
#include "game/ribbonroundup/RibbonMatch.h"

#include <algorithm>
#include <cstdlib>

#include "dslib/core/GlobalTable.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/effects/StagingEffects.h"
#include "dslib/input/Input.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewCheckbox.h"
#include "game/cutscenes/Cutscene.h"
#include "game/minigame/MinigameMenuHub.h"
#include "game/ribbonroundup/RibbonRoundupGame.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/SoundUtil.h"
#include "game/vfx/HighlightEffects.h"

namespace game {

// Looked up by the class name; getClassId and isA compare against it.
dslib::GenericMenuID const RibbonMatch::ID = dslib::GenericMenu::getTypeIDByName("game::RibbonMatch");

// Queued by playHTP as a one-entry sequence after the demonstration taps.
MinigameCutsceneData const RibbonMatch::s_csdHowToPlay = {
    1, "MG_RR_NA_YourTurn", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20,
};

MinigameCutsceneData const RibbonMatch::s_Outro[2] = {
    {1, "MG_RR_PEL_MscToMyEars", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
    {1, "MG_BD_PELLINE_COMPLETEWEAK", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
};

// playOutro queues this after s_Outro. The second entry carries no line, only exitStepCB, which
// leaves the minigame once the sequencer reaches it.
MinigameCutsceneData const RibbonMatch::s_Exit[2] = {
    {0, "SFX_GENERIC_FINALE", nullptr, 0, 0, nullptr, nullptr, ics::WAIT, 20},
    {0, nullptr, nullptr, 0, 0, &RibbonMatch::exitStepCB, nullptr, ics::WAIT, 20},
};

// playRandomCAFeedback indexes this with rand() % 6, so the array length and that modulus must
// change together.
char const* const RibbonMatch::s_CA_Feedback[6] = {
    "MG_RR_PEL_Hooray",         "MG_RR_TUT11",      "MG_BDS_PELLINE_COMPLETE2",
    "MG_PELLINE_DIDIT_2", "h_PEL_GreatJob_5", "MG_BDS_PELLINE_FEEDBACK3",
};

namespace {

constexpr unsigned char kSoundVolume = 80;
constexpr unsigned kLineDelay = 20;
// Every drop move of one refill uses this length and starts together, which lets dropRibbon watch
// a single move for the landing sound.
constexpr unsigned kDropFrames = 20;
constexpr unsigned kStylusFrames = 60;
constexpr int kPauseTicks = 20;
constexpr int kHighlightTicks = 60;
constexpr int kTapTicks = 120;
// The hint counter cycles 1, 2, 0, giving the question line, the try-these sequence and the
// how-to-play demonstration in turn.
constexpr unsigned kNumHints = 3;
constexpr unsigned kDebugButtons[] = {1001, 1002, 1003};

char const* const kHitSound = "SFX_MG_RR_HIT.ogg";
char const* const kWooshSound = "SFX_MG_RR_WOOSH.ogg";
char const* const kTickUpSound = "SFX_MG_COUNTER_TICK_UP.ogg";
char const* const kQuestionLine = "MG_RR_NA_QUEST";
char const* const kHintLine = "MG_RR_NA_HINT2";
char const* const kAnswerLine = "MG_RR_NA_WA4";
char const* const kTryAnotherLine = "MG_GENERIC_PELLINE_TRYANOTHER";
char const* const kHowToPlayLine = "MG_RR_NA_HTP1";

// Without a player both values are 0, which questionKindOf maps to QUESTION_NONE.
unsigned playerValue(bool subLevel)
{
    Player const* player = the.m_pPlayer;
    if (player == nullptr) {
        return 0;
    }
    return subLevel ? player->getMinigameSubLevel(MinigamesEnum::RIBBON_ROUNDUP)
                    : player->getMinigameLevel(MinigamesEnum::RIBBON_ROUNDUP);
}

// Examples: level 2, sub-level 7 gives QUESTION_LOWER_LETTERS; level 3, sub-level 6 gives
// QUESTION_COLORS_AND_PATTERNS. Every pair not listed, such as level 0 or level 4, gives
// QUESTION_NONE.
RibbonMatch::QuestionKind questionKindOf(unsigned level, unsigned subLevel)
{
    if (level == 1 && subLevel == 1) {
        return RibbonMatch::QUESTION_COLORS;
    }
    if (level == 1 && (subLevel == 2 || subLevel == 3)) {
        return RibbonMatch::QUESTION_PATTERNS;
    }
    if ((level == 1 && (subLevel == 4 || subLevel == 5)) || (level == 3 && subLevel == 6)) {
        return RibbonMatch::QUESTION_COLORS_AND_PATTERNS;
    }
    if (level == 2 && subLevel >= 1 && subLevel <= 5) {
        return RibbonMatch::QUESTION_UPPER_LETTERS;
    }
    if (level == 2 && subLevel >= 6 && subLevel <= 10) {
        return RibbonMatch::QUESTION_LOWER_LETTERS;
    }
    if (level == 3 && subLevel >= 1 && subLevel <= 5) {
        return RibbonMatch::QUESTION_BOTH_CASES;
    }
    return RibbonMatch::QUESTION_NONE;
}

// A missing object gives a default-constructed vector.
dslib::basic_sVector<int> positionOf(dslib::Object const* object)
{
    return object != nullptr ? object->getAbsPosition() : dslib::basic_sVector<int>();
}

// A step the sequencer runs on the page it was queued with; nothing for none.
template <class Page, void (Page::*Step)()>
void runStep(void* page)
{
    // The pointer is cast to RibbonMatch, the type call() queues. A member of the base page such
    // as clearSelectedRibbons is applied through that same pointer.
    if (page != nullptr) {
        (static_cast<RibbonMatch*>(page)->*Step)();
    }
}

}  // namespace

// m_typeSet is built from m_level and m_subLevel, which the header declares before it, so both are
// already set when it is constructed.
RibbonMatch::RibbonMatch(std::string const& menuName, RibbonRoundupGame* hub, unsigned menuId)
    : RibbonRoundupPage(menuName, hub, menuId),
      m_level(playerValue(false)),
      m_subLevel(playerValue(true)),
      m_typeSet(m_level, m_subLevel),
      m_fx(rrgdefs::FLYING_BOW_RSRC, positionOf(m_pCounter), MatchFxHandler::CONVERGE_ON_CENTRE,
           dslib::basic_uVector<int>(dslib::basic_Vector<int>(0, 0, 0)))
{
    m_pHighlightA = findObject<dslib::NewSpriteObject>("HighlightA");
    m_pHighlightB = findObject<dslib::NewSpriteObject>("HighlightB");
    m_pStylus = findObject<dslib::NewSpriteObject>(STYLUS_OBJECT_NAME);
    if (m_pStylus != nullptr) {
        // With its flags cleared the stylus does not play until tapSpool starts its animation.
        m_pStylus->setAnimationFlags(0);
    }
    // Each board place gets an independent random type for this level.
    for (dslib::Ref<RibbonData> const& ribbon : m_ribbons) {
        ribbon->setType(m_typeSet.getRandomType());
    }
    if (areCheatsEnabled()) {
        for (unsigned id : kDebugButtons) {
            if (dslib::Object* button = getObject(getButtonName(id))) {
                button->setVisible(false);
            }
        }
    }
    m_questionKind = questionKindOf(m_level, m_subLevel);
    // A level outside the table draws the level-1, sub-level-1 colours (the type set's fallback),
    // so the colour question is asked.
    if (m_questionKind == QUESTION_NONE) {
        m_questionKind = QUESTION_COLORS;
    }
    // Run last: entering the first state calls playQuestion, which reads m_questionKind, or
    // playHTP, which reads the board.
    initCurriculumStateMachine(this);
}

RibbonMatch::~RibbonMatch() = default;

// --- the machine -----------------------------------------------------------------------------------

void RibbonMatch::initCurriculumStateMachine(RibbonMatch* page)
{
    // A null page gets no machine; getCurrentState then reports kNoState.
    if (page == nullptr) {
        return;
    }
    using ssmachine::StateOp;
    // HOW_TO_PLAY, QUESTION and HINT report done once no voice or cutscene is playing. PLAY,
    // BETWEEN_QUESTIONS and OUTRO always report running, so they change only through setState.
    ssmachine::StateOpMap ops{
        {STATE_HOW_TO_PLAY, StateOp(page, &RibbonMatch::handleHTPIntro)},
        {STATE_QUESTION, StateOp(page, &RibbonMatch::handleQuestion)},
        {STATE_PLAY, StateOp(page, &RibbonMatch::handleGameplay)},
        {STATE_BETWEEN_QUESTIONS, StateOp(page, &RibbonMatch::doNothing)},
        {STATE_HINT, StateOp(page, &RibbonMatch::waitForCutscene)},
        {STATE_OUTRO, StateOp(page, &RibbonMatch::doNothing)},
    };
    // The targets setState may move to from each state; OUTRO has none, so it is final.
    ssmachine::AllowedTransitionMap allowed{
        {STATE_HOW_TO_PLAY, {STATE_QUESTION}},
        {STATE_QUESTION, {STATE_PLAY}},
        {STATE_PLAY, {STATE_BETWEEN_QUESTIONS, STATE_HINT, STATE_OUTRO}},
        {STATE_BETWEEN_QUESTIONS, {STATE_PLAY, STATE_OUTRO}},
        {STATE_HINT, {STATE_PLAY}},
        {STATE_OUTRO, {}},
    };
    // The state each listed state goes on to when its op reports done: for example, HOW_TO_PLAY,
    // then QUESTION, then PLAY. OUTRO has no entry.
    ssmachine::DefaultNextStateMap next{
        {STATE_HOW_TO_PLAY, STATE_QUESTION}, {STATE_QUESTION, STATE_PLAY}, {STATE_PLAY, STATE_BETWEEN_QUESTIONS},
        {STATE_BETWEEN_QUESTIONS, STATE_PLAY}, {STATE_HINT, STATE_PLAY},
    };
    auto* machine = new ssmachine::SimpleStateMachine(
        allowed, ops, next, ssmachine::DecisionDelegate(page, &RibbonMatch::stateTransDecisionHandler),
        ssmachine::TransitionDelegate(page, &RibbonMatch::stateTransitionHandler), STATE_PLAY);
    machine->m_name = "RRCurricular";
    // Held before the first state is entered: its entry actions ask the machine for its state.
    page->m_machine = dslib::Ref<ssmachine::SimpleStateMachine>(machine);
    save::Save const* save = the.m_pSave;
    const bool playedBefore = save != nullptr && save->getHasPlayed(MinigamesEnum::RIBBON_ROUNDUP);
    // A player who has played before skips the demonstration and goes straight to the question
    // line.
    machine->setState(playedBefore ? STATE_QUESTION : STATE_HOW_TO_PLAY, ssmachine::ER_NORMAL);
}

unsigned RibbonMatch::getCurrentState() const
{
    // m_machine stays empty until initCurriculumStateMachine stores it, so calls before that see
    // kNoState.
    return m_machine ? m_machine->m_curState : ssmachine::SimpleStateMachine::kNoState;
}

bool RibbonMatch::isGameplayActive() const
{
    return getCurrentState() == STATE_PLAY;
}

void RibbonMatch::setGameplayActive()
{
    // Does nothing outside BETWEEN_QUESTIONS, so the many queued activate steps may run in any
    // state without forcing PLAY.
    if (getCurrentState() == STATE_BETWEEN_QUESTIONS) {
        m_machine->setState(STATE_PLAY, ssmachine::ER_NORMAL);
    }
}

void RibbonMatch::setGameplayInactive()
{
    // Does nothing outside PLAY; handleRibbonMatch, popCAPair and queued steps may all call it in
    // turn.
    if (getCurrentState() == STATE_PLAY) {
        m_machine->setState(STATE_BETWEEN_QUESTIONS, ssmachine::ER_NORMAL);
    }
}

bool RibbonMatch::isPairSelected() const
{
    // Exactly two selected places; one selection waits for a second, and more than two never
    // counts as a pair.
    return m_selection.size() == 2;
}

bool RibbonMatch::isMatchSelected() const
{
    return isPairSelected() && m_ribbons[m_selection[0]]->getType().matches(m_ribbons[m_selection[1]]->getType());
}

bool RibbonMatch::isLastQuestion() const
{
    // m_questionNumber is set to 1 on entering QUESTION and raised by gotoNextQuestion, so the
    // tenth question is the last.
    return m_questionNumber == kQuestionsPerGame;
}

void RibbonMatch::gotoNextQuestion()
{
    ++m_questionNumber;
    // Per-question counters restart, so the next hint is again the question line, and the first
    // wrong pick is again a first try.
    m_hintCounter = 0;
    m_wrongTries = 0;
}

ssmachine::StateStatusId RibbonMatch::waitForCutscene()
{
    const bool voPlaying = the.m_pCarvSound != nullptr && the.m_pCarvSound->isVOPlaying();
    const bool queued = the.m_pCutscene != nullptr && the.m_pCutscene->isPlaying();
    // A missing sound system or cutscene counts as not playing.
    return voPlaying || queued ? ssmachine::SS_RUNNING : ssmachine::SS_DONE;
}

ssmachine::StateStatusId RibbonMatch::handleHTPIntro()
{
    return waitForCutscene();
}

ssmachine::StateStatusId RibbonMatch::handleQuestion()
{
    return waitForCutscene();
}

ssmachine::StateStatusId RibbonMatch::handleGameplay()
{
    return ssmachine::SS_RUNNING;
}

ssmachine::StateStatusId RibbonMatch::doNothing()
{
    return ssmachine::SS_RUNNING;
}

unsigned RibbonMatch::stateTransDecisionHandler(unsigned state)
{
    // Every requested state is taken unchanged.
    return state;
}

// Entry actions of each state. An unknown state fails before the interruptible flag or the
// touchability is changed.
ssmachine::TransResult RibbonMatch::stateTransitionHandler(unsigned state)
{
    switch (state) {
    case STATE_HOW_TO_PLAY:
        playHTP();
        break;
    case STATE_QUESTION:
        // Only set here; later questions advance through gotoNextQuestion.
        m_questionNumber = 1;
        playQuestion();
        break;
    case STATE_PLAY:
    case STATE_BETWEEN_QUESTIONS:
        break;
    case STATE_HINT:
        playHint();
        break;
    case STATE_OUTRO:
        playOutro();
        break;
    default:
        return ssmachine::TR_FAILED;
    }
    const bool interruptible = state == STATE_PLAY || state == STATE_BETWEEN_QUESTIONS || state == STATE_HINT;
    m_machine->m_isInterruptible = interruptible ? 1 : 0;
    // Ribbons are touchable only in PLAY, so taps during spoken sequences and pauses reach no
    // ribbon.
    setRibbonsTouchable(state == STATE_PLAY);
    return ssmachine::TR_OK;
}

// --- frame and buttons -----------------------------------------------------------------------------

void RibbonMatch::update()
{
    // The base page updates first, then the machine, so a state change made here is seen by the
    // next frame's machine update.
    RibbonRoundupPage::update();
    if (m_machine) {
        m_machine->update();
    }
    Player* player = the.m_pPlayer;
    const bool inputOn = the.m_pInput != nullptr && the.m_pInput->isEnabled(dslib::ALL_SOURCES, dslib::ALL);
    if (player != nullptr && player->isHintButtonTouched() && inputOn && isHintButtonTouchable()) {
        SoundUtil::playHintSFX();
        trackGameHintAchievement();
        // Taken only during play.
        if (m_machine) {
            m_machine->setState(STATE_HINT, ssmachine::ER_NORMAL);
        }
    }
}

void RibbonMatch::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state == dslib::ButtonState::DOWN) {
        // Any press, even outside play, clears a highlight left by a try-these sequence without
        // the hide step.
        hideHighlights();
        if (!isGameplayActive()) {
            return;
        }
        if (id == kHintButton) {
            // The page base has played the hint sound and tracked the badge already.
            if (isHintButtonTouchable()) {
                m_machine->setState(STATE_HINT, ssmachine::ER_NORMAL);
            }
            return;
        }
        // Only ribbon ids below kNumRibbons are judged; any other id is ignored.
        if (id >= kNumRibbons) {
            return;
        }
        // A running spoken sequence is cut off as soon as the player picks a ribbon.
        terminateCutscene();
        selectRibbon(id);
        SoundUtil::playSelectSFX();
        if (!isPairSelected()) {
            return;
        }
        AnswerCategory category;
        AnswerId answer;
        if (isMatchSelected()) {
            // A match with no wrong pair before it counts as a first try.
            category = m_wrongTries == 0 ? ANSWER_FIRST_TRY : ANSWER_LATER_TRY;
            handleCorrectAnswer();
            answer = ANSWER_CORRECT;
        } else {
            ++m_wrongTries;
            // The count is raised first, so the first wrong pair is a first try. Example: wrong,
            // wrong, right logs FIRST_TRY/WRONG, LATER_TRY/WRONG, LATER_TRY/CORRECT.
            category = m_wrongTries == 1 ? ANSWER_FIRST_TRY : ANSWER_LATER_TRY;
            handleWrongAnswer();
            answer = ANSWER_WRONG;
        }
        recordQuestionResponse(questionId(), category, answer);
    } else if (state == dslib::ButtonState::UP && id < kNumRibbons) {
        // Releasing a ribbon's button removes it from the selection.
        unselectRibbon(id);
    }
}

// --- answers ---------------------------------------------------------------------------------------

unsigned RibbonMatch::questionId() const
{
    return getQuestionID(rrgdefs::s_LOGGING_QUESTION_IDS, rrgdefs::kNumLoggingQuestionIds,
                         MinigamesEnum::RIBBON_ROUNDUP);
}

void RibbonMatch::handleCorrectAnswer()
{
    playCorrectAnswerSFX(SCENE_PRIORITY_QUEUE, ics::DONT_WAIT);
    rrgdefs::RibbonType const& first = m_ribbons[m_selection[0]]->getType();
    // The letter is read from the first ribbon only, since a match implies both show the same
    // thing.
    if (first.isLetter()) {
        announceLetter(first.letter);
    }
    handleRibbonMatch();
    // Praise is spoken only on even questions: 2, 4, 6, 8 and 10.
    if (m_questionNumber % 2 == 0) {
        playRandomCAFeedback();
    }
}

void RibbonMatch::handleWrongAnswer()
{
    playWrongAnswerSFX(SCENE_PRIORITY_QUEUE, ics::DONT_WAIT);
    // Help escalates per question: 1 pauses and repeats the question; 2 shows a matching pair
    // briefly; 3 shows one and leaves the highlights; 4 and beyond show the answer and pop it.
    switch (m_wrongTries) {
    case 1:
        playWA1Feedback();
        break;
    case 2:
        playTryThese(true);
        break;
    case 3:
        playTryThese(false);
        break;
    default:
        playAnswer();
        break;
    }
}

void RibbonMatch::handleRibbonMatch()
{
    ++m_matchCount;
    // Leaving PLAY both blocks further picks and marks the state that the converge-finished
    // handler checks before advancing.
    setGameplayInactive();
    std::vector<dslib::NewCheckbox*> boxes;
    for (uint32_t index : m_selection) {
        boxes.push_back(m_ribbons[index]->getCheckBox());
    }
    m_fx.convergeMatch(boxes, MatchFxHandler::BOW_FLYING);
    // Kept for the converge-finished handler, which refills the places this pair held.
    m_shownPair = dslib::Ref<RibbonDataPair>(new RibbonDataPair{m_ribbons[m_selection[0]], m_ribbons[m_selection[1]]});
}

void RibbonMatch::receive(MatchFxHandler::ConvergeEventFinished const&)
{
    // With no shown pair, a repeated or unrelated converge event is ignored.
    if (!m_shownPair) {
        return;
    }
    std::vector<unsigned> indices;
    for (RibbonData const* ribbon : {m_shownPair->first.get(), m_shownPair->second.get()}) {
        if (ribbon != nullptr && ribbon->getCheckBox() != nullptr) {
            indices.push_back(ribbon->getCheckBox()->getId());
        }
    }
    // Lower ribbons copy from above: in one column the upper place must be refilled first.
    std::sort(indices.begin(), indices.end());
    playSound(kWooshSound);
    for (unsigned index : indices) {
        if (index >= kNumRibbons) {
            continue;
        }
        if (dslib::NewCheckbox* box = m_ribbons[index]->getCheckBox()) {
            box->setVisible(true);
        }
        // Walks from the matched place up its column: each place copies the one above it before
        // that one is itself replaced, and the top place draws a new type.
        for (int n = static_cast<int>(index); n >= 0; n -= kRowLength) {
            dropRibbon(static_cast<unsigned>(n));
        }
    }
    clearSelectedRibbons();
    // Cleared so a second finish event returns early.
    m_shownPair = dslib::Ref<RibbonDataPair>();
    // Reached after a player match or a popped answer, both of which leave PLAY. After question 10
    // the outro follows; otherwise the next question starts in PLAY. Outside BETWEEN_QUESTIONS, as
    // in the demonstration, the board refills but the question does not change.
    if (getCurrentState() == STATE_BETWEEN_QUESTIONS) {
        if (isLastQuestion()) {
            m_machine->setState(STATE_OUTRO, ssmachine::ER_NORMAL);
        } else {
            gotoNextQuestion();
            setGameplayActive();
        }
    }
}

void RibbonMatch::dropRibbon(unsigned index)
{
    if (index >= kNumRibbons) {
        return;
    }
    RibbonData& ribbon = *m_ribbons[index];
    dslib::NewCheckbox* box = ribbon.getCheckBox();
    if (index >= kRowLength) {
        // A lower place takes the type of the place above and starts from that place's home, so it
        // appears to fall one row.
        ribbon.setType(m_ribbons[index - kRowLength]->getType());
        if (box != nullptr) {
            box->setPosition(m_homePositions[index - kRowLength]);
        }
    } else {
        ribbon.setType(m_typeSet.getRandomType());
        if (box != nullptr) {
            // One box height above its place, in whole pixels.
            dslib::basic_sVector<int> const& home = m_homePositions[index];
            dslib::basic_sBox<int> const& bounds = box->getBoundingBox();
            // Example: minY 3 px and maxY 19 px give a height of 16. A home y of 40 px then starts
            // the ribbon at 24 px, and x keeps its whole-pixel part.
            const int height = (bounds.maxY >> 12) - (bounds.minY >> 12);
            box->setPosition(dslib::basic_sVector<int>(
                dslib::basic_Vector<int>((home.x >> 12) * 4096, ((home.y >> 12) - height) * 4096, 0)));
            if (box->isChecked()) {
                // Unchecked so a fresh ribbon never arrives selected.
                box->setChecked(false, true);
            }
        }
    }
    if (box == nullptr) {
        return;
    }
    // Every moved box slides to its own home position over kDropFrames frames.
    auto* move = new dslib::MoveLinearEffect(dslib::basic_uVector<int>(m_homePositions[index]), true, 0, kDropFrames);
    box->pushEffect(move);
    // Every move of a refill starts together and lasts as long: one of them stands for all.
    if (m_pWatchedDrop == nullptr) {
        move->subscribe(this);
        // Stored only for the identity test in the finish handler.
        m_pWatchedDrop = move;
    }
}

void RibbonMatch::receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event)
{
    // Only the one watched move counts; other effects finishing are ignored.
    if (event.data == nullptr || event.data->effect != m_pWatchedDrop || m_pWatchedDrop == nullptr) {
        return;
    }
    // Cleared so the next refill watches a fresh move and the hit sound plays once per refill.
    m_pWatchedDrop = nullptr;
    playSound(kHitSound);
}

void RibbonMatch::receive(FlyingObject::FlyingObjectFinishEvent const&)
{
    playSound(kTickUpSound);
    confettiBurstEffect(m_pCounter);
    tutorialHighlightEffect(m_pCounter);
    refreshMatchCountLabel();
}

void RibbonMatch::logHintRequest()
{
    if (the.m_pPlayer != nullptr) {
        // The hint is logged under the current question's logging id, with empty text.
        the.m_pPlayer->logHintRequest(questionId(), "");
    }
}

void RibbonMatch::playSound(char const* name)
{
    SoundUtil::playSFX(name, kSoundVolume, true, false);
}

// --- scripted sequences ----------------------------------------------------------------------------

void RibbonMatch::line(char const* key) const
{
    if (the.m_pCutscene != nullptr) {
        // Each line waits, with kLineDelay as its delay. Without a cutscene nothing is queued.
        the.m_pCutscene->dialog(key, ics::WAIT, kLineDelay);
    }
}

void RibbonMatch::call(void (*step)(void*))
{
    if (the.m_pCutscene != nullptr) {
        // This page is the callback's data; runStep casts it back to RibbonMatch.
        the.m_pCutscene->callback(step, this, nullptr);
    }
}

void RibbonMatch::wait(int ticks) const
{
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->delay(ticks);
    }
}

void RibbonMatch::pick()
{
    m_shownPair = getMatchingPair();
}

void RibbonMatch::announceShownLetter()
{
    if (m_shownPair && m_shownPair->first->getType().isLetter()) {
        announceLetter(m_shownPair->first->getType().letter);
    }
}

void RibbonMatch::playQuestion()
{
    // QUESTION_NONE and anything beyond it speak no question.
    if (m_questionKind >= QUESTION_NONE) {
        return;
    }
    // Example: QUESTION_COLORS (0) speaks "MG_RR_NA_QUEST1", and QUESTION_BOTH_CASES (5) speaks
    // "MG_RR_NA_QUEST6".
    line((kQuestionLine + std::to_string(m_questionKind + 1)).c_str());
}

void RibbonMatch::playWA1Feedback()
{
    // Play pauses for the wait, so taps during it are ignored. The wrong pair is then cleared
    // before play resumes and the question is repeated.
    call(&setGameplayInactiveCB);
    wait(kPauseTicks);
    call(&clearSelectedRibbonsCB);
    call(&setGameplayActiveCB);
    playQuestion();
}

void RibbonMatch::playTryThese(bool hideAfterwards)
{
    pick();
    call(&setGameplayInactiveCB);
    wait(kPauseTicks);
    call(&highlightCAPairCB);
    call(&setGameplayActiveCB);
    // Play is active while the hint line plays, but inactive while the letter is announced.
    line(kHintLine);
    call(&setGameplayInactiveCB);
    announceShownLetter();
    call(&setGameplayActiveCB);
    // Without the hide step the highlights stay until the next button press hides them.
    if (hideAfterwards) {
        wait(kHighlightTicks);
        call(&hideHighlightsCB);
    }
}

// The popped pair is refilled and the game advances like a match, without raising m_matchCount.
void RibbonMatch::playAnswer()
{
    pick();
    call(&setGameplayInactiveCB);
    wait(kPauseTicks);
    call(&highlightCAPairCB);
    line(kAnswerLine);
    call(&popCAPairCB);
    announceShownLetter();
    // After the last question the outro follows, so the invitation to try another is skipped.
    if (!isLastQuestion()) {
        line(kTryAnotherLine);
    }
}

// Demonstrates one match: highlights a matching pair, taps each ribbon with the stylus kTapTicks
// apart, then pops the pair before the how-to-play cutscene.
void RibbonMatch::playHTP()
{
    pick();
    line(kHowToPlayLine);
    call(&highlightCAPairCB);
    call(&tapCA1CB);
    wait(kTapTicks);
    call(&tapCA2CB);
    wait(kTapTicks);
    call(&popCAPairCB);
    playCutscene(&s_csdHowToPlay, 1);
}

void RibbonMatch::playHint()
{
    logHintRequest();
    // Counts 1, 2, 0, 1, ... within a question; gotoNextQuestion restarts it at 0.
    m_hintCounter = (m_hintCounter + 1) % kNumHints;
    switch (m_hintCounter) {
    case 1:
        playQuestion();
        break;
    case 2:
        playTryThese(true);
        break;
    default:
        playHTP();
        break;
    }
}

void RibbonMatch::playOutro()
{
    // Both sequences are queued at once; the exit callback comes last.
    playCutscene(s_Outro, 2);
    playCutscene(s_Exit, 2);
}

void RibbonMatch::playRandomCAFeedback()
{
    line(s_CA_Feedback[static_cast<unsigned>(std::rand()) % 6]);
}

void RibbonMatch::announceLetter(char letter)
{
    std::string key = "LETTER_";
    const bool enGb = the.m_pPlayer != nullptr && the.m_pPlayer->isEnGb();
    // Only an en-GB player hears "ZED" for z or Z.
    if (enGb && (letter == 'z' || letter == 'Z')) {
        key += "ZED";
    } else {
        // Lower-case letters are upper-cased, so 'q' gives "LETTER_Q"; any other character is
        // appended as it is.
        key += letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->dialog(key, ics::WAIT, 0);
    }
}

void RibbonMatch::announceLetter(char letter, rrgdefs::LetterCase)
{
    // The letter case is ignored; both cases speak the same line.
    announceLetter(letter);
}

// --- steps -----------------------------------------------------------------------------------------

void RibbonMatch::hideHighlights()
{
    for (dslib::NewSpriteObject* highlight : {m_pHighlightA, m_pHighlightB}) {
        if (highlight != nullptr) {
            highlight->setVisible(false);
        }
    }
}

void RibbonMatch::placeHighlight(dslib::NewSpriteObject* highlight, dslib::Ref<RibbonData> const& ribbon)
{
    if (highlight == nullptr || !ribbon || ribbon->getCheckBox() == nullptr) {
        return;
    }
    // Placed at the ribbon's absolute position, since the highlight may have a different parent.
    highlight->setPosition(ribbon->getCheckBox()->getAbsPosition());
    highlight->setVisible(true);
    highlight->playAnim(true, false);
}

void RibbonMatch::highlightCAPair()
{
    if (!m_shownPair) {
        return;
    }
    placeHighlight(m_pHighlightA, m_shownPair->first);
    placeHighlight(m_pHighlightB, m_shownPair->second);
    // Any selection is cleared while the pair is shown.
    clearSelectedRibbons();
}

void RibbonMatch::tapSpool(dslib::NewCheckbox* ribbon)
{
    if (ribbon == nullptr) {
        return;
    }
    // Selects the ribbon as a player tap would, without judging the pair.
    selectRibbon(ribbon->getId());
    if (m_pStylus == nullptr) {
        return;
    }
    m_pStylus->setPosition(ribbon->getAbsPosition());
    m_pStylus->setVisible(true);
    m_pStylus->playAnim(false, false);
    m_pStylus->pushEffect(new dslib::DelayEffect(kStylusFrames));
    // The delay is pushed before the hide, so the stylus vanishes kStylusFrames after the tap.
    m_pStylus->pushEffect(new dslib::VisibleEffect(false));
}

void RibbonMatch::tapCA1()
{
    if (m_shownPair) {
        tapSpool(m_shownPair->first->getCheckBox());
    }
}

void RibbonMatch::tapCA2()
{
    if (m_shownPair) {
        tapSpool(m_shownPair->second->getCheckBox());
    }
}

void RibbonMatch::popCAPair()
{
    if (!m_shownPair) {
        return;
    }
    hideHighlights();
    clearSelectedRibbons();
    // Leaving PLAY here makes the converge-finished handler move on to the next question.
    setGameplayInactive();
    std::vector<dslib::NewCheckbox*> boxes = {m_shownPair->first->getCheckBox(), m_shownPair->second->getCheckBox()};
    // The finish event of this convergence goes to the receive handler, which refills the pair's
    // places.
    m_fx.convergeMatch(boxes, MatchFxHandler::BOW_FLOURISH);
}

void RibbonMatch::exitStep()
{
    if (MinigameMenuHub* hub = getMinigameHub()) {
        hub->exitMinigame(MinigameMenuHub::EXIT_COMPLETED, OrletEvents::FROM_RIBBON_ROUNDUP);
    }
}

void RibbonMatch::hideHighlightsCB(void* page)
{
    // Static wrappers with the plain function shape that call() queues; each forwards the page
    // pointer to runStep.
    runStep<RibbonMatch, &RibbonMatch::hideHighlights>(page);
}

void RibbonMatch::exitStepCB(void* page)
{
    runStep<RibbonMatch, &RibbonMatch::exitStep>(page);
}

void RibbonMatch::setGameplayInactiveCB(void* page)
{
    runStep<RibbonMatch, &RibbonMatch::setGameplayInactive>(page);
}

void RibbonMatch::setGameplayActiveCB(void* page)
{
    runStep<RibbonMatch, &RibbonMatch::setGameplayActive>(page);
}

void RibbonMatch::clearSelectedRibbonsCB(void* page)
{
    // clearSelectedRibbons belongs to the base page, but it is applied through the RibbonMatch
    // pointer that call() queued.
    runStep<RibbonRoundupPage, &RibbonRoundupPage::clearSelectedRibbons>(page);
}

void RibbonMatch::highlightCAPairCB(void* page)
{
    runStep<RibbonMatch, &RibbonMatch::highlightCAPair>(page);
}

void RibbonMatch::tapCA1CB(void* page)
{
    runStep<RibbonMatch, &RibbonMatch::tapCA1>(page);
}

void RibbonMatch::tapCA2CB(void* page)
{
    runStep<RibbonMatch, &RibbonMatch::tapCA2>(page);
}

void RibbonMatch::popCAPairCB(void* page)
{
    runStep<RibbonMatch, &RibbonMatch::popCAPair>(page);
}

}  // namespace game
