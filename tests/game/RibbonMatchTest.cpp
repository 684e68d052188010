// The ribbon roundup played through the minigame state: the intro, the how-to-play demonstration,
// questions, judged pairs with their logging and spoken feedback, refills, hints and the exit.
#include <algorithm>
#include <functional>

#include <boost/make_shared.hpp>

#include "RibbonRoundupTestSupport.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewLabel.h"
#include "game/cutscenes/Cutscene.h"
#include "game/minigame/MgAnswerSheetDescr.h"
#include "game/ribbonroundup/RibbonMatch.h"
#include "game/ribbonroundup/RibbonRoundupGame.h"
#include "game/ribbonroundup/RibbonRoundupIntro.h"
#include "game/states/HomeState.h"
#include "game/states/MinigameState.h"
#include "input/InputTestSupport.h"

namespace {

using game::RibbonMatch;
using rrtest::letter;
using rrtest::RibbonType;

// Pushed through platform input as the hint key. pressHintKey holds it for one frame, then
// releases it.
constexpr uint32_t kPlatformHintButton = 0x0200;

class RibbonMatchTest : public rrtest::RibbonFixture {
protected:
    void SetUp() override
    {
        RibbonFixture::SetUp();
        // A fixed seed makes the board's random draws repeat from run to run.
        std::srand(7);
        // Lines the tests play into need a length; the rest end as soon as they start.
        for (const char* line : {"MG_RR_NA_QUEST1.ogg", "MG_RR_NA_QUEST4.ogg", "MG_RR_NA_HINT2.ogg"}) {
            clip(line, 500);
        }
        // The intro line lasts long enough for a touch to land while it is still being spoken.
        clip("MG_RR_INTRO1.ogg", 1000);
    }
    void TearDown() override
    {
        // Pushed buttons and touches are cleared so they cannot carry into the next test.
        input_test::resetPlatformInput();
        RibbonFixture::TearDown();
    }

    // A host frame: the engine frame, then the sound channels notice clips that have ended.
    void frame()
    {
        GameLoopFixture::frame();
        the.m_pCarvSound->update();
    }
    void frames(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            frame();
        }
    }

    game::MinigameMenuHub* hub() const
    {
        // Null while the current state is not the minigame state, so runUntil can poll it before
        // the change has finished.
        auto* state = dynamic_cast<game::MinigameState*>(m_game->getCurrentState());
        return state != nullptr ? state->getMinigame() : nullptr;
    }
    // Null until the hub's current menu is the match page, for example while the intro still
    // shows.
    RibbonMatch* page() const { return hub() != nullptr ? dynamic_cast<RibbonMatch*>(hub()->getCurMenu()) : nullptr; }
    // Dereferences without a check, so it is only called once page() is non-null.
    RibbonMatch& match() const { return *page(); }
    unsigned state() const { return match().getCurrentState(); }

    // Frames until the condition holds; false when it never does.
    bool runUntil(std::function<bool()> const& condition, unsigned most = 3000)
    {
        for (unsigned i = 0; i < most; ++i) {
            if (condition()) {
                return true;
            }
            frame();
        }
        return condition();
    }
    // Only requests the change; no frames run here.
    void enterMinigame(unsigned level, unsigned subLevel, bool playedBefore)
    {
        setLevel(level, subLevel, playedBefore);
        change(game::MinigameState::ID, boost::make_shared<game::MinigameStateParameters>(
                                            game::MinigamesEnum::RIBBON_ROUNDUP, 0));
    }
    // Into the minigame and on to the match page, waiting for play to begin.
    void enter(unsigned level, unsigned subLevel, bool playedBefore = true)
    {
        // A failed ASSERT in this helper returns from enter only; the calling test then goes on.
        enterMinigame(level, subLevel, playedBefore);
        ASSERT_TRUE(runUntil([&] { return page() != nullptr; }));
        ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY; }));
    }

    // Touch down and touch up each take a frame, so one tap costs two frames.
    void touch(int x, int y)
    {
        input_test::pushTouch(x, y, DSLIBI_TOUCH_DOWN);
        frame();
        input_test::pushTouch(x, y, DSLIBI_TOUCH_UP);
        frame();
    }
    void touchObject(dslib::Object const* object)
    {
        dslib::basic_sBox<int> const b = object->getAbsBoundingBox();
        // The box centre is in units of 4096 per pixel, so shifting right by 12 gives the screen
        // position.
        touch(((b.minX + b.maxX) / 2) >> 12, ((b.minY + b.maxY) / 2) >> 12);
    }
    void tap(unsigned n) { touchObject(box(match(), n)); }
    void tapPair(std::pair<unsigned, unsigned> const& pair)
    {
        tap(pair.first);
        tap(pair.second);
    }
    void pressHintKey()
    {
        input_test::pushButtons(kPlatformHintButton);
        frame();
        input_test::pushButtons(0);
        frame();
    }
    // Returns the checkbox ids of the first matching pair searched from index 0, in the form tap
    // expects.
    std::pair<unsigned, unsigned> matchingPair() const
    {
        dslib::Ref<game::RibbonRoundupPage::RibbonDataPair> pair = match().findMatchingPairFrom(0);
        EXPECT_TRUE(pair);
        return {pair->first->getCheckBox()->getId(), pair->second->getCheckBox()->getId()};
    }
    // A correct pick, then play again at the next question (or the outro after the last).
    void answerCorrectly()
    {
        tapPair(matchingPair());
        // Waits until the between-questions state is left, for the next question's play or the
        // outro.
        ASSERT_TRUE(runUntil([&] { return state() != RibbonMatch::STATE_BETWEEN_QUESTIONS; }));
    }
    long count(std::string const& clip) const { return countStarted(clip); }
    // The clip's first start, as an index into the started clips; -1 when it never started.
    long firstStart(std::string const& clip) const
    {
        std::vector<std::string> const started = startedClips();
        auto const found = std::find(started.begin(), started.end(), clip);
        return found == started.end() ? -1 : static_cast<long>(found - started.begin());
    }
    // Keeps the CorrectAnswer, WrongAnswer and HintRequest records, whose names end in Answer
    // followed by a quote or contain HintRequest, and drops milestone records.
    std::vector<std::string> answerRecords() const
    {
        std::vector<std::string> records;
        for (std::string const& line : usageLog()) {
            if (line.find("Answer\"") != std::string::npos || line.find("HintRequest") != std::string::npos) {
                records.push_back(line);
            }
        }
        return records;
    }
    std::vector<game::QuestionResponse> responses() const { return hub()->getAnswerSheet()->getResponses(); }
    std::wstring countText() const { return match().getCountLabel()->getOverlay()->getText(); }
};

// Only a prefix of the record, since answer and expected fields follow. It is compared with
// startsWith.
std::string correctRecord(unsigned id)
{
    return R"({"record":"CorrectAnswer","questionId":)" + std::to_string(id);
}
std::string wrongRecord(unsigned id)
{
    return R"({"record":"WrongAnswer","questionId":)" + std::to_string(id);
}
bool startsWith(std::string const& text, std::string const& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(RibbonMatchTest, TheIntroMovesOnAfterItsLinesAndOnlyAPlayerWhoFinishedBeforeMaySkipIt)
{
    for (bool playedBefore : {false, true}) {
        SCOPED_TRACE(playedBefore);
        enterMinigame(1, 1, playedBefore);
        // One frame puts the intro up as the hub's current menu.
        frame();
        auto* intro = dynamic_cast<game::RibbonRoundupIntro*>(hub()->getCurMenu());
        ASSERT_NE(intro, nullptr);
        EXPECT_TRUE(hub()->isA(game::RibbonRoundupGame::ID));
        EXPECT_EQ(intro->getNextGameStepId(), game::RibbonRoundupGame::PAGE_MATCH);
        EXPECT_EQ(intro->getTouchAdvances(), playedBefore);
        ASSERT_TRUE(runUntil([&] { return firstStart("MG_RR_INTRO1.ogg") >= 0; }));
        // The narrator's intro line starts before the host's.
        EXPECT_LT(firstStart("MG_RR_NA_INTRO1.ogg"), firstStart("MG_RR_INTRO1.ogg"));
        // The host's line is still being spoken.
        touch(250, 200);
        frame();
        // In that frame pair, only a player who finished before leaves the intro by touch.
        EXPECT_EQ(page() != nullptr, playedBefore);
        // Otherwise the intro moves on by itself once its lines end.
        ASSERT_TRUE(runUntil([&] { return page() != nullptr; }));
        EXPECT_EQ(hub()->getCurrentMenuId(), game::RibbonRoundupGame::PAGE_MATCH);
        EXPECT_TRUE(match().isA(game::RibbonRoundupPage::ID));
    }
}

TEST_F(RibbonMatchTest, AFirstPlayDemonstratesAPairBeforeTheFirstQuestion)
{
    enterMinigame(1, 1, false);
    ASSERT_TRUE(runUntil([&] { return page() != nullptr; }));
    EXPECT_EQ(state(), RibbonMatch::STATE_HOW_TO_PLAY);
    EXPECT_EQ(match().getMachine()->m_name, "RRCurricular");
    EXPECT_EQ(match().getQuestionKind(), RibbonMatch::QUESTION_COLORS);
    // The demonstration picks a pair whose two ribbon types match.
    dslib::Ref<game::RibbonRoundupPage::RibbonDataPair> const demo = match().getShownPair();
    ASSERT_TRUE(demo) << "the demonstration picks a matching pair";
    EXPECT_TRUE(demo->first->getType().matches(demo->second->getType()));

    // The stylus taps both ribbons of the pair in turn, over the highlights.
    ASSERT_TRUE(runUntil([&] { return shown(match().getStylus()); }));
    EXPECT_TRUE(shown(match().getHighlight(0)));
    EXPECT_TRUE(shown(match().getHighlight(1)));
    // The stylus checks the first ribbon before the second.
    EXPECT_TRUE(demo->first->getCheckBox()->isChecked());
    EXPECT_FALSE(demo->second->getCheckBox()->isChecked());
    ASSERT_TRUE(runUntil([&] { return demo->second->getCheckBox()->isChecked(); }));
    // A player's tap during the demonstration does nothing.
    unsigned other = 0;
    // Picks the lowest id outside the demonstrated pair.
    while (other == demo->first->getCheckBox()->getId() || other == demo->second->getCheckBox()->getId()) {
        ++other;
    }
    tap(other);
    EXPECT_FALSE(checked(match(), other));

    ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_QUESTION; }));
    EXPECT_EQ(match().getQuestionNumber(), 1u);
    tap(other);
    EXPECT_FALSE(checked(match(), other)) << "nor during the question line";
    ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY; }));
    // The lines run in order: how-to-play, your turn, then the first question.
    EXPECT_LT(firstStart("MG_RR_NA_HTP1.ogg"), firstStart("MG_RR_NA_YourTurn.ogg"));
    EXPECT_LT(firstStart("MG_RR_NA_YourTurn.ogg"), firstStart("MG_RR_NA_QUEST1.ogg"));
    // The demonstrated pair went with a flourish and was refilled without being counted.
    EXPECT_EQ(match().getMatchCount(), 0u);
    EXPECT_EQ(countText(), L"0");
    EXPECT_TRUE(answerRecords().empty());
    // All nine boxes are back at their home rows and hold colour or pattern ribbons, and no shown
    // pair remains.
    for (unsigned n = 0; n < 9; ++n) {
        EXPECT_TRUE(shown(box(match(), n))) << n;
        EXPECT_EQ(box(match(), n)->getPosition().y, match().getHomePosition(n).y) << n;
        EXPECT_TRUE(match().getRibbon(n)->getType().hasColorOrPattern()) << n;
    }
    EXPECT_FALSE(match().getShownPair());
}

TEST_F(RibbonMatchTest, EachLevelAsksItsQuestionAtOnceOnALaterPlay)
{
    struct Case {
        unsigned level, subLevel;
        RibbonMatch::QuestionKind kind;
        const char* line;
    };
    const Case cases[] = {
        {1, 1, RibbonMatch::QUESTION_COLORS, "MG_RR_NA_QUEST1.ogg"},
        {1, 3, RibbonMatch::QUESTION_PATTERNS, "MG_RR_NA_QUEST2.ogg"},
        {1, 4, RibbonMatch::QUESTION_COLORS_AND_PATTERNS, "MG_RR_NA_QUEST3.ogg"},
        {3, 6, RibbonMatch::QUESTION_COLORS_AND_PATTERNS, "MG_RR_NA_QUEST3.ogg"},
        {2, 5, RibbonMatch::QUESTION_UPPER_LETTERS, "MG_RR_NA_QUEST4.ogg"},
        {2, 6, RibbonMatch::QUESTION_LOWER_LETTERS, "MG_RR_NA_QUEST5.ogg"},
        {3, 1, RibbonMatch::QUESTION_BOTH_CASES, "MG_RR_NA_QUEST6.ogg"},
        // Outside the table the board shows the first colours, and their question is asked.
        {2, 11, RibbonMatch::QUESTION_COLORS, "MG_RR_NA_QUEST1.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The same line can be counted by earlier cases, so only the increase is checked.
        const long before = count(c.line);
        enterMinigame(c.level, c.subLevel, true);
        ASSERT_TRUE(runUntil([&] { return page() != nullptr; }));
        // A later play goes straight to the question state, with no demonstration and no
        // how-to-play line.
        EXPECT_EQ(state(), RibbonMatch::STATE_QUESTION);
        EXPECT_EQ(match().getQuestionKind(), c.kind);
        EXPECT_FALSE(match().getShownPair()) << "no demonstration";
        ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY; }));
        EXPECT_EQ(count(c.line), before + 1);
        EXPECT_EQ(count("MG_RR_NA_HTP1.ogg"), 0);
        // The board holds at least one pair.
        EXPECT_TRUE(match().findMatchingPairFrom(0));
    }
}

TEST_F(RibbonMatchTest, CorrectPairsAreLoggedPraisedOnEvenQuestionsAndCountedWhenTheBowLands)
{
    enter(2, 1);  // upper-case letters a-e, question id 6
    const std::pair<unsigned, unsigned> pair = matchingPair();
    // The letter on the first ribbon names the spoken line. For example, 'c' gives "LETTER_C.ogg".
    const char shownLetter = match().getRibbon(pair.first)->getType().letter;
    tapPair(pair);
    // Straight after the second tap the match is counted and the correct effect has started, but
    // the label still reads 0.
    EXPECT_EQ(state(), RibbonMatch::STATE_BETWEEN_QUESTIONS);
    EXPECT_EQ(count("MG_GENERIC_SFX_CA.ogg"), 1);
    EXPECT_EQ(match().getMatchCount(), 1u);
    EXPECT_EQ(countText(), L"0") << "the label waits for the bow";
    ASSERT_EQ(answerRecords().size(), 1u);
    EXPECT_TRUE(startsWith(answerRecords()[0], correctRecord(6)));
    ASSERT_EQ(responses().size(), 1u);
    EXPECT_EQ(responses()[0].questionId, 6u);
    EXPECT_EQ(responses()[0].answer, game::ANSWER_CORRECT);

    ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY; }));
    EXPECT_EQ(match().getQuestionNumber(), 2u);
    // The label reads 1 once the counter's tick-up effect has started.
    ASSERT_TRUE(runUntil([&] { return count("SFX_MG_COUNTER_TICK_UP.ogg") == 1; }));
    EXPECT_EQ(countText(), L"1");
    const std::string letterLine = std::string("LETTER_") + static_cast<char>(shownLetter - 'a' + 'A') + ".ogg";
    EXPECT_EQ(count(letterLine), 1);
    // Praise lines come from s_CA_Feedback with ".ogg" appended. None play after question 1.
    long praise = 0;
    for (const char* line : RibbonMatch::s_CA_Feedback) {
        praise += count(std::string(line) + ".ogg");
    }
    EXPECT_EQ(praise, 0) << "no praise at an odd question";

    // Question 2: a wrong first try, then the pair.
    deal(match(), {{1, 7}});
    tapPair({0, 2});
    // Waits for the wrong pick to be cleared before making the right one.
    ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY && !checked(match(), 0); }));
    tapPair({1, 7});
    // Waits for the cutscene to end so the praise and letter lines have started before counting.
    ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY && !the.m_pCutscene->isPlaying(); }));
    praise = 0;
    for (const char* line : RibbonMatch::s_CA_Feedback) {
        praise += count(std::string(line) + ".ogg");
    }
    EXPECT_EQ(praise, 1);
    EXPECT_EQ(count("LETTER_B.ogg"), 1);
    const std::vector<std::string> records = answerRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(startsWith(records[1], wrongRecord(6)));
    EXPECT_TRUE(startsWith(records[2], correctRecord(6)));
    // Only the first try at each question goes on the answer sheet.
    ASSERT_EQ(responses().size(), 2u);
    EXPECT_EQ(responses()[1].answer, game::ANSWER_WRONG);
    EXPECT_EQ(hub()->getAnswerSheet()->getNumAnswerType(game::ANSWER_CORRECT), 2u);

    // On a colour board a pair is not spelt out; on the third level both cases of a letter match.
    enter(1, 1);
    answerCorrectly();
    enter(3, 1);
    // Ribbon 6 becomes an upper-case a, which the test expects to pair with box 0 on the third
    // level.
    deal(match(), {});
    match().getRibbon(6)->setType(letter('a', true));
    tapPair({0, 6});
    EXPECT_EQ(state(), RibbonMatch::STATE_BETWEEN_QUESTIONS);
    EXPECT_EQ(count("LETTER_A.ogg"), 1);
    long letters = 0;
    for (const std::string& clip : startedClips()) {
        letters += startsWith(clip, "LETTER_") ? 1 : 0;
    }
    // Three letter lines in all: from question 1 of level 2, the B of question 2, and the A here.
    EXPECT_EQ(letters, 3) << "none for the colour board";
}

TEST_F(RibbonMatchTest, WrongTriesRepeatTheQuestionThenShowThePairThenGiveTheAnswer)
{
    enter(1, 1);
    // Box 0 and box 4 form the pair on this board.
    deal(match(), {{0, 4}});
    // First wrong pick: the pair stays checked a moment, then the question is asked again.
    tapPair({1, 2});
    EXPECT_EQ(count("MG_GENERIC_SFX_WA.ogg"), 1);
    EXPECT_TRUE(checked(match(), 1));
    EXPECT_TRUE(checked(match(), 2));
    // The checked pair stays up less than 40 frames.
    ASSERT_TRUE(runUntil([&] { return !checked(match(), 1); }, 40));
    EXPECT_FALSE(checked(match(), 2));
    ASSERT_TRUE(runUntil([&] { return count("MG_RR_NA_QUEST1.ogg") == 2; }));
    EXPECT_EQ(state(), RibbonMatch::STATE_PLAY) << "play goes on during the line";

    // Second: the matching pair found from the first pick on is highlighted; the highlights go
    // 60 ticks after the lines.
    tapPair({1, 2});
    ASSERT_TRUE(runUntil([&] { return shown(match().getHighlight(0)); }));
    // Highlight 0 sits over box 4 and highlight 1 over box 0, at the boxes' absolute x positions.
    EXPECT_EQ(match().getHighlight(0)->getPosition().x, box(match(), 4)->getAbsPosition().x);
    EXPECT_EQ(match().getHighlight(1)->getPosition().x, box(match(), 0)->getAbsPosition().x);
    ASSERT_TRUE(runUntil([&] { return count("MG_RR_NA_HINT2.ogg") == 1; }));
    ASSERT_TRUE(runUntil([&] { return !shown(match().getHighlight(0)); }, 200));
    EXPECT_FALSE(shown(match().getHighlight(1)));

    // Third: the highlights stay until the next press.
    tapPair({2, 3});
    ASSERT_TRUE(runUntil([&] { return count("MG_RR_NA_HINT2.ogg") == 2; }));
    // After 200 frames the highlights still show.
    frames(200);
    EXPECT_TRUE(shown(match().getHighlight(0)));
    EXPECT_EQ(state(), RibbonMatch::STATE_PLAY);

    // Fourth: the answer flies together with a flourish and the next question follows uncounted.
    tap(1);
    // The first tap of the next press already hides the highlights.
    EXPECT_FALSE(shown(match().getHighlight(0)));
    tap(3);
    // Box 1 and box 3 do not pair, so this is the fourth wrong try.
    EXPECT_EQ(match().getWrongTries(), 4u);
    ASSERT_TRUE(runUntil([&] { return count("MG_RR_NA_WA4.ogg") == 1; }));
    // The next question starts with the match count and the wrong tries both at 0.
    ASSERT_TRUE(runUntil([&] { return match().getQuestionNumber() == 2; }));
    EXPECT_EQ(match().getMatchCount(), 0u);
    EXPECT_EQ(match().getWrongTries(), 0u);
    ASSERT_TRUE(runUntil([&] { return count("MG_GENERIC_PELLINE_TRYANOTHER.ogg") == 1; }));
    ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY; }));
    EXPECT_EQ(count("SFX_MG_COUNTER_TICK_UP.ogg"), 0) << "no bow for the counter";

    const std::vector<std::string> records = answerRecords();
    // All four wrong tries are logged for question id 1. The sheet keeps only the first try, yet
    // it counts four wrong answers.
    ASSERT_EQ(records.size(), 4u);
    for (const std::string& record : records) {
        EXPECT_TRUE(startsWith(record, wrongRecord(1))) << record;
    }
    ASSERT_EQ(responses().size(), 1u) << "the first try only";
    EXPECT_EQ(responses()[0].answer, game::ANSWER_WRONG);
    EXPECT_EQ(hub()->getAnswerSheet()->getNumAnswerType(game::ANSWER_WRONG), 4u);
}

TEST_F(RibbonMatchTest, TappingAPickedRibbonAgainTakesItBackAndStopsTheLine)
{
    enter(2, 1);
    // Waits for the question line so the taps land during play.
    ASSERT_TRUE(runUntil([&] { return count("MG_RR_NA_QUEST4.ogg") == 1; }));
    tap(5);
    EXPECT_TRUE(checked(match(), 5));
    // The selection holds the picked id. A second tap on the same box empties it and logs nothing.
    EXPECT_EQ(selection(match()), std::vector<unsigned>{5});
    tap(5);
    EXPECT_FALSE(checked(match(), 5));
    EXPECT_TRUE(selection(match()).empty());
    EXPECT_TRUE(answerRecords().empty());

    // A tap while the repeated question is spoken cuts it off.
    deal(match(), {{0, 8}});
    tapPair({1, 2});
    ASSERT_TRUE(runUntil([&] { return count("MG_RR_NA_QUEST4.ogg") == 2; }));
    // One more frame lets the repeated line start playing.
    frame();
    ASSERT_TRUE(the.m_pCarvSound->isVOPlaying());
    tap(6);
    EXPECT_FALSE(the.m_pCarvSound->isVOPlaying());
    EXPECT_FALSE(the.m_pCutscene->isPlaying());
}

TEST_F(RibbonMatchTest, AMatchedPairIsRefilledFromAboveAndNewRibbonsFallInAtTheTop)
{
    enter(1, 1);
    struct Case {
        unsigned a, b;
        // Places whose new kind is the old kind of another place; -1 marks a kind drawn afresh.
        int from[9];
    };
    const Case cases[] = {
        // One column: 7 keeps its kind, 1 and 4 both draw (4 takes what 1 drew, which draws again).
        {1, 4, {0, -1, 2, 3, -1, 5, 6, 7, 8}},
        {4, 8, {0, -1, -1, 3, 1, 2, 6, 7, 5}},
        {0, 2, {-1, 1, -1, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
        deal(match(), {{c.a, c.b}});
        std::vector<RibbonType> before;
        // Snapshots the kinds before the match so each case's from table can be checked against
        // them.
        for (unsigned n = 0; n < 9; ++n) {
            before.push_back(match().getRibbon(n)->getType());
        }
        // Counts are taken before the pick so each case compares only increments.
        const long hits = count("SFX_MG_RR_HIT.ogg");
        const long wooshes = count("SFX_MG_RR_WOOSH.ogg");
        tapPair({c.a, c.b});
        // The pair converges in 10 frames; then the column drops.
        ASSERT_TRUE(runUntil([&] { return count("SFX_MG_RR_WOOSH.ogg") == wooshes + 1; }, 30));
        // Boxes n, n+3 and n+6 form a column with n at its top, so the top of a's column is a % 3.
        // For example, a = 4 gives 1.
        const unsigned top = c.a % 3;
        EXPECT_LT(box(match(), top)->getPosition().y, match().getHomePosition(top).y) << "falls in from above";
        ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY; }));
        ASSERT_TRUE(runUntil([&] { return count("SFX_MG_RR_HIT.ogg") == hits + 1; }, 40));
        frames(5);
        // Case 4,8 drops two columns, yet only one landing sound plays; the extra 5 frames confirm
        // no second one.
        EXPECT_EQ(count("SFX_MG_RR_HIT.ogg"), hits + 1) << "one landing sound per refill";
        for (unsigned n = 0; n < 9; ++n) {
            const RibbonType& now = match().getRibbon(n)->getType();
            // A negative entry means a fresh draw, which must be a colour or pattern ribbon.
            if (c.from[n] >= 0) {
                EXPECT_TRUE(now.matches(before[static_cast<unsigned>(c.from[n])])) << n;
            } else {
                EXPECT_TRUE(now.hasColorOrPattern()) << n << ": drawn from the colours";
            }
            EXPECT_TRUE(shown(box(match(), n))) << n;
            EXPECT_EQ(box(match(), n)->getPosition().x, match().getHomePosition(n).x) << n;
            EXPECT_EQ(box(match(), n)->getPosition().y, match().getHomePosition(n).y) << n;
            EXPECT_FALSE(checked(match(), n)) << n;
        }
        EXPECT_TRUE(selection(match()).empty());
    }
}

TEST_F(RibbonMatchTest, TheHintKeyCyclesThroughThreeHintsOnlyDuringPlay)
{
    // Question id 2. While the question is spoken the key does nothing.
    clip("MG_RR_NA_QUEST2.ogg", 500);
    enterMinigame(1, 2, true);
    // Waits until the question line is playing so the press lands during the question.
    ASSERT_TRUE(runUntil([&] { return page() != nullptr && the.m_pCarvSound->isVOPlaying(); }));
    pressHintKey();
    EXPECT_EQ(state(), RibbonMatch::STATE_QUESTION);
    ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY; }));
    EXPECT_TRUE(answerRecords().empty());

    struct Step {
        const char* clip;  // the hint's first line
        bool highlights;
        bool stylus;
    };
    // The hints run in a cycle of three: the question again, the highlights with the hint line,
    // then the stylus demonstration with the how-to-play line. The fourth press starts over.
    const Step steps[] = {
        {"MG_RR_NA_QUEST2.ogg", false, false},
        {"MG_RR_NA_HINT2.ogg", true, false},
        {"MG_RR_NA_HTP1.ogg", true, true},
        {"MG_RR_NA_QUEST2.ogg", false, false},
    };
    unsigned hint = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(hint);
        const long before = count(s.clip);
        bool highlighted = false;
        bool stylus = false;
        pressHintKey();
        EXPECT_EQ(state(), RibbonMatch::STATE_HINT);
        ASSERT_TRUE(runUntil([&] {
            highlighted = highlighted || shown(match().getHighlight(0));
            stylus = stylus || shown(match().getStylus());
            return state() == RibbonMatch::STATE_PLAY;
        }));
        EXPECT_EQ(count(s.clip), before + 1);
        EXPECT_EQ(highlighted, s.highlights);
        EXPECT_EQ(stylus, s.stylus);
        // After n presses the counter is n % 3, giving 1, 2, 0 and then 1.
        EXPECT_EQ(match().getHintCounter(), (++hint) % 3);
        const std::vector<std::string> records = answerRecords();
        ASSERT_EQ(records.size(), hint);
        // Each hint logs a HintRequest with question id 2.
        EXPECT_TRUE(startsWith(records.back(), R"({"record":"HintRequest","questionId":2)")) << records.back();
    }
    EXPECT_EQ(match().getMatchCount(), 0u) << "the demonstration counts nothing";
    EXPECT_EQ(match().getQuestionNumber(), 1u);

    // The menu's hint button asks for the same; between questions neither is taken.
    touchObject(match().getObject("hint"));
    EXPECT_EQ(state(), RibbonMatch::STATE_HINT);
    ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY; }));
    // The button's hint advances the counter from 1 to 2.
    EXPECT_EQ(match().getHintCounter(), 2u);
    tapPair(matchingPair());
    ASSERT_EQ(state(), RibbonMatch::STATE_BETWEEN_QUESTIONS);
    pressHintKey();
    // Between questions the hint key does not enter the hint state.
    EXPECT_NE(state(), RibbonMatch::STATE_HINT);
    EXPECT_EQ(answerRecords().size(), 6u) << "four hints, the button's hint and the answer";
    ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY; }));
    // The next question resets the counter to 0.
    EXPECT_EQ(match().getHintCounter(), 0u) << "a new question starts the cycle again";
}

TEST_F(RibbonMatchTest, TheTenthQuestionEndsWithTheOutroAndLeavesAsCompleted)
{
    enter(1, 5);
    // Nine correct answers bring the match to its tenth question.
    for (unsigned q = 1; q <= 9; ++q) {
        answerCorrectly();
        ASSERT_EQ(match().getQuestionNumber(), q + 1);
    }
    // The last question is answered by the game after four wrong tries, without "try another".
    deal(match(), {{0, 8}});
    // Each wrong pick waits for play with an empty selection. The game answers after the fourth,
    // leading to the outro without "try another".
    for (auto const& wrong : {std::make_pair(1u, 2u), std::make_pair(1u, 2u), std::make_pair(3u, 5u),
                              std::make_pair(6u, 7u)}) {
        ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_PLAY && selection(match()).empty(); }));
        tapPair(wrong);
    }
    ASSERT_TRUE(runUntil([&] { return state() == RibbonMatch::STATE_OUTRO; }));
    // The outro ends by requesting a change to the home state.
    ASSERT_TRUE(runUntil([&] { return m_game->getPending().id == game::HomeState::ID; }));
    EXPECT_EQ(count("MG_RR_NA_WA4.ogg"), 1);
    EXPECT_EQ(count("MG_GENERIC_PELLINE_TRYANOTHER.ogg"), 0);
    // The outro lines run in order: the ribbon line, then the completion line, then the finale.
    EXPECT_LT(firstStart("MG_RR_PEL_MscToMyEars.ogg"), firstStart("MG_BD_PELLINE_COMPLETEWEAK.ogg"));
    EXPECT_LT(firstStart("MG_BD_PELLINE_COMPLETEWEAK.ogg"), firstStart("SFX_GENERIC_FINALE.ogg"));
    auto home = boost::dynamic_pointer_cast<game::HomeStateParams>(m_game->getPending().parameters);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->event, game::OrletEvents::FROM_RIBBON_ROUNDUP);
    EXPECT_EQ(hub()->getExitResult(), game::MinigameMenuHub::EXIT_COMPLETED);
    // The tenth question was answered by the game, so only nine matches count, though all ten
    // questions are on the sheet.
    EXPECT_EQ(match().getMatchCount(), 9u);
    EXPECT_EQ(responses().size(), 10u);
    EXPECT_EQ(slot().minigames[game::MinigamesEnum::RIBBON_ROUNDUP].playthroughs, 2u);
}

}  // namespace
