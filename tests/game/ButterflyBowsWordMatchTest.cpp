// The phonics minigame's intro and word match: skipping the intro, the tutorial question, wrong-try
// escalation, answer logging with the question ids, the hint cycle, words answered once, the bow
// layouts, and a round that has no question to ask.
#include <algorithm>

#include "ButterflyBowsTestSupport.h"
#include "game/butterflybows/ButterflyBow.h"
#include "game/butterflybows/ButterflyBowsBonusMatch.h"
#include "game/butterflybows/ButterflyBowsIntro.h"
#include "game/butterflybows/ButterflyBowsWordMatch.h"
#include "game/minigame/MgAnswerSheetDescr.h"
#include "game/minigame/MinigameIntroPage.h"
#include "game/shell/Player.h"

namespace {

using bbtest::centreOf;
using bbtest::kPx;
using bbtest::withoutLeadIns;
using game::ButterflyBow;
using game::ButterflyBowsGame;
using game::ButterflyBowsIntro;
using game::ButterflyBowsWordMatch;
using WM = game::ButterflyBowsWordMatch;
using Script = std::vector<std::string>;

// Level 1: 3 questions of 3 bows; level 2: 8 questions of 2 bows; level 3: 2 of 3 (groups 5 and 6);
// level 4: no question. Groups 1 to 4 hold the same six words.
const std::vector<bbtest::LevelRow> kLevels = {
    {1, 4, 1, 3, 3, 0}, {2, 4, 1, 8, 2, 0}, {3, 3, 5, 2, 3, 0}, {4, 1, 1, 0, 3, 0}};

// Groups 1 to 4 repeat the same six words with chunks (word, "_", "end"), so each question's lines
// are predictable. Group 5 holds three words with letter chunks, and no row has group 6.
std::vector<bbtest::WordRow> words()
{
    std::vector<bbtest::WordRow> rows;
    for (unsigned group = 1; group <= 4; ++group) {
        for (const char* w : {"bed", "cat", "dog", "hen", "pig", "sun"}) {
            rows.push_back({group, w, w, "_", "end"});
        }
    }
    // Capitalised so that it matches the example word "bed" only under the case-insensitive
    // comparison.
    rows.push_back({5, "Bed", "b", "e", "d"});
    rows.push_back({5, "red", "r", "e", "d"});
    rows.push_back({5, "cat", "c", "a", "t"});
    return rows;
}


// Skips null entries, bows without a word and hidden bows, so only the choices on screen are
// listed.
std::vector<std::string> wordsOnBows(WM const& page)
{
    std::vector<std::string> out;
    for (ButterflyBow const* bow : page.getBows()) {
        if (bow != nullptr && bow->getWord() && bow->hasFlags(dslib::Object::FLAG_VISIBLE)) {
            out.push_back(bow->getWord()->word);
        }
    }
    return out;
}

class ButterflyPages : public bbtest::ButterflyStage {
protected:
    // Every test starts from the same tables at level 1.1. The callback names are what the
    // expected scripts below are written in.
    void SetUp() override
    {
        ButterflyStage::SetUp();
        useTables(kLevels, words());
        setLevel(1, 1);
        nameCallback(&WM::disableGameplayCB, "disable");
        nameCallback(&WM::enableGameplayCB, "enable");
        nameCallback(&WM::blinkCurQuestionCB, "blink");
        nameCallback(&WM::isCurQuestionFinishedBlinkingCB, "blinked");
        nameCallback(&WM::playDragAnswerCB, "drag");
        nameCallback(&WM::playDragAnswerWithDelayCB, "dragLater");
        nameCallback(&WM::playResetAnswerCB, "reset");
        nameCallback(&WM::placeAnswerInBoxCB, "place");
        nameCallback(&WM::triggerNextQuestionCB, "next");
        nameCallback(&WM::triggerNormalMatchCB, "normal");
        nameCallback(&WM::exitStepCB, "exit");
        nameCallback(&game::MinigameIntroPage::triggerAdvanceToNextStepCB, "advance");
    }

    ButterflyBowsIntro& startIntro()
    {
        enter();
        // The first frame after entering builds the intro page.
        play();
        auto* intro = dynamic_cast<ButterflyBowsIntro*>(m_hub->getCurMenu());
        EXPECT_NE(intro, nullptr);
        return *intro;
    }
    // The word match, entered past the intro (whose steps are dropped).
    WM& startWordMatch()
    {
        startIntro();
        // Terminating first throws away the intro's queued lines, so the word match's script
        // starts empty.
        the.m_pCutscene->terminate();
        return goTo<WM>(ButterflyBowsGame::PAGE_WORD_MATCH);
    }
    ButterflyBow* wrongBow(WM const& page)
    {
        // Returns the first visible worded bow that is not the answer, or null if there is none;
        // it can return the same bow on repeated calls.
        for (ButterflyBow* bow : page.getBows()) {
            if (bow != page.getCurQuestion() && bow->getWord() && bow->hasFlags(dslib::Object::FLAG_VISIBLE)) {
                return bow;
            }
        }
        return nullptr;
    }
    // Plays until the bow is inside its flight box (it may be flying in from off screen), keeping the
    // player from counting as idle meanwhile.
    void settle(ButterflyBow const* bow)
    {
        // Gives up after 600 frames without failing, leaving the bow wherever it is.
        for (int i = 0; i < 600 && !game::boxContainsPixel(bow->getFlightBox(), bow->getAbsPosition()); ++i) {
            m_player->resetInactiveTime();
            play();
        }
    }
    // Picks the bow up (which speaks its word) and drops it on the bow box.
    void dropInBox(WM& page, ButterflyBow* bow)
    {
        ASSERT_NE(bow, nullptr);
        settle(bow);
        // With the box sprite at (100, 150) and 60 x 30 pixels, the target is its centre (130,
        // 165). The bow is grabbed at its plaque's centre.
        const dslib::basic_sVector<int> box = centreOf(page.getObject("BowBox_Front")->getAbsBoundingBox());
        drag(page, centreOf(bow->getPlaque()->getAbsBoundingBox()), box.x >> 12, box.y >> 12);
    }
    Script question(ButterflyBow const* bow) const
    {
        const game::bbgdefs::BBGWordInfo& w = *bow->getWord();
        // For a group 1 word such as "bed" the lines are CI_bed, CI__ and CI_end.
        return {"call disable", "pause 60", "line CI_" + w.soundChunk1, "line CI_" + w.soundChunk2,
                "line CI_" + w.soundChunk3, "call enable"};
    }
    Script longQuestion(ButterflyBow const* bow) const
    {
        // The short question's own disable and enable stay inside this wrapper, so "call disable"
        // appears twice.
        Script s = {"call disable", "line MG_BB_NARR_QUESTION3"};
        for (std::string const& step : question(bow)) {
            s.push_back(step);
        }
        s.push_back("line MG_BB_NARR_TUT1_ALT");
        s.push_back("call enable");
        return s;
    }
    game::MgAnswerSheetDescr& sheet() const { return *m_hub->getAnswerSheet(); }
};

TEST_F(ButterflyPages, AFirstIntroCannotBeSkippedAndItsBowsFlyIntoTheirBox)
{
    setPlayedBefore(false);
    // Registers the start line's clip with the length given.
    clip("MG_BB_ORLET_START1.ogg", 12000);
    ButterflyBowsIntro& intro = startIntro();
    EXPECT_EQ(script(), (Script{"say MG_BB_ORLET_START1", "call advance"}));
    ASSERT_EQ(intro.getBows().size(), 6u);
    EXPECT_EQ(intro.getObject("slotBow01"), nullptr) << "the slots are erased once their bows exist";
    // The intro's corner markers (40, 40) to (200, 120) in fixed point.
    const dslib::basic_sBox<int> box(40 * 4096, 40 * 4096, 0, 200 * 4096, 120 * 4096, 0);
    for (ButterflyBow const* bow : intro.getBows()) {
        ASSERT_NE(bow, nullptr);
        EXPECT_EQ(bow->getFlightBox().minX, box.minX);
        EXPECT_EQ(bow->getFlightBox().maxY, box.maxY);
        EXPECT_EQ(bow->getSpeed(), ButterflyBowsIntro::BOW_SPEED);
        // Tests the bow's own centre, so a catchable bow would report true.
        EXPECT_FALSE(bow->contains(centreOf(bow->getAbsBoundingBox()))) << "intro bows cannot be caught";
    }
    // After 400 frames the bows are in their box. A touch there still does not advance a first
    // intro.
    play(400);
    touchDown(intro, 120, 80);
    EXPECT_FALSE(intro.hasAdvanced());
    for (int i = 0; i < 200; ++i) {
        play();
        for (ButterflyBow const* bow : intro.getBows()) {
            ASSERT_TRUE(game::boxContainsPixel(box, bow->getAbsPosition())) << "inside the box once in";
        }
    }
    // Running the line out queues the advance; the next frame switches to the word match.
    drain();
    play();
    EXPECT_NE(dynamic_cast<WM*>(m_hub->getCurMenu()), nullptr) << "the word match follows the line";
}

TEST_F(ButterflyPages, ALaterIntroEndsAtTheFirstTouchOutsideTheBackButtonAndOnlyOnce)
{
    setPlayedBefore(true);
    ButterflyBowsIntro& intro = startIntro();
    const Script s = script();
    ASSERT_EQ(s.size(), 2u);
    // A later intro picks one of three start lines, so any of them is accepted.
    EXPECT_TRUE(s[0] == "say MG_BB_ORLET_START2" || s[0] == "say MG_BB_ORLET_START3" ||
                s[0] == "say MG_BB_ORLET_START4")
        << s[0];
    const dslib::basic_sVector<int> back = centreOf(intro.getObject("back")->getAbsBoundingBox());
    // A touch on the back button's centre must not count as the touch that advances the intro.
    touchDown(intro, back.x >> 12, back.y >> 12);
    EXPECT_FALSE(intro.hasAdvanced());
    touchDown(intro, 120, 80);
    EXPECT_TRUE(intro.hasAdvanced());
    EXPECT_TRUE(script().empty()) << "the line is cut short";
    EXPECT_EQ(m_hub->getPendingMenuId(), unsigned(ButterflyBowsGame::PAGE_WORD_MATCH));
    // A second touch and a direct call of the advance callback, which the cut sequence would have
    // made, must not switch the page a second time.
    touchDown(intro, 130, 80);
    game::MinigameIntroPage::triggerAdvanceToNextStepCB(&intro);
    play();
    WM* match = dynamic_cast<WM*>(m_hub->getCurMenu());
    ASSERT_NE(match, nullptr);
    play();
    EXPECT_EQ(m_hub->getCurMenu(), match) << "the page changed once";
}

TEST_F(ButterflyPages, AFirstPlayBeginsWithTheExampleWordAndLogsNothingForIt)
{
    setPlayedBefore(false);
    WM& page = startWordMatch();
    EXPECT_EQ(page.getMatchState(), WM::MATCH_TUTORIAL);
    ASSERT_EQ(page.getBows().size(), 3u);
    ASSERT_NE(page.getCurQuestion(), nullptr);
    // The tutorial always asks the example word, and it counts as question 0.
    EXPECT_EQ(page.getCurQuestion()->getWord()->word, "bed");
    EXPECT_EQ(page.getQuestionNumber(), 0u);
    EXPECT_EQ(withoutLeadIns(script()),
              (Script{"call disable", "line MG_BB_NARR_QUESTION2", "line MG_BB_ORLET_TRY",
                      "line MG_BB_NARR_SOUNDOUT_BED", "call dragLater", "line MG_BB_NARR_TUT2", "call reset",
                      "call enable"}));
    drain();
    EXPECT_TRUE(page.isGameplayEnabled());
    EXPECT_FALSE(page.getObject("stylusSprite")->hasFlags(dslib::Object::FLAG_VISIBLE));

    dropInBox(page, page.getCurQuestion());
    // The first line is the word spoken on pick-up; the rest are the tutorial's praise and the
    // switch to the normal match.
    EXPECT_EQ(withoutLeadIns(script()), (Script{"line CI_bed", "sfx MG_BB_SFX_BOWSWOOSH", "line MG_BB_ORLET_YIPPEE",
                                                "line MG_BB_NA_HTP1", "call normal"}));
    for (int i = 0; i < 100 && page.getMatchState() == WM::MATCH_TUTORIAL; ++i) {
        play();
    }
    ASSERT_EQ(page.getMatchState(), WM::MATCH_NORMAL);
    EXPECT_EQ(page.getQuestionNumber(), 1u);
    // The first step (gameplay off) ran as it was queued, on an empty sequencer.
    Script asked = longQuestion(page.getCurQuestion());
    // Drops the leading "call disable", which already ran because the sequencer was empty when it
    // was queued.
    asked.erase(asked.begin());
    EXPECT_EQ(withoutLeadIns(script()), asked);
    EXPECT_FALSE(page.isGameplayEnabled());
    const std::vector<std::string> shown = wordsOnBows(page);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "bed"), 0);
    // The bows come back in from off screen.
    for (ButterflyBow const* bow : page.getBows()) {
        // Off screen means a negative coordinate or x beyond 256 pixels in fixed point.
        EXPECT_TRUE(bow->getPosition().x < 0 || bow->getPosition().y < 0 || bow->getPosition().x > 256 * 4096);
    }
    EXPECT_TRUE(loggedAnswers().empty());
    EXPECT_TRUE(sheet().getResponses().empty());
}

TEST_F(ButterflyPages, WrongDropsEscalateFromTheSoundToTryThisToTheShownAnswer)
{
    setPlayedBefore(true);
    WM& page = startWordMatch();
    ASSERT_EQ(page.getMatchState(), WM::MATCH_NORMAL);
    // Level 1.1 has question id 22, as the logged answers below show.
    EXPECT_EQ(withoutLeadIns(script()), longQuestion(page.getCurQuestion()));
    drain();
    ButterflyBow* answer = page.getCurQuestion();
    const std::string answerWord = answer->getWord()->word;

    ButterflyBow* wrong = wrongBow(page);
    dropInBox(page, wrong);
    EXPECT_EQ(page.getWrongTries(), 1u);
    // First wrong drop: only the dropped word is spoken, and the bow flies off in its normal
    // state.
    EXPECT_EQ(withoutLeadIns(script()), (Script{"line CI_" + wrong->getWord()->word, "call enable"}));
    EXPECT_TRUE(wrong->isFlying());
    EXPECT_EQ(wrong->getState(), ButterflyBow::STATE_NORMAL);
    drain();

    wrong = wrongBow(page);
    dropInBox(page, wrong);
    // Second wrong drop adds "try this" and blinks the answer until the blink predicate reports
    // done.
    EXPECT_EQ(withoutLeadIns(script()), (Script{"line CI_" + wrong->getWord()->word, "line MG_GENERIC_TRYTHIS",
                                                "call blink until blinked", "call enable"}));
    drain();
    EXPECT_EQ(answer->getState(), ButterflyBow::STATE_NORMAL) << "the blink ended";

    wrong = wrongBow(page);
    dropInBox(page, wrong);
    // Third wrong drop shows the answer: the answer bow is dragged and placed in the box, then the
    // next question starts.
    EXPECT_EQ(withoutLeadIns(script()),
              (Script{"line CI_" + wrong->getWord()->word, "line MG_BB_NARR_HEREITIS", "call blink until blinked", "line CI_" + answerWord, "call drag",
                      "pause 60", "call place", "pause 30", "line MG_GENERIC_ORLET_TRYANOTHER", "call next",
                      "call enable"}));
    drain();
    EXPECT_EQ(page.getQuestionNumber(), 2u);
    EXPECT_EQ(page.getWrongTries(), 0u);
    // A shown answer is not recorded as answered, so its word can be asked again.
    EXPECT_TRUE(m_hub->m_answeredWords.empty()) << "a shown answer may come back";
    EXPECT_EQ(loggedAnswers(), (Script{"WrongAnswer 22", "WrongAnswer 22", "WrongAnswer 22"}));
    ASSERT_EQ(sheet().getResponses().size(), 1u) << "only the first try of a question is kept";
    EXPECT_EQ(sheet().getResponses()[0].answer, game::ANSWER_WRONG);
    EXPECT_EQ(sheet().getNumAnswerType(game::ANSWER_WRONG), 3u);

    // A right answer after a wrong try is logged but kept off the sheet.
    dropInBox(page, wrongBow(page));
    drain();
    dropInBox(page, page.getCurQuestion());
    EXPECT_EQ(loggedAnswers().back(), "CorrectAnswer 22");
    // The second entry is this question's wrong first try; the right answer after it adds none.
    EXPECT_EQ(sheet().getResponses().size(), 2u);
}

TEST_F(ButterflyPages, RightAnswersAreLoggedPraisedAndNeverAskedAgain)
{
    setPlayedBefore(true);
    WM& page = startWordMatch();
    std::vector<std::string> answered;
    for (unsigned q = 1; q <= 3; ++q) {
        SCOPED_TRACE(q);
        drain();
        ASSERT_EQ(page.getQuestionNumber(), q);
        for (std::string const& w : wordsOnBows(page)) {
            EXPECT_EQ(std::count(answered.begin(), answered.end(), w), 0) << w;
            EXPECT_NE(w, "bed");
        }
        const std::string w = page.getCurQuestion()->getWord()->word;
        answered.push_back(w);
        dropInBox(page, page.getCurQuestion());
        Script s = withoutLeadIns(script());
        // Five entries: the pick-up line, then the swoosh, the word again, the praise and the
        // follow-up call.
        ASSERT_EQ(s.size(), 5u);
        EXPECT_EQ(s[0], "line CI_" + w) << "picked up";
        s.erase(s.begin());
        EXPECT_EQ(s[0], "sfx MG_BB_SFX_BOWSWOOSH");
        EXPECT_EQ(s[1], "line CI_" + w);
        if (q < 3) {
            // rfind with position 0 is a prefix test. The praise varies, but GOOD5 is kept for the
            // last question.
            EXPECT_TRUE(s[2].rfind("line MG_GENERIC_ORLET_GOOD", 0) == 0 && s[2] != "line MG_GENERIC_ORLET_GOOD5")
                << s[2];
            EXPECT_EQ(s[3], "call next");
        } else {
            EXPECT_EQ(s[2], "line MG_GENERIC_ORLET_GOOD5");
            // The last right answer exits; the page after it is the bonus round.
            EXPECT_EQ(s[3], "call exit");
        }
    }
    EXPECT_EQ(loggedAnswers(), (Script{"CorrectAnswer 22", "CorrectAnswer 22", "CorrectAnswer 22"}));
    ASSERT_EQ(sheet().getResponses().size(), 3u);
    EXPECT_EQ(sheet().getResponses()[2].questionId, 22u);
    EXPECT_EQ(m_hub->m_answeredWords.size(), 3u);
    drain();
    play();
    EXPECT_NE(dynamic_cast<game::ButterflyBowsBonusMatch*>(m_hub->getCurMenu()), nullptr);
}

TEST_F(ButterflyPages, TheQuestionIdFollowsLevelAndSubLevelAndNoneLogsNothing)
{
    setPlayedBefore(true);
    setLevel(2, 3);
    WM& page = startWordMatch();
    struct Case {
        unsigned level, subLevel, id;
    };
    // The expected ids fit 22 + 4 × (level − 1) + (subLevel − 1): 2.3 gives 28 and 3.3 gives 32.
    // Level 3 has only three sub-levels, level 4 asks nothing and level 0 has no row, so each of
    // these has no id.
    const Case cases[] = {{1, 1, 22}, {1, 4, 25}, {2, 1, 26}, {2, 3, 28}, {3, 3, 32}, {3, 4, WM::NO_QUESTION},
                          {4, 1, WM::NO_QUESTION}, {0, 1, WM::NO_QUESTION}};
    for (const Case& c : cases) {
        // The level is changed after the page is built, and the id follows it on each call.
        setLevel(c.level, c.subLevel);
        EXPECT_EQ(page.getLoggingQuestionId(), c.id) << c.level << "." << c.subLevel;
    }
    // An answer under a level without an id reaches neither the log nor the sheet. The same page
    // under 2.3 logs 28.
    setLevel(3, 4);
    drain();
    dropInBox(page, page.getCurQuestion());
    EXPECT_TRUE(loggedAnswers().empty());
    EXPECT_TRUE(sheet().getResponses().empty());
    setLevel(2, 3);
    drain();
    dropInBox(page, page.getCurQuestion());
    EXPECT_EQ(loggedAnswers(), Script{"CorrectAnswer 28"});
}

TEST_F(ButterflyPages, TwoBowsTakeTheirOwnCornersAndTheThirdSlotIsHidden)
{
    setPlayedBefore(true);
    setLevel(2, 1);
    WM& page = startWordMatch();
    ASSERT_EQ(page.getBows().size(), 2u);
    EXPECT_FALSE(page.getObject("slotBow03")->hasFlags(dslib::Object::FLAG_VISIBLE));
    // Bows 1 and 2 take their transitionOut sprites off the page; the third stays because no bow
    // uses it.
    EXPECT_EQ(page.getObject("transitionOutBow01"), nullptr);
    EXPECT_EQ(page.getObject("transitionOutBow02"), nullptr);
    EXPECT_NE(page.getObject("transitionOutBow03"), nullptr);
    for (unsigned n = 1; n <= 2; ++n) {
        const dslib::basic_sBox<int>& box = page.getBows()[n - 1]->getFlightBox();
        // From topLeft n_2 at (50n + 10, 20) and bottomRight n_2 at (50n + 40, 40): bow 1 flies in
        // (60, 20) to (90, 40).
        EXPECT_EQ(box.minX, int(50 * n + 10) * 4096) << "topLeft" << n << "_2";
        EXPECT_EQ(box.minY, 20 * 4096);
        EXPECT_EQ(box.maxX, int(50 * n + 40) * 4096) << "bottomRight" << n << "_2";
        EXPECT_EQ(box.maxY, 40 * 4096);
    }
}

TEST_F(ButterflyPages, TheHintCycleRunsLongQuestionTryThisAndTheShortHowToPlay)
{
    setPlayedBefore(true);
    WM& page = startWordMatch();
    drain();
    ButterflyBow const* answer = page.getCurQuestion();
    Script chunks = question(answer);
    // Keeps only the three chunk lines by dropping "call disable", "pause 60" and the final "call
    // enable".
    chunks.erase(chunks.begin(), chunks.begin() + 2);
    chunks.pop_back();
    Script tryThis = {"line MG_GENERIC_TRYTHIS", "call disable"};
    tryThis.insert(tryThis.end(), chunks.begin(), chunks.end());
    tryThis.push_back("call enable");
    tryThis.push_back("call blink until blinked");
    Script shortHowTo = {"call disable", "line MG_BB_NARR_QUESTION2", "call dragLater"};
    shortHowTo.insert(shortHowTo.end(), chunks.begin(), chunks.end());
    for (const char* step : {"pause 120", "call reset", "call enable"}) {
        shortHowTo.push_back(step);
    }
    // Four presses go long question, try this, short how-to, then back to the long question; each
    // press logs a HintRequest.
    const Script expected[] = {longQuestion(answer), tryThis, shortHowTo, longQuestion(answer)};
    for (Script const& e : expected) {
        page.evalButtonPress(dslib::ButtonState::DOWN, WM::BUTTON_HINT);
        EXPECT_EQ(withoutLeadIns(script()), e);
        drain();
    }
    EXPECT_EQ(loggedAnswers(), (Script{"HintRequest 22", "HintRequest 22", "HintRequest 22", "HintRequest 22"}));

    // The hint key asks the same; a new question starts the cycle again.
    keys(0x2000, 0);
    page.update();
    EXPECT_EQ(withoutLeadIns(script()), tryThis);
    drain();
    dropInBox(page, page.getCurQuestion());
    drain();
    // A right answer resets the hint cycle for the next question.
    EXPECT_EQ(page.getHintStep(), 0u);
}

TEST_F(ButterflyPages, PickingUpFollowsTheTouchAndLeavesTheHintButtonAlone)
{
    setPlayedBefore(true);
    WM& page = startWordMatch();
    drain();
    const dslib::basic_sVector<int> hint = centreOf(page.getObject("buttonHint")->getAbsBoundingBox());
    touchDown(page, hint.x >> 12, hint.y >> 12);
    // Touching the hint button picks up no bow, though bows may fly beneath it.
    EXPECT_EQ(page.getDraggedBow(), nullptr);
    touchUp(page, hint.x >> 12, hint.y >> 12);

    ButterflyBow* first = page.getBows()[0];
    ButterflyBow* second = page.getBows()[1];
    const dslib::basic_sVector<int> onFirst = centreOf(first->getPlaque()->getAbsBoundingBox());
    touchDown(page, onFirst.x >> 12, onFirst.y >> 12);
    EXPECT_EQ(page.getDraggedBow(), first);
    EXPECT_EQ(first->getState(), ButterflyBow::STATE_HIGHLIGHTED);
    EXPECT_EQ(first->getPriority(), WM::PICKED_PRIORITY);
    EXPECT_FALSE(first->isFlying());
    EXPECT_EQ(withoutLeadIns(script()), Script{"line CI_" + first->getWord()->word});
    // The box highlight appears on the update after a pick-up.
    page.update();
    EXPECT_TRUE(page.getObject("boxHighlight")->hasFlags(dslib::Object::FLAG_VISIBLE));
    touchHeld(page, 30, 140);
    // A held touch moves the picked bow to the touch point, in fixed point.
    EXPECT_EQ(first->getPosition().x, 30 * 4096);

    const dslib::basic_sVector<int> onSecond = centreOf(second->getPlaque()->getAbsBoundingBox());
    // Picking a second bow releases the first back to normal priority and flight.
    touchDown(page, onSecond.x >> 12, onSecond.y >> 12);
    EXPECT_EQ(page.getDraggedBow(), second);
    EXPECT_EQ(first->getState(), ButterflyBow::STATE_NORMAL);
    EXPECT_EQ(first->getPriority(), ButterflyBow::PRIORITY);
    EXPECT_TRUE(first->isFlying());

    // A release beside the box sends the bow flying again; one while gameplay is off is not acted on.
    touchUp(page, 20, 20);
    EXPECT_EQ(page.getDraggedBow(), nullptr);
    EXPECT_TRUE(second->isFlying());
    const dslib::basic_sVector<int> onFirstNow = centreOf(first->getPlaque()->getAbsBoundingBox());
    touchDown(page, onFirstNow.x >> 12, onFirstNow.y >> 12);
    const ButterflyBow* picked = page.getDraggedBow();
    ASSERT_NE(picked, nullptr);
    page.setGameplayEnabled(false);
    EXPECT_FALSE(page.getObject("buttonHint")->hasFlags(dslib::Object::FLAG_ENABLED));
    // The release lands on the box centre, but with gameplay off it is ignored: the bow stays held
    // and highlighted, and no wrong try is counted.
    touchUp(page, 130, 165);
    EXPECT_EQ(page.getDraggedBow(), picked);
    EXPECT_EQ(picked->getState(), ButterflyBow::STATE_HIGHLIGHTED);
    EXPECT_EQ(page.getWrongTries(), 0u);
}

TEST_F(ButterflyPages, WordsCompareIgnoringTheCaseOfLettersOnly)
{
    struct Case {
        const char* word;
        const char* text;
        bool same;
    };
    // "[" and "{" differ by the same 0x20 as an upper- and lower-case letter but are not letters,
    // so they stay unequal. Two empty words are equal.
    const Case cases[] = {{"Bed", "bed", true}, {"bed", "BED", true}, {"red", "bed", false}, {"bed", "beds", false},
                          {"b[d", "b{d", false}, {"", "", true}};
    for (const Case& c : cases) {
        game::ButterflyBowData row;
        row.word = c.word;
        const dslib::Ref<game::bbgdefs::BBGWordInfo> w(new game::bbgdefs::BBGWordInfo(row));
        EXPECT_EQ(w == std::string(c.text), c.same) << c.word << " / " << c.text;
    }
    // A null word reference equals nothing, not even the empty string.
    EXPECT_FALSE(dslib::Ref<game::bbgdefs::BBGWordInfo>() == std::string(""));

    // "Bed" counts as the example word and is never asked once the tutorial is over; two words
    // remain, so two bows fly.
    setPlayedBefore(true);
    // Level 3.1 uses group 5 ("Bed", "red", "cat"). "Bed" is dropped as the example word, so two
    // choices remain although the level row asks for three.
    setLevel(3, 1);
    WM& page = startWordMatch();
    EXPECT_EQ(page.getNumChoices(), 2u);
    std::vector<std::string> shown = wordsOnBows(page);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"cat", "red"}));
}

TEST_F(ButterflyPages, ALevelWithoutQuestionsGoesOnToTheBonusRound)
{
    setPlayedBefore(true);
    setLevel(4, 1);
    WM& page = startWordMatch();
    // With no questions a bow is still chosen as the answer, but nothing is queued; two frames
    // reach the bonus round.
    EXPECT_NE(page.getCurQuestion(), nullptr);
    EXPECT_TRUE(script().empty());
    play(2);
    EXPECT_NE(dynamic_cast<game::ButterflyBowsBonusMatch*>(m_hub->getCurMenu()), nullptr);
}

TEST_F(ButterflyPages, AWordGroupWithoutWordsGoesOnToTheBonusRound)
{
    setPlayedBefore(true);
    // Sub-level 2 of level 3 points at group 6, which has no rows, so no answer is chosen and the
    // choice count falls to 1.
    setLevel(3, 2);
    WM& page = startWordMatch();
    EXPECT_EQ(page.getCurQuestion(), nullptr);
    EXPECT_EQ(page.getNumChoices(), 1u);
    EXPECT_TRUE(script().empty());
    play(2);
    EXPECT_NE(dynamic_cast<game::ButterflyBowsBonusMatch*>(m_hub->getCurMenu()), nullptr);
}

TEST_F(ButterflyPages, APageThatGoesMidPlacementLeavesItsBowsNothingToReach)
{
    setPlayedBefore(true);
    WM& page = startWordMatch();
    drain();
    dropInBox(page, page.getCurQuestion());
    // Places a second bow while the right answer's placement sequence is queued, then cuts the
    // sequence and leaves the page. Nothing is asserted; the 90 frames only have to run.
    page.placeBowInBox(wrongBow(page));
    the.m_pCutscene->terminate();
    goTo<game::ButterflyBowsBonusMatch>(ButterflyBowsGame::PAGE_BONUS_ROUND);
    play(90);
}

}  // namespace
