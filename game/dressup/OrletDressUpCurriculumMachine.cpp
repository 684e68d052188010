// The colour page's state machine "ODCuricular": each round's layout, the request, composition, the
// help after a wrong confirm or a hint, the how-to-play demonstration and the hand-over to the
// custom-outfit page.
#include <cstdlib>

#include "dslib/scene/BaseGame.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewButton.h"
#include "game/cutscenes/Cutscene.h"
#include "game/dressup/OrletDressUpCurriculum.h"
#include "game/dressup/OrletDressUpGame.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"

namespace game {

// The demonstration's made-up touch point in whole pixels. setUpDemonstration seeds it from the
// demonstrated row's worn sprite, and handleHTPIntro moves the x value right by kDemoStep on each
// call. It is a namespace-level variable, not a page member, so it keeps its last value between
// demonstrations.
int32_t s_HTP_INTRO_EXAMPLE_X = 0;
int32_t s_HTP_INTRO_EXAMPLE_Y = 0;

namespace {

using Machine = ssmachine::SimpleStateMachine;
using Self = OrletDressUpCurriculum;

// Passed to the sequencer's delay after each help line and after the how-to-play exit line, before
// the machine acts again.
constexpr int kHelpDelay = 60;
// Draw priority given to the stylus once it is moved onto the demonstrated row's worn sprite.
constexpr int kStylusPriority = 155;
// The demonstration's made-up touch moves this many pixels a frame.
constexpr int kDemoStep = 2;

// A missing sound or cutscene object counts as silent. Composition input, slot fill and the
// demonstration all hold while this is true.
bool isSomethingSpoken()
{
    return (the.m_pCarvSound != nullptr && the.m_pCarvSound->isVOPlaying()) ||
           (the.m_pCutscene != nullptr && the.m_pCutscene->isPlaying());
}

// Null entries are skipped and an empty list gives false. Slot fill uses this to wait until the
// problem row's sprites finish their effects.
bool anyEffects(std::vector<dslib::NewSpriteObject*> const& sprites)
{
    for (dslib::NewSpriteObject const* sprite : sprites) {
        if (sprite != nullptr && sprite->hasEffects()) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Wires the page's handlers into one machine: the allowed moves, each state's per-update
// operation, and the default next state once an operation returns SS_DONE. The decision handler
// may rewrite that default before the transition handler enters the state. A null page builds
// nothing.
void OrletDressUpCurriculum::initCurriculumStateMachine(OrletDressUpCurriculum* page)
{
    if (page == nullptr) {
        return;
    }
    using Op = ssmachine::StateOp;
    // Composition and the how-to-play wait may reach most states, because confirm, hint and
    // sequencer callbacks move the machine on from them; STATE_END leads nowhere.
    ssmachine::AllowedTransitionMap allowed{
        {STATE_NEW_ROUND, {STATE_HTP_INTRO, STATE_REQUEST}},
        {STATE_REQUEST, {STATE_COMPOSITION}},
        {STATE_COMPOSITION,
         {STATE_NEW_ROUND, STATE_REQUEST, STATE_SLOT_FILL, STATE_ANSWER_REVEAL, STATE_HTP_INTRO, STATE_RESULTS}},
        {STATE_SLOT_FILL, {STATE_REQUEST, STATE_RESULTS}},
        {STATE_ANSWER_REVEAL, {STATE_REQUEST, STATE_RESULTS}},
        {STATE_HTP_INTRO, {STATE_HTP_PLAYER}},
        {STATE_HTP_PLAYER, {STATE_NEW_ROUND, STATE_REQUEST}},
        {STATE_RESULTS, {STATE_END}},
        {STATE_HTP_WAIT,
         {STATE_NEW_ROUND, STATE_REQUEST, STATE_COMPOSITION, STATE_SLOT_FILL, STATE_ANSWER_REVEAL, STATE_HTP_INTRO,
          STATE_HTP_PLAYER, STATE_RESULTS}},
        {STATE_END, {}},
    };
    ssmachine::StateOpMap ops{
        {STATE_NEW_ROUND, Op(page, &Self::handleInactiveState)},
        {STATE_REQUEST, Op(page, &Self::handleRequestReading)},
        {STATE_COMPOSITION, Op(page, &Self::handleOutfitComposition)},
        {STATE_SLOT_FILL, Op(page, &Self::handleSlotFill)},
        {STATE_ANSWER_REVEAL, Op(page, &Self::handleAnswerReveal)},
        {STATE_HTP_INTRO, Op(page, &Self::handleHTPIntro)},
        {STATE_HTP_PLAYER, Op(page, &Self::handleHTPPlayer)},
        {STATE_RESULTS, Op(page, &Self::handleResultsAndExit)},
        {STATE_HTP_WAIT, Op(page, &Self::doNothing)},
        {STATE_END, Op(page, &Self::doNothing)},
    };
    // These defaults are only proposals. For example, HTP_WAIT's default of NEW_ROUND becomes
    // REQUEST after a help-started how-to-play. STATE_END has no entry.
    ssmachine::DefaultNextStateMap next{
        {STATE_NEW_ROUND, STATE_REQUEST},  {STATE_REQUEST, STATE_COMPOSITION},  {STATE_COMPOSITION, STATE_RESULTS},
        {STATE_SLOT_FILL, STATE_REQUEST},  {STATE_ANSWER_REVEAL, STATE_REQUEST}, {STATE_HTP_INTRO, STATE_HTP_PLAYER},
        {STATE_HTP_PLAYER, STATE_HTP_WAIT}, {STATE_RESULTS, STATE_END},          {STATE_HTP_WAIT, STATE_NEW_ROUND},
    };
    auto* machine = new Machine(allowed, ops, next, ssmachine::DecisionDelegate(page, &Self::stateTransDecisionHandler),
                                ssmachine::TransitionDelegate(page, &Self::stateTransitionHandler), STATE_NEW_ROUND);
    // Stored before the first state is entered: the transition handler sets its interruptible mark.
    page->m_machine = dslib::Ref<Machine>(machine);
    machine->m_name = "ODCuricular";
    // Entering NEW_ROUND runs the transition handler, which calls setUpNextRound.
    machine->setState(STATE_NEW_ROUND, ssmachine::ER_NORMAL);
}

// ---- decisions and transitions

bool OrletDressUpCurriculum::canSetProblemRowRight() const
{
    // True only while the sprites can scroll, m_problemRow lies in 0..ROW_COUNT-1, and that row's
    // answers include a required or allowed one. Any other row value gives false.
    if (!canScrollSprites() || m_problemRow < 0 || m_problemRow >= static_cast<int32_t>(ROW_COUNT)) {
        return false;
    }
    for (ColorAnswerId answer : m_rowAnswerIds[static_cast<unsigned>(m_problemRow)]) {
        if (answer == ANSWER_REQUIRED || answer == ANSWER_ALLOWED) {
            return true;
        }
    }
    return false;
}

// Turns the proposed next state into the state actually entered. Every decision first blocks
// input; only the composition and how-to-play-player paths lift the block again. Without a
// machine, the current and previous states read as kNoState.
unsigned OrletDressUpCurriculum::stateTransDecisionHandler(unsigned next)
{
    m_pageFlags |= PAGE_INPUT_BLOCKED;
    const unsigned current = m_machine ? m_machine->m_curState : Machine::kNoState;
    const unsigned previous = m_machine ? m_machine->m_prevState : Machine::kNoState;
    unsigned result = next;
    switch (next) {
    case STATE_NEW_ROUND:
        // Trace: a help-started how-to-play runs HTP_INTRO, then HTP_PLAYER, then HTP_WAIT. Its
        // default of NEW_ROUND arrives here with previous HTP_PLAYER and a pending mark set, so
        // the marks are cleared and the request repeats instead.
        if (current == STATE_HTP_WAIT) {
            result = STATE_NEW_ROUND;
            // A how-to-play that a hint or a wrong attempt started goes back to the request.
            if (previous == STATE_HTP_PLAYER && (m_roundFlags & (ROUND_HINT_PENDING | ROUND_WRONG_PENDING)) != 0) {
                m_roundFlags &= static_cast<uint8_t>(~(ROUND_HINT_PENDING | ROUND_WRONG_PENDING));
                result = STATE_REQUEST;
            }
        } else {
            // Leaving any other state, a new round starts only while the game is not over.
            result = isGameOver() ? STATE_RESULTS : STATE_NEW_ROUND;
        }
        break;
    case STATE_REQUEST:
        if (current == STATE_SLOT_FILL || current == STATE_ANSWER_REVEAL) {
            if (current == STATE_ANSWER_REVEAL && evaluateOutfit() == 0) {
                // The final help goes on while the outfit is wrong, as long as a row can be set right;
                // with none to set, the child is given the rows back rather than the help idling.
                result = canSetProblemRowRight() ? STATE_ANSWER_REVEAL
                         : isGameOver()           ? STATE_RESULTS
                                                  : STATE_COMPOSITION;
            } else {
                // Example: at 4 wrong attempts a new round starts; at 3 the request is read again.
                // After slot fill, PAGE_REEVALUATE makes the next composition check the outfit.
                result = isGameOver() ? STATE_RESULTS : m_wrongAttempts > 3 ? STATE_NEW_ROUND : STATE_REQUEST;
                if (current == STATE_SLOT_FILL) {
                    m_pageFlags |= PAGE_REEVALUATE;
                }
            }
        } else if (current == STATE_NEW_ROUND) {
            // On the first round the demonstration plays before any request while the how-to-play
            // is not yet recorded as played.
            result = hasHTPPlayed() ? STATE_REQUEST : STATE_HTP_INTRO;
        } else {
            result = STATE_REQUEST;
        }
        break;
    case STATE_SLOT_FILL:
    case STATE_ANSWER_REVEAL:
        // With no row to set right, the help is skipped and the child returns to composing, or
        // goes to results when the game is over.
        if (!canSetProblemRowRight()) {
            result = isGameOver() ? STATE_RESULTS : STATE_COMPOSITION;
        }
        break;
    case STATE_HTP_PLAYER:
        // The transition handler does not unblock input for this state, so it is done here to let
        // the child drag during the player's turn.
        queueLine(HTP_PLAYER_INTRO_SOUND_FILE);
        if (m_stylusSprite != nullptr) {
            m_stylusSprite->setVisible(false);
        }
        m_pageFlags &= static_cast<uint8_t>(~PAGE_INPUT_BLOCKED);
        result = STATE_HTP_PLAYER;
        break;
    case STATE_COMPOSITION:
    case STATE_HTP_INTRO:
    case STATE_RESULTS:
    case STATE_HTP_WAIT:
    case STATE_END:
        break;
    default:
        // An unknown proposal falls back to composition.
        result = STATE_COMPOSITION;
        break;
    }
    // The pending marks live through the help they start: slot fill, how-to-play and the wait after it.
    if ((m_roundFlags & (ROUND_HINT_PENDING | ROUND_WRONG_PENDING)) != 0 && result != STATE_SLOT_FILL &&
        result != STATE_HTP_INTRO && result != STATE_HTP_PLAYER && result != STATE_HTP_WAIT) {
        m_roundFlags &= static_cast<uint8_t>(~(ROUND_HINT_PENDING | ROUND_WRONG_PENDING));
    }
    return result;
}

// With no missing colour the row is set to its correct answer; otherwise only the missing colour
// is filled.
void OrletDressUpCurriculum::autoScrollProblemRow()
{
    if (m_missingColor == odgdefs::COLOR_NONE) {
        autoFillCorrectAnswer();
    } else {
        autoFillColorAnswer();
    }
}

ssmachine::TransResult OrletDressUpCurriculum::stateTransitionHandler(unsigned state)
{
    // Both buttons are reset to shown and disabled on every entry, so each state turns on only
    // what it needs.
    setButtonEnabled(m_confirmButton, odgdefs::BOOL_FALSE);
    setButtonVisible(m_confirmButton, odgdefs::BOOL_TRUE);
    setButtonEnabled(m_hintButton, odgdefs::BOOL_FALSE);
    setButtonVisible(m_hintButton, odgdefs::BOOL_TRUE);
    // The idle prompt points at the confirm button, so it runs only while the child composes.
    getInactivityDir().setEnabled(state == STATE_COMPOSITION && getInactivityDir().isInited());
    // The mark stays 1 only for composition and the how-to-play wait.
    uint32_t interruptible = 0;
    switch (state) {
    case STATE_NEW_ROUND:
        setUpNextRound(hasHTPPlayed() ? odgdefs::BOOL_TRUE : odgdefs::BOOL_FALSE);
        break;
    case STATE_REQUEST:
        m_requestSpeaker.startSpeaking();
        break;
    case STATE_COMPOSITION:
        m_pageFlags &= static_cast<uint8_t>(~PAGE_INPUT_BLOCKED);
        setButtonEnabled(m_hintButton, odgdefs::BOOL_TRUE);
        // The outfit is re-checked after slot fill, and confirm is enabled only when
        // evaluateOutfit returns 1. The problem row and missing colour are cleared so the next
        // help starts from nothing.
        if ((m_pageFlags & PAGE_REEVALUATE) != 0) {
            if (evaluateOutfit() == 1) {
                setButtonEnabled(m_confirmButton, odgdefs::BOOL_TRUE);
            }
            m_pageFlags &= static_cast<uint8_t>(~PAGE_REEVALUATE);
            m_problemRow = NO_PROBLEM_ROW;
            m_missingColor = odgdefs::COLOR_NONE;
        }
        initIdleSequenceDir();
        interruptible = 1;
        break;
    case STATE_SLOT_FILL:
        // More than three wrong attempts gives only the final line; otherwise the child hears the
        // fill line and is asked to try again.
        if (m_wrongAttempts > 3) {
            queueLine(FINAL_AUTO_FILL_AUDIO_MSG);
        } else {
            queueLine(AUTO_FILL_AUDIO_MSG);
            queueLine(TRY_AGAIN_AUDIO_PROMPT);
        }
        if (the.m_pCutscene != nullptr) {
            the.m_pCutscene->delay(kHelpDelay);
        }
        autoScrollProblemRow();
        break;
    case STATE_ANSWER_REVEAL:
        // The decision may re-enter the answer reveal while the outfit stays wrong, so this flag
        // keeps its line from repeating.
        if (!m_finalHintSpoken) {
            queueLine(FINAL_AUTO_FILL_AUDIO_MSG);
            m_finalHintSpoken = true;
        }
        if (the.m_pCutscene != nullptr) {
            the.m_pCutscene->delay(kHelpDelay);
        }
        autoScrollProblemRow();
        break;
    case STATE_HTP_INTRO:
        setUpDemonstration();
        break;
    case STATE_HTP_PLAYER:
        setButtonVisible(m_confirmButton, odgdefs::BOOL_FALSE);
        setButtonVisible(m_hintButton, odgdefs::BOOL_FALSE);
        // Cleared so handleHTPPlayer waits for a fresh successful drag.
        m_playerSucceeded = false;
        break;
    case STATE_RESULTS:
        break;
    case STATE_HTP_WAIT:
        interruptible = 1;
        break;
    default:
        // The mark is left as it was.
        return ssmachine::TR_FAILED;
    }
    if (m_machine) {
        m_machine->m_isInterruptible = interruptible;
    }
    return ssmachine::TR_OK;
}

// Hides the buttons and items, queues the two explanation lines, and picks a random row to
// demonstrate. The stylus is attached to that row's worn sprite. With no worn sprite it returns
// early, leaving the example point and the touched row as they were.
void OrletDressUpCurriculum::setUpDemonstration()
{
    setButtonVisible(m_confirmButton, odgdefs::BOOL_FALSE);
    setButtonVisible(m_hintButton, odgdefs::BOOL_FALSE);
    m_problemRow = NO_PROBLEM_ROW;
    m_hasTriggeredAutoScroll = false;
    queueLine(HTP_INTRO_SOUND_FILE);
    queueLine(HTP_EXPLAINATION_SOUND_FILE);
    revealItems(odgdefs::BOOL_FALSE);
    const unsigned row = static_cast<unsigned>(std::rand()) % ROW_COUNT;
    dslib::NewSpriteObject* worn = getSpriteForItemCat(row, DISPLAY_WORN);
    if (worn == nullptr) {
        return;
    }
    // Positions carry 12 fractional bits, so shifting by 12 gives whole pixels; for example,
    // 0x64000 becomes 100.
    s_HTP_INTRO_EXAMPLE_X = worn->getPosition().x >> 12;
    s_HTP_INTRO_EXAMPLE_Y = worn->getPosition().y >> 12;
    // The drag is measured from where the made-up touch starts, so the row visibly follows the hand
    // wherever the menu places it, and a real release in between cannot shorten the demonstration.
    m_htpStartX = s_HTP_INTRO_EXAMPLE_X;
    if (dslib::NewSpriteObject* stylus = m_stylusSprite) {
        stylus->showFrame(0);
        if (dslib::Object* parent = stylus->getParent()) {
            // Taking an owned object out of its parent would delete it: the flag is kept aside.
            const uint32_t owned = stylus->getFlags() & dslib::Object::FLAG_OWNED;
            stylus->lowerFlags(dslib::Object::FLAG_OWNED);
            parent->remove(stylus);
            stylus->raiseFlags(owned);
        }
        stylus->setPriority(kStylusPriority);
        // As a relative child sitting at its parent's origin, the stylus moves with the row as it
        // scrolls. Invalidating the world position makes it be recomputed under the new parent.
        stylus->raiseFlags(dslib::Object::FLAG_RELATIVE);
        worn->add(stylus);
        stylus->setPosition(dslib::basic_sVector<int>());
        stylus->invalidateWorldPosition();
        stylus->setVisible(true);
    }
    // These select the row that handleHTPIntro's made-up drag acts on.
    m_touchedSprite = worn;
    m_touchedRow = row;
}

// ---- state operations

ssmachine::StateStatusId OrletDressUpCurriculum::handleInactiveState()
{
    // Holds the round until there is no game or the game is idle.
    const dslib::BaseGame* game = the.m_pGame;
    return game == nullptr || game->m_phase == dslib::BaseGame::PHASE_IDLE ? ssmachine::SS_DONE
                                                                             : ssmachine::SS_RUNNING;
}

ssmachine::StateStatusId OrletDressUpCurriculum::handleRequestReading()
{
    m_requestSpeaker.update();
    if (m_requestSpeaker.isSpeaking()) {
        return ssmachine::SS_RUNNING;
    }
    // The items are shown only after the request has been read in full.
    revealItems(odgdefs::BOOL_TRUE);
    return ssmachine::SS_DONE;
}

ssmachine::StateStatusId OrletDressUpCurriculum::handleOutfitComposition()
{
    if (!isSomethingSpoken()) {
        updateScrollLogic(currentTouch());
    }
    // Composition never ends by itself: the confirm and hint handling move the machine on.
    return ssmachine::SS_RUNNING;
}

ssmachine::StateStatusId OrletDressUpCurriculum::handleSlotFill()
{
    // With no valid problem row there is nothing to wait for. Otherwise the state finishes once
    // speech stops and the row's effects end, and the help marks are cleared for the next
    // decision.
    if (m_problemRow < 0 || m_problemRow >= static_cast<int32_t>(ROW_COUNT)) {
        return ssmachine::SS_DONE;
    }
    if (isSomethingSpoken() || anyEffects(m_rowSprites[static_cast<unsigned>(m_problemRow)])) {
        return ssmachine::SS_RUNNING;
    }
    m_missingColor = odgdefs::COLOR_NONE;
    m_problemRow = NO_PROBLEM_ROW;
    return ssmachine::SS_DONE;
}

ssmachine::StateStatusId OrletDressUpCurriculum::handleAnswerReveal()
{
    // Uses the same wait as slot fill.
    return handleSlotFill();
}

ssmachine::StateStatusId OrletDressUpCurriculum::handleHTPIntro()
{
    if (isSomethingSpoken()) {
        return ssmachine::SS_RUNNING;
    }
    // Once the made-up drag has scrolled the row, the state waits until the sprites can scroll
    // again, which means the row has settled.
    if (m_hasTriggeredAutoScroll) {
        if (!canScrollSprites()) {
            return ssmachine::SS_RUNNING;
        }
        m_hasTriggeredAutoScroll = false;
        return ssmachine::SS_DONE;
    }
    // The touch x is the distance from the start, converted back to fixed point. For example,
    // after 10 calls it is 20 * 4096 = 81920.
    s_HTP_INTRO_EXAMPLE_X += kDemoStep;
    // Input is blocked: every call drags the row the demonstration holds.
    m_hasTriggeredAutoScroll = updateScrollLogic(
        dslib::basic_sVector<int>((s_HTP_INTRO_EXAMPLE_X - m_htpStartX) * 4096, s_HTP_INTRO_EXAMPLE_Y * 4096, 0));
    return ssmachine::SS_RUNNING;
}

ssmachine::StateStatusId OrletDressUpCurriculum::handleHTPPlayer()
{
    if (!m_playerSucceeded) {
        // The child may scroll while the line that hands over still plays.
        m_playerSucceeded = updateScrollLogic(currentTouch());
        return ssmachine::SS_RUNNING;
    }
    // The scroll must settle before the how-to-play is recorded. m_htpJustPlayed is set only the
    // first time it is recorded.
    if (!canScrollSprites()) {
        return ssmachine::SS_RUNNING;
    }
    m_playerSucceeded = false;
    if (Player* player = the.m_pPlayer) {
        if (!player->hasHTPPlayed(gameType())) {
            m_htpJustPlayed = true;
        }
        player->setHTPPlayed(gameType());
    }
    queueLine(HTP_PLAYER_EXIT_SOUND_FILE);
    // The sequencer delays, then calls exitHTPPlayerCB, which ends the wait state that follows
    // this one.
    if (ics::Cutscene* sequencer = the.m_pCutscene) {
        sequencer->delay(kHelpDelay);
        sequencer->callback(&Self::exitHTPPlayerCB, this, nullptr);
    }
    return ssmachine::SS_DONE;
}

ssmachine::StateStatusId OrletDressUpCurriculum::handleResultsAndExit()
{
    // Gives the hub the round count and the correct answers, then moves to the custom-outfit page.
    // Without a hub, neither happens.
    if (OrletDressUpGame* game = getDressUpHub()) {
        game->m_roundNumber = m_roundNumber;
        game->m_correctAnswers = m_correctAnswers;
        game->changeToMenu(OrletDressUpGame::PAGE_MAKE_OUTFIT);
    }
    return ssmachine::SS_DONE;
}

// ---- callbacks

void OrletDressUpCurriculum::triggerNextRoundCB(void* page)
{
    // The page comes back as void* from a callback; null is ignored.
    if (page != nullptr) {
        static_cast<Self*>(page)->setState(STATE_NEW_ROUND);
    }
}

void OrletDressUpCurriculum::triggerResultsEvalCB(void* page)
{
    if (page != nullptr) {
        static_cast<Self*>(page)->setState(STATE_RESULTS);
    }
}

void OrletDressUpCurriculum::exitHTPPlayerCB(void* page)
{
    auto* self = static_cast<Self*>(page);
    if (self != nullptr && self->m_machine) {
        // The local reference keeps the machine alive while exitCurState runs its transition, even
        // if the page's own reference changes during it.
        const dslib::Ref<Machine> machine = self->m_machine;
        machine->exitCurState(ssmachine::ER_NORMAL);
    }
}

}  // namespace game
