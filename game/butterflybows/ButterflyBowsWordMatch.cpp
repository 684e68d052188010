/*
 * Runs the word-match page, using the words, answered words and level descriptor that the hub's
 * loadNormalRoundData fills before this page is built. The constructor sizes the bows per question
 * and lays out the first question through initField. It then starts the tutorial or the normal
 * spoken question. A touch picks up a bow, dragging moves it, and release over the box front is
 * judged right or wrong. The queued cutscene callbacks then move on to the next question or to
 * exitStep, which switches the hub to the bonus round.
 */
#include "game/butterflybows/ButterflyBowsWordMatch.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dslib/effects/MoveEffect.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/NewSpriteObject.h"
#include "game/butterflybows/ButterflyBow.h"
#include "game/butterflybows/ButterflyBowsGame.h"
#include "game/cutscenes/Cutscene.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

// Draw priorities: a picked bow's PICKED_PRIORITY of 16 falls between the box back (5) and the box
// front (20), and the stylus (21) sits above the front.
constexpr int kBackBoxPriority = 5;
constexpr int kBowBoxPriority = 20;
constexpr int kStylusPriority = 21;
// 125 pixels, on the scale at which BOW_SPEED's 3072 is three quarters of a pixel.
constexpr int kPlacedDrop = 125 * 4096;
constexpr unsigned kPlaceFrames = 60;

using WordRef = dslib::Ref<bbgdefs::BBGWordInfo>;

// For example, a prefix "x" with n = 3 gives "x3".
std::string numbered(const char* prefix, unsigned n)
{
    return prefix + std::to_string(n);
}

}  // namespace

dslib::GenericMenuID const ButterflyBowsWordMatch::ID = dslib::GenericMenu::getTypeIDByName("ButterflyBowsWordMatch");

ButterflyBowsWordMatch::ButterflyBowsWordMatch(ButterflyBowsGame* hub, unsigned menuId)
    : MinigamePage("ButterflyBows_WordMatch", hub, menuId, true, PAGE_MAIN), m_hub(hub)
{
    m_hintButton = getObject("buttonHint");
    m_bowBoxFront = getObject("BowBox_Front");
    m_stylusSprite = getObject("stylusSprite");
    m_boxHighlight = getObject("boxHighlight");
    const save::Save* save = the.m_pSave;
    // A player whose save records no earlier play, or a missing save, starts with the tutorial
    // question.
    m_matchState = save != nullptr && save->getHasPlayed(MinigamesEnum::BUTTERFLY_BOWS) ? MATCH_NORMAL : MATCH_TUTORIAL;

    if (m_bowBoxFront != nullptr) {
        m_bowBoxFront->setPriority(kBowBoxPriority);
    }
    if (m_stylusSprite != nullptr) {
        m_stylusSprite->setPriority(kStylusPriority);
    }
    if (dslib::Object* back = getObject("BowBox_Back")) {
        back->setPriority(kBackBoxPriority);
    }

    // The table's count is held to the menu's three slots and to the words there are, so that
    // every bow can carry a word of its own.
    const unsigned tableChoices = m_hub != nullptr && m_hub->m_levelDescr ? m_hub->m_levelDescr->numChoices : 0;
    size_t words = 0;
    if (m_hub != nullptr) {
        for (WordRef const& word : m_hub->m_words) {
            // Counted questions never ask the example word.
            words += m_matchState == MATCH_TUTORIAL || !(word == bbgdefs::EXAMPLE_WORD) ? 1 : 0;
        }
    }
    // Worked example: the table asks 3 bows and normal play has 2 non-example words, so most = 2
    // and m_numChoices = 2. A table value of 0 is raised to 1, and with no words most is still 1.
    const unsigned most = static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(MAX_CHOICES, words)));
    m_numChoices = std::min(std::max(tableChoices, 1u), most);
    // An answer index equal to m_numChoices means no question has been drawn; getCurQuestion then
    // returns null.
    m_answerIndex = m_numChoices;
    m_bows.assign(m_numChoices, nullptr);
    for (unsigned n = 1; n <= m_numChoices; ++n) {
        // Used slots lose their transition-out objects, and slots beyond the count are hidden.
        eraseObject(numbered(bbgdefs::TRANSITION_OUT_OBJECT_PREFIX, n));
    }
    for (unsigned n = m_numChoices + 1; n <= MAX_CHOICES; ++n) {
        if (dslib::Object* unused = getObject(numbered(bbgdefs::SLOT_OBJECT_PREFIX, n))) {
            unused->setVisible(false);
        }
    }

    // The field must be drawn before canAskQuestion, which reads the bow and question number that
    // the draw sets. A normal draw also raises the question number to 1.
    initField();
    if (m_boxHighlight != nullptr) {
        m_boxHighlight->setVisible(false);
    }
    initIdleSequenceDir();

    // Zero questions or no word to ask ends the round instead of leaving the touches locked: at the
    // first update, as the hub cannot switch pages while it builds this one.
    if (!canAskQuestion()) {
        // update picks this flag up and calls exitStep.
        m_leaveAtOnce = true;
    } else if (m_matchState == MATCH_NORMAL) {
        playLongQuestion();
    } else {
        playHTP();
    }
}

ButterflyBowsWordMatch::~ButterflyBowsWordMatch()
{
    for (ButterflyBow* bow : m_bows) {
        ButterflyBowTouchable::dispose(bow);
    }
    m_bows.clear();
}

unsigned ButterflyBowsWordMatch::getNumQuestions() const
{
    return m_hub != nullptr && m_hub->m_levelDescr ? m_hub->m_levelDescr->numQuestions : 0;
}

ButterflyBow* ButterflyBowsWordMatch::getCurQuestion() const
{
    // Any index at or past m_numChoices yields no bow.
    return m_answerIndex < m_numChoices ? m_bows[m_answerIndex] : nullptr;
}

bool ButterflyBowsWordMatch::isLastQuestion() const
{
    // Question numbers start at 1 and rise with each normal draw. With 5 questions the fifth is
    // the last, and a sixth draw makes hasExhaustedQuestions true.
    return m_questionNumber == getNumQuestions();
}

bool ButterflyBowsWordMatch::hasExhaustedQuestions() const
{
    return m_questionNumber > getNumQuestions();
}

bool ButterflyBowsWordMatch::canAskQuestion() const
{
    return getCurQuestion() != nullptr && !hasExhaustedQuestions();
}

unsigned ButterflyBowsWordMatch::getLoggingQuestionId() const
{
    return getQuestionID(bbgdefs::s_LOGGING_QUESTION_IDS, bbgdefs::NUM_LOGGING_QUESTION_IDS,
                         MinigamesEnum::BUTTERFLY_BOWS);
}

void ButterflyBowsWordMatch::setState(MatchState state)
{
    // A repeated or earlier state does nothing, so a second exitStep does not draw again. Moving
    // from tutorial to normal draws a fresh question.
    if (state <= m_matchState) {
        return;
    }
    m_matchState = state;
    if (state == MATCH_DONE) {
        setGameplayEnabled(false);
    } else {
        initField();
    }
}

std::vector<WordRef> ButterflyBowsWordMatch::drawCandidates()
{
    std::vector<WordRef> candidates;
    if (m_hub != nullptr) {
        candidates = m_hub->m_words;
    }
    // The words are shuffled in place: each position i swaps with a random position from 0 to i.
    for (size_t i = 1; i < candidates.size(); ++i) {
        std::swap(candidates[i], candidates[static_cast<size_t>(std::rand()) % (i + 1)]);
    }
    const std::string example = bbgdefs::EXAMPLE_WORD;
    // Only counted questions drop the example word and every word already answered correctly, and
    // only they reset the hint and wrong-try counters and advance the question number.
    if (m_matchState == MATCH_NORMAL) {
        auto drop = [&candidates](std::string const& text) {
            candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                            [&text](WordRef const& w) { return w == text; }),
                             candidates.end());
        };
        drop(example);
        if (m_hub != nullptr) {
            for (WordRef const& answered : m_hub->m_answeredWords) {
                if (answered) {
                    drop(answered->word);
                }
            }
        }
        m_hintStep = 0;
        ++m_questionNumber;
        m_wrongTries = 0;
    }
    // Fewer words than bows leaves the last bows without a word; none leaves no question.
    const unsigned count = static_cast<unsigned>(std::min<size_t>(m_numChoices, candidates.size()));
    // For example, a count of 3 picks answer slot 0, 1 or 2, while a count of 0 sets the
    // no-question index.
    m_answerIndex = count > 0 ? static_cast<unsigned>(std::rand()) % count : m_numChoices;
    // The swap runs before the resize, so an example word shuffled past the count is still brought
    // into the answer's slot.
    if (m_matchState == MATCH_TUTORIAL && count > 0) {
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (candidates[i] == example) {
                std::swap(candidates[i], candidates[m_answerIndex]);
                break;
            }
        }
    }
    candidates.resize(count);
    return candidates;
}

void ButterflyBowsWordMatch::initField()
{
    const std::vector<WordRef> candidates = drawCandidates();
    // The side is shared across all the bows laid out in this draw.
    unsigned side = ButterflyBowTouchable::SIDE_RANDOM;
    for (unsigned i = 0; i < m_numChoices; ++i) {
        layOutBow(i, i < candidates.size() ? candidates[i] : WordRef(), side);
    }
    // The new answer bow starts in its normal, non-blinking state.
    setBowToDefault(getCurQuestion());
}

void ButterflyBowsWordMatch::layOutBow(unsigned slot, WordRef const& word, unsigned& side)
{
    const unsigned n = slot + 1;
    const std::string slotName = numbered(bbgdefs::SLOT_OBJECT_PREFIX, n);
    dslib::Object* slotObject = getObject(slotName);
    ButterflyBow*& bow = m_bows[slot];
    // A slot object that is still present becomes a new bow and is then erased. Otherwise the bow
    // already made for this slot is reused and sent in from off screen with its new word.
    if (slotObject != nullptr && slotObject->instanceOf(dslib::CLASS_SPRITE_OBJECT)) {
        ButterflyBowTouchable::dispose(bow);
        bow = new ButterflyBow(static_cast<dslib::NewSpriteObject*>(slotObject)->getResource(),
                               slotObject->getAbsPosition(), word, this);
        if (slotObject->getParent() != nullptr) {
            slotObject->getParent()->add(bow);
        }
        // For example, slot 2 of 3 bobs between "topLeft2_3" and "bottomRight2_3".
        const std::string layout = std::to_string(n) + "_" + std::to_string(m_numChoices);
        bow->enableBob(ButterflyBowTouchable::flightBoxBetween(getObject("topLeft" + layout),
                                                               getObject("bottomRight" + layout)),
                       BOW_SPEED);
        eraseObject(slotName);
    } else if (bow != nullptr) {
        // The first reused bow takes a random side, and each later bow takes the side after the
        // one returned for the previous bow.
        side = bow->setToPositionOutsideOfScreen(side == ButterflyBowTouchable::SIDE_RANDOM
                                                     ? ButterflyBowTouchable::SIDE_RANDOM
                                                     : side + 1);
        bow->resetTouchable(ButterflyBowTouchable::RESET_IN_PLACE);
        bow->setInfo(word);
        bow->setVisible(true);
    }
    if (bow == nullptr) {
        return;
    }
    // Each layout gives the bow a new random colour.
    const unsigned colour = static_cast<unsigned>(std::rand()) % bbgdefs::NUM_COLORED_BFLYS;
    bow->setResource(std::string(bbgdefs::BASE_PATH_TO_COLORED_BFLYS) + bbgdefs::COLORED_BFLY_NAMES[colour], true);
    bow->playAnim(true, false);
    // A bow left without a word this question cannot be caught; it is not shown either.
    if (!word) {
        bow->setVisible(false);
    }
}

bool ButterflyBowsWordMatch::gotoNextQuestion()
{
    // The tutorial question does not draw here; it moves on through triggerNormalMatchCB.
    if (m_matchState == MATCH_TUTORIAL) {
        return true;
    }
    if (hasExhaustedQuestions()) {
        return false;
    }
    initField();
    // The words ran out before the level's count: the round ends instead of waiting for a drop.
    if (getCurQuestion() == nullptr) {
        exitStep();
        return false;
    }
    playQuestion();
    return true;
}

void ButterflyBowsWordMatch::setGameplayEnabled(bool on)
{
    if (m_hintButton != nullptr) {
        m_hintButton->setEnabled(on && m_matchState == MATCH_NORMAL);
    }
    m_gameplayEnabled = on;
}

bool ButterflyBowsWordMatch::isTouchingButton(dslib::basic_sVector<int> const& point) const
{
    return m_hintButton != nullptr && boxContainsPixel(m_hintButton->getAbsBoundingBox(), point);
}

void ButterflyBowsWordMatch::blinkQuestion(ButterflyBow* bow)
{
    if (bow != nullptr) {
        bow->setState(ButterflyBow::STATE_BLINKING, true);
    }
}

void ButterflyBowsWordMatch::setBowToDefault(ButterflyBow* bow)
{
    if (bow != nullptr) {
        bow->setState(ButterflyBow::STATE_NORMAL, false);
    }
}

void ButterflyBowsWordMatch::receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const&) {}

void ButterflyBowsWordMatch::receive(IconPlaque::PlaqueNormalizedEvent const& event)
{
    ButterflyBow* current = getCurQuestion();
    // Plaque events for any bow other than the current answer are ignored.
    if (current != nullptr && event.bow == current) {
        setBowToDefault(current);
    }
}

void ButterflyBowsWordMatch::pickUp(ButterflyBow* bow)
{
    // Picking up a new bow while another is held sends the held one back to flying.
    if (m_draggedBow != nullptr) {
        putBack(m_draggedBow);
    }
    bow->setState(ButterflyBow::STATE_HIGHLIGHTED, false);
    bow->setPriority(PICKED_PRIORITY);
    bow->stopFlight();
    // Any spoken line still running is cut off so that the picked word can be heard.
    terminateCutscene();
    playWord(bow);
    m_draggedBow = bow;
}

void ButterflyBowsWordMatch::putBack(ButterflyBow* bow)
{
    bow->setState(ButterflyBow::STATE_NORMAL, false);
    bow->setPriority(ButterflyBow::PRIORITY);
    bow->generateNewFlightPath();
}

void ButterflyBowsWordMatch::actOnInput(dslib::Event<dslib::InputEvent> const& event)
{
    if (!m_gameplayEnabled || hasExhaustedQuestions() || event.data == nullptr) {
        return;
    }
    dslib::InputEvent const& input = *event.data;
    const dslib::basic_sVector<int> point = input.getTouchPos();
    // On the press edge, a touch on the hint button is left to the button handling. Otherwise the
    // first bow in slot order that contains the point is picked up; touching the bow already held
    // does nothing.
    if (input.touching && !input.lastTouching) {
        if (isTouchingButton(point)) {
            return;
        }
        ButterflyBow* touched = nullptr;
        for (ButterflyBow* bow : m_bows) {
            if (bow != nullptr && bow->contains(point)) {
                touched = bow;
                break;
            }
        }
        if (touched != nullptr && touched != m_draggedBow) {
            pickUp(touched);
        }
        return;
    }
    if (m_draggedBow == nullptr) {
        return;
    }
    if (input.touching && input.lastTouching) {
        m_draggedBow->setPosition(point);
        return;
    }
    // On release, a miss of the box front sends the bow back in place. A hit is judged against the
    // current answer. In all three cases the held bow is cleared.
    if (!input.touching && input.lastTouching) {
        const bool overBox = m_bowBoxFront != nullptr &&
                             boxesOverlapPixels(m_draggedBow->getAbsBoundingBox(), m_bowBoxFront->getAbsBoundingBox());
        if (!overBox) {
            m_draggedBow->resetTouchable(ButterflyBowTouchable::RESET_IN_PLACE);
        } else if (m_draggedBow == getCurQuestion()) {
            handleCorrectAnswer();
        } else {
            handleWrongAnswer();
        }
        m_draggedBow = nullptr;
    }
}

void ButterflyBowsWordMatch::placeBowInBox(ButterflyBow* bow)
{
    if (bow == nullptr) {
        return;
    }
    bow->stopFlight();
    // Without a box front, the bow drops from its own position.
    dslib::basic_uVector<int> target(m_bowBoxFront != nullptr ? m_bowBoxFront->getAbsPosition()
                                                              : bow->getAbsPosition());
    target.y += kPlacedDrop;
    dslib::MoveLinearEffect* move = new dslib::MoveLinearEffect(target, true, 0, kPlaceFrames);
    // Both the bow and the page listen to the move; the page's handler ignores its end.
    move->subscribe(bow);
    move->subscribe(this);
    bow->setEffect(move);
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->playSFX("MG_BB_SFX_BOWSWOOSH");
    }
}

void ButterflyBowsWordMatch::handleCorrectAnswer()
{
    // Gameplay stays off until the queued callbacks run. A correct answer in normal play is logged
    // as first try only when no wrong try came before it.
    setGameplayEnabled(false);
    playCorrectAnswerSFX(SCENE_PRIORITY_QUEUE, ics::DONT_WAIT);
    placeBowInBox(m_draggedBow);
    if (m_matchState == MATCH_TUTORIAL) {
        playTutorialCAFeedback();
        queueCallback(&triggerNormalMatchCB);
        return;
    }
    recordQuestionResponse(getLoggingQuestionId(), m_wrongTries == 0 ? ANSWER_FIRST_TRY : ANSWER_LATER_TRY,
                           ANSWER_CORRECT);
    if (m_hub != nullptr && m_draggedBow != nullptr) {
        // Recording the word keeps it out of later draws in drawCandidates.
        m_hub->noteCorrectAnswer(m_draggedBow->getWord());
    }
    playCAFeedback();
    queueCallback(isLastQuestion() ? &exitStepCB : &triggerNextQuestionCB);
}

void ButterflyBowsWordMatch::handleWrongAnswer()
{
    setGameplayEnabled(false);
    playWrongAnswerSFX(SCENE_PRIORITY_QUEUE, ics::DONT_WAIT);
    // After the increment, 1 marks the first wrong try. The second wrong try replays the try-this
    // prompt, and the third and each later one show the answer. In normal play that is followed by
    // the next question, or by exitStep on the last question.
    ++m_wrongTries;
    if (m_matchState == MATCH_NORMAL) {
        recordQuestionResponse(getLoggingQuestionId(), m_wrongTries == 1 ? ANSWER_FIRST_TRY : ANSWER_LATER_TRY,
                               ANSWER_WRONG);
    }
    if (m_draggedBow != nullptr) {
        m_draggedBow->resetTouchable(ButterflyBowTouchable::RESET_IN_PLACE);
    }
    if (m_wrongTries == 2) {
        playTryThis(false);
    } else if (m_wrongTries >= 3) {
        ButterflyBow* answer = getCurQuestion();
        setBowToDefault(answer);
        queueLine("MG_BB_NARR_HEREITIS", 20);
        queueCallback(&blinkCurQuestionCB, &isCurQuestionFinishedBlinkingCB);
        playWord(answer);
        if (m_matchState == MATCH_NORMAL) {
            playAnswer();
            if (isLastQuestion()) {
                queueCallback(&exitStepCB);
            } else {
                queueLine("MG_GENERIC_ORLET_TRYANOTHER", 0);
                queueCallback(&triggerNextQuestionCB);
            }
        } else {
            playTutorialWAFeedback();
        }
    }
    // Gameplay is switched back on only after everything queued above has run.
    queueCallback(&enableGameplayCB);
}

void ButterflyBowsWordMatch::exitStep()
{
    terminateCutscene();
    setState(MATCH_DONE);
    if (m_hub != nullptr) {
        m_hub->changeToMenu(ButterflyBowsGame::PAGE_BONUS_ROUND);
    }
}

void ButterflyBowsWordMatch::respondToHintButton()
{
    if (the.m_pPlayer != nullptr) {
        the.m_pPlayer->logHintRequest(getLoggingQuestionId(), "");
    }
    // Presses cycle through steps 1, 2 and 0: long question, try-this with the question, then the
    // short how-to-play, and round again. Each normal draw resets the step to 0.
    m_hintStep = (m_hintStep + 1) % 3;
    switch (m_hintStep) {
    case 1:
        playLongQuestion();
        break;
    case 2:
        playTryThis(true);
        break;
    default:
        playShortHTP();
        break;
    }
}

void ButterflyBowsWordMatch::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state == dslib::ButtonState::DOWN && id == BUTTON_HINT && isHintButtonTouchable()) {
        respondToHintButton();
    }
}

void ButterflyBowsWordMatch::update()
{
    if (m_leaveAtOnce) {
        m_leaveAtOnce = false;
        // This is the exit deferred from the constructor, done here because the hub cannot switch
        // pages while it builds this one.
        exitStep();
    }
    m_speaker.update();
    const Player* player = the.m_pPlayer;
    // The hint flag on the player also needs gameplay to be on, which evalButtonPress does not
    // require.
    if (player != nullptr && player->isHintButtonTouched() && m_gameplayEnabled && isHintButtonTouchable()) {
        trackGameHintAchievement();
        respondToHintButton();
        SoundUtil::playHintSFX();
    }
    if (m_boxHighlight != nullptr) {
        // The box is highlighted only while a bow is held.
        m_boxHighlight->setVisible(m_draggedBow != nullptr);
    }
    MinigamePage::update();
}

void ButterflyBowsWordMatch::initIdleSequenceDir()
{
    InactivityCSDir& dir = getInactivityDir();
    // Any earlier sequence ids are replaced by the single prompt sequence, which is made current
    // and enabled.
    m_idleSequenceIds.assign(1, dir.addTimeOutSequence(&playInactivityPromptCB, this));
    dir.setCurSequenceTo(m_idleSequenceIds[0]);
    dir.setEnabled(true);
}

}  // namespace game
