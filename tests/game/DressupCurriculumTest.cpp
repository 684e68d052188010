// The dress-up colour page: the colour rules of a request, the evaluation of the worn outfit, the
// starting layout of a round, answers with their question ids and categories, the help that grows with
// wrong attempts and hints, and the state machine over first and later plays.
#include "DressupTestSupport.h"

#include <algorithm>
#include <set>

#include "dslib/sound/CarvSound.h"
#include "game/minigame/MgAnswerSheetDescr.h"
#include "game/shell/Player.h"

namespace dressuptest {
namespace {

using Page = OrletDressUpCurriculum;
using odg::ColorRequirement;
constexpr unsigned B = odg::COLOR_BLUE, G = odg::COLOR_GREEN, P = odg::COLOR_PINK, U = odg::COLOR_PURPLE,
                   Y = odg::COLOR_YELLOW;
constexpr odg::ColorQualifier ALL = odg::QUALIFIER_ALL, ONE = odg::QUALIFIER_AT_LEAST_ONE,
                              NONE = odg::QUALIFIER_NONE_OF, EXTRA = odg::QUALIFIER_EXTRA_COLOR;

std::vector<ColorRequirement> request(std::vector<std::pair<odg::ColorQualifier, unsigned>> const& reqs)
{
    std::vector<ColorRequirement> out;
    for (auto const& r : reqs) out.push_back({r.first, static_cast<odg::ColorId>(r.second)});
    while (out.size() < 3) out.push_back({});
    return out;
}

uint8_t mask(std::vector<unsigned> const& colours)
{
    uint8_t m = 0;
    for (unsigned c : colours) m = static_cast<uint8_t>(m | 1u << c);
    return m;
}

std::vector<unsigned> worn(Page const& page)
{
    std::vector<unsigned> out;
    for (auto const& row : page.getRowItems()) out.push_back(row.size() > 1 ? row[1].color : 99);
    return out;
}

class DressupCurriculum : public DressupFixture {
protected:
    Page& start(bool htpPlayed = true, bool heldInWipe = false)
    {
        if (htpPlayed) m_player->setHTPPlayed(game::MinigamesEnum::DRESS_UP);
        m_hub = &enter();
        return switchTo<Page>(*m_hub, OrletDressUpGame::PAGE_CURRICULUM, heldInWipe);
    }
    bool quiet() const { return !the.m_pCutscene->isPlaying() && !the.m_pCarvSound->isVOPlaying(); }
    // Composition with nothing left to say.
    bool compose(Page& page)
    {
        return runUntil([&] { return page.getCurState() == Page::STATE_COMPOSITION && quiet() && page.canScrollSprites(); });
    }
    // A request and rows laid out by hand in the round the page has set up.
    void setOutfit(Page& page, std::vector<ColorRequirement> const& reqs, std::vector<std::vector<unsigned>> const& rows)
    {
        page.initColorFields(reqs);
        page.setRowItems(rowsOf(rows));
    }
    void confirm(Page& page) { page.evalButtonPress(dslib::ButtonState::UP, Page::BUTTON_ID_CONFIRM); }
    // The states the machine passes through while the frames run, one entry per change.
    std::vector<unsigned> trace(Page& page, std::function<bool()> done, unsigned limit = 900)
    {
        std::vector<unsigned> states{page.getCurState()};
        for (unsigned i = 0; i < limit && !done(); ++i) {
            frame();
            if (m_hub->getCurMenu() != &page) break;
            if (page.getCurState() != states.back()) states.push_back(page.getCurState());
        }
        return states;
    }
    // A drag of the row from the worn item 80 pixels to the left, then the release.
    void dragLeft(unsigned row)
    {
        touchFrame(160, rowY(row));
        touchFrame(120, rowY(row));
        touchFrame(80, rowY(row));
        releaseFrame(80, rowY(row));
    }

    OrletDressUpGame* m_hub = nullptr;
};

TEST_F(DressupCurriculum, ColourRulesOfARequest)
{
    Page& page = start();
    const struct {
        std::vector<ColorRequirement> reqs;
        std::vector<unsigned> required, allowed;
    } cases[] = {
        {request({{ONE, P}, {NONE, G}}), {P}, {B, U, Y}},
        {request({{ONE, B}, {ONE, P}, {EXTRA, Y}}), {B, P}, {G, U, Y}},
        // Everything in one colour overrides what came before it; an empty slot ends the request.
        {request({{ONE, P}, {ALL, B}, {NONE, G}}), {B}, {}},
        {request({{NONE, G}, {odg::QUALIFIER_NO_REQUIREMENT, P}, {ONE, Y}}), {}, {B, P, U, Y}},
    };
    for (auto const& c : cases) {
        page.initColorFields(c.reqs);
        EXPECT_EQ(page.getRequiredColors(), mask(c.required));
        EXPECT_EQ(page.getAllowedColors(), mask(c.allowed));
    }
}

TEST_F(DressupCurriculum, EvaluationOfTheWornOutfit)
{
    Page& page = start();
    const struct {
        std::vector<ColorRequirement> reqs;
        std::vector<unsigned> outfit;
        unsigned correct;
        int problemRow;
        unsigned missing;
    } cases[] = {
        // A second item of a matched colour only marks its row.
        {request({{ALL, B}}), {B, B, B}, 1, 1, odg::COLOR_NONE},
        {request({{ALL, B}}), {B, B, G}, 0, 2, odg::COLOR_NONE},
        {request({{ONE, P}, {NONE, G}}), {P, Y, B}, 1, -1, odg::COLOR_NONE},
        {request({{ONE, P}, {NONE, G}}), {P, G, P}, 0, 1, odg::COLOR_NONE},
        {request({{ONE, P}, {NONE, G}}), {Y, Y, Y}, 0, -1, P},
        {request({{ONE, B}, {ONE, P}}), {B, B, Y}, 0, 1, P},
        {request({{ONE, B}, {ONE, P}}), {B, P, B}, 1, 2, odg::COLOR_NONE},
        // A wrong last item takes precedence over a duplicate in the middle row.
        {request({{ONE, B}, {ONE, P}, {NONE, G}}), {B, B, G}, 0, 2, odg::COLOR_NONE},
        // Only extra colours worn: nothing wrong, the required colour missing, no row named.
        {request({{ONE, B}, {EXTRA, G}, {EXTRA, P}}), {G, P, G}, 0, -1, B},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.outfit[0]) + std::to_string(c.outfit[1]) + std::to_string(c.outfit[2]));
        setOutfit(page, c.reqs, {{c.outfit[0], c.outfit[0], c.outfit[0]}, {c.outfit[1], c.outfit[1], c.outfit[1]},
                                 {c.outfit[2], c.outfit[2], c.outfit[2]}});
        EXPECT_EQ(page.evaluateOutfit(), c.correct);
        EXPECT_EQ(page.getProblemRow(), c.problemRow);
        EXPECT_EQ(page.getMissingColor(), c.missing);
    }
}

TEST_F(DressupCurriculum, AnEarlierProblemRowStaysUntilTheRoundIsLaidOutAgain)
{
    Page& page = start();
    ASSERT_TRUE(compose(page));
    setOutfit(page, request({{ONE, B}, {ONE, P}}), {{Y, B, P}, {Y, P, B}, {Y, B, P}});
    EXPECT_EQ(page.evaluateOutfit(), 1u);
    EXPECT_EQ(page.getProblemRow(), 2);  // the duplicate blue
    page.scrollSprites(true, 1, game::SCROLL_AUTOMATIC);
    ASSERT_EQ(worn(page), (std::vector<unsigned>{B, B, B}));
    // Fresh, the middle row would be named; the earlier mark stands.
    EXPECT_EQ(page.evaluateOutfit(), 0u);
    EXPECT_EQ(page.getProblemRow(), 2);
    EXPECT_EQ(page.getMissingColor(), P);
}

TEST_F(DressupCurriculum, TheStartingOutfitDoesNotAnswerTheRequestByItself)
{
    Page& page = start();
    auto levelOf = [](uint8_t q1, uint8_t q2, uint8_t q3, std::vector<ColorRequirement> const& reqs) {
        game::OrletConfigData row;
        row.qualifier1 = q1;
        row.qualifier2 = q2;
        row.qualifier3 = q3;
        dslib::Ref<odg::ODGLevelInfo> info(new odg::ODGLevelInfo(&row));
        info->requirements = reqs;
        return info;
    };
    // Everything blue with an extra green: every blue worn item makes way for green.
    m_hub->m_levelInfo = levelOf(0, 3, 3, request({{ALL, B}, {EXTRA, G}}));
    page.setRowItems(rowsOf({{G, B, P}, {B, G, Y}, {P, B, G}}));
    page.vetRoundItemLayout();
    EXPECT_EQ(worn(page), (std::vector<unsigned>{G, G, G}));

    // Without an extra colour there is nothing to swap to.
    m_hub->m_levelInfo = levelOf(0, 3, 3, request({{ALL, B}}));
    page.setRowItems(rowsOf({{G, B, P}, {B, B, B}, {P, B, G}}));
    page.vetRoundItemLayout();
    EXPECT_EQ(worn(page), (std::vector<unsigned>{B, B, B}));

    // Two required colours: everything starts in the first, so the second is missing.
    m_hub->m_levelInfo = levelOf(1, 1, 3, request({{ONE, P}, {ONE, Y}}));
    page.setRowItems(rowsOf({{P, Y, U}, {Y, U, P}, {U, Y, P}}));
    page.vetRoundItemLayout();
    EXPECT_EQ(worn(page), (std::vector<unsigned>{P, P, P}));

    // An excluded colour: worn in one random row, the others in different allowed colours.
    m_hub->m_levelInfo = levelOf(1, 2, 4, request({{ONE, P}, {NONE, G}, {EXTRA, Y}}));
    std::set<unsigned> greenRows;
    for (int run = 0; run < 60; ++run) {
        page.setRowItems(rowsOf({{P, G, Y}, {G, P, Y}, {Y, P, G}}));
        page.vetRoundItemLayout();
        const std::vector<unsigned> w = worn(page);
        ASSERT_EQ(std::count(w.begin(), w.end(), G), 1);
        std::set<unsigned> others;
        for (unsigned r = 0; r < 3; ++r) {
            if (w[r] == G) {
                greenRows.insert(r);
            } else {
                others.insert(w[r]);
            }
        }
        EXPECT_EQ(others, (std::set<unsigned>{P, Y}));
    }
    EXPECT_EQ(greenRows.size(), 3u);
}

TEST_F(DressupCurriculum, EveryRowHoldsThreeItemsOfTheRound)
{
    // A request whose extra colour repeats the required one gives the catalogue two items a row;
    // the page pads from colours the request does not forbid.
    serveLevelTable({levelRow(1, 1, 1, 1, 3, 3)});
    Page& page = start();
    for (int round = 0; round < 20; ++round) {
        page.setUpNextRound(odg::BOOL_FALSE);
        for (unsigned r = 0; r < 3; ++r) {
            ASSERT_EQ(page.getRowItems()[r].size(), 3u);
            ASSERT_EQ(page.getRowAnswerIds()[r].size(), 3u);
            std::set<std::string> names;
            for (auto const& item : page.getRowItems()[r]) {
                names.insert(item.name);
                EXPECT_NE(page.getRowAnswerIds()[r][&item - &page.getRowItems()[r][0]], Page::ANSWER_WRONG_COLOR);
            }
            EXPECT_EQ(names.size(), 3u) << "no item twice in a row";
        }
    }
}

TEST_F(DressupCurriculum, AnswersAreLoggedWithTheLevelsQuestionIdAndCategory)
{
    Page& page = start();
    ASSERT_TRUE(compose(page));
    // Nothing to fix and nothing wrong worn: each wrong confirm goes straight back to composition.
    setOutfit(page, request({{ONE, P}, {NONE, G}}), {{Y, Y, Y}, {Y, Y, Y}, {Y, Y, Y}});
    confirm(page);
    EXPECT_EQ(page.getCurState(), Page::STATE_COMPOSITION);
    EXPECT_EQ(page.getRoundsAnswered(), 1u);
    ASSERT_TRUE(compose(page));
    confirm(page);
    EXPECT_EQ(page.getWrongAttempts(), 2u);
    EXPECT_EQ(page.getRoundsAnswered(), 1u);
    ASSERT_TRUE(compose(page));
    setOutfit(page, request({{ONE, P}, {NONE, G}}), {{P, P, P}, {Y, Y, Y}, {B, B, B}});
    confirm(page);
    EXPECT_EQ(page.getCorrectAnswers(), 1u);
    EXPECT_EQ(page.getRoundsAnswered(), 1u);
    // Level 1, sub-level 1 of the dress-up game is question 33.
    const std::vector<std::string> logged = {
        R"({"record":"WrongAnswer","questionId":33,"answer":"","expected":""})",
        R"({"record":"WrongAnswer","questionId":33,"answer":"","expected":""})",
        R"({"record":"CorrectAnswer","questionId":33,"answer":"","expected":""})",
    };
    EXPECT_EQ(answerRecords(), logged);
    // Only the first try at the round counts for streaks and evaluation.
    auto const& responses = m_hub->getAnswerSheet()->getResponses();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].questionId, 33u);
    EXPECT_EQ(responses[0].answer, game::ANSWER_WRONG);
    // A correct confirm of rounds 1 and 2 plays the correct sound (counted) and starts the next round.
    EXPECT_EQ(m_hub->getAnswerSheet()->getNumAnswerType(game::ANSWER_CORRECT), 1u);
    EXPECT_EQ(m_hub->getAnswerSheet()->getNumAnswerType(game::ANSWER_WRONG), 2u);
    ASSERT_TRUE(runUntil([&] { return page.getRoundNumber() == 2; }));
    EXPECT_EQ(page.getWrongAttempts(), 0u);
}

TEST_F(DressupCurriculum, TheFourthAndLaterWrongConfirmsKeepTryingAndRevealTheAnswer)
{
    Page& page = start();
    ASSERT_TRUE(compose(page));
    // Pink wanted, green forbidden; green worn in the middle row, and every row holds a pink item.
    const std::vector<std::vector<unsigned>> rows = {{P, Y, B}, {P, G, B}, {B, Y, P}};
    auto reset = [&] { setOutfit(page, request({{ONE, P}, {NONE, G}}), rows); };

    // First wrong confirm: the hint lines, then the middle row turns to its pink item by itself.
    reset();
    confirm(page);
    EXPECT_EQ(page.getCurState(), Page::STATE_SLOT_FILL);
    EXPECT_EQ(page.getProblemRow(), 1);
    std::vector<unsigned> states = trace(page, [&] { return page.getCurState() == Page::STATE_COMPOSITION && quiet(); });
    EXPECT_EQ(states, (std::vector<unsigned>{Page::STATE_SLOT_FILL, Page::STATE_REQUEST, Page::STATE_COMPOSITION}));
    EXPECT_EQ(worn(page), (std::vector<unsigned>{Y, P, Y}));
    EXPECT_EQ(countStarted("MG_OD_NA_WA1.ogg"), 1);
    EXPECT_EQ(countStarted("MG_OD_NA_WA2.ogg"), 1);
    // The outfit was evaluated again on the way in: it is right now, so confirm is usable at once.
    EXPECT_TRUE(page.getConfirmButton()->hasFlags(dslib::Object::FLAG_ENABLED));

    // Second: the same help again.
    reset();
    confirm(page);
    EXPECT_EQ(page.getCurState(), Page::STATE_SLOT_FILL);
    ASSERT_TRUE(compose(page));

    // Third: the how-to-play is shown again.
    reset();
    confirm(page);
    EXPECT_EQ(page.getCurState(), Page::STATE_HTP_INTRO);
    ASSERT_TRUE(runUntil([&] { return page.getCurState() == Page::STATE_HTP_PLAYER; }));
    dragLeft(0);
    states = trace(page, [&] { return page.getCurState() == Page::STATE_COMPOSITION && quiet(); });
    // The wrong attempt that led there takes the machine back to the request, not to a new round.
    EXPECT_EQ(states, (std::vector<unsigned>{Page::STATE_HTP_PLAYER, Page::STATE_HTP_WAIT, Page::STATE_REQUEST,
                                             Page::STATE_COMPOSITION}));
    EXPECT_EQ(page.getRoundFlags() & (Page::ROUND_HINT_PENDING | Page::ROUND_WRONG_PENDING), 0);

    // Fourth: "keep trying", then the final help sets the outfit right, speaking its line once.
    reset();
    confirm(page);
    EXPECT_EQ(page.getCurState(), Page::STATE_COMPOSITION);
    ASSERT_TRUE(runUntil([&] { return page.getCurState() == Page::STATE_ANSWER_REVEAL; }));
    EXPECT_EQ(countStarted("MG_GENERIC_ORLET_KEEPTRYING.ogg"), 1);
    states = trace(page, [&] { return page.getRoundNumber() == 2; });
    EXPECT_EQ(states.front(), Page::STATE_ANSWER_REVEAL);
    EXPECT_EQ(states[1], Page::STATE_NEW_ROUND) << "a round finished by the help is not a correct one";
    EXPECT_EQ(countStarted("MG_OD_NA_WA4.ogg"), 1);
    EXPECT_EQ(page.getCorrectAnswers(), 0u);
}

TEST_F(DressupCurriculum, AWrongConfirmWithNoRowToSetRightReturnsToCompositionSilently)
{
    Page& page = start();
    ASSERT_TRUE(compose(page));
    setOutfit(page, request({{ONE, P}, {NONE, G}}), {{Y, Y, Y}, {Y, Y, Y}, {Y, Y, Y}});
    confirm(page);
    EXPECT_EQ(page.getCurState(), Page::STATE_COMPOSITION);
    EXPECT_EQ(page.getRoundFlags() & Page::ROUND_WRONG_PENDING, 0);
    EXPECT_FALSE(the.m_pCutscene->isPlaying());
    // A row still moving refuses the help in the same way.
    setOutfit(page, request({{ONE, P}, {NONE, G}}), {{P, Y, B}, {P, G, B}, {B, Y, P}});
    page.scrollSprites(true, 0, game::SCROLL_AUTOMATIC);
    confirm(page);
    EXPECT_EQ(page.getCurState(), Page::STATE_COMPOSITION);
}

TEST_F(DressupCurriculum, FinalHelpThatFindsNoRowToSetRightGivesTheRowsBack)
{
    Page& page = start();
    ASSERT_TRUE(compose(page));
    const auto req = request({{ONE, B}, {NONE, G}});
    // Three wrong confirms (the third shows the how-to-play) ...
    for (int attempt = 1; attempt <= 3; ++attempt) {
        setOutfit(page, req, {{Y, Y, Y}, {P, P, P}, {U, U, U}});
        confirm(page);
        if (attempt == 3) {
            ASSERT_TRUE(runUntil([&] { return page.getCurState() == Page::STATE_HTP_PLAYER; }));
            dragLeft(1);
        }
        ASSERT_TRUE(compose(page));
    }
    // ... then the fourth: the final help turns the green head to yellow, after which only allowed
    // colours are worn, blue is missing and no row is named. The help cannot go on: the child gets
    // the rows back instead of the machine passing through the final help every frame for good.
    setOutfit(page, req, {{Y, G, P}, {P, P, P}, {U, U, U}});
    confirm(page);
    ASSERT_TRUE(runUntil([&] { return page.getCurState() == Page::STATE_ANSWER_REVEAL; }));
    const std::vector<unsigned> states =
        trace(page, [&] { return page.getCurState() == Page::STATE_COMPOSITION && quiet(); }, 600);
    EXPECT_EQ(states, (std::vector<unsigned>{Page::STATE_ANSWER_REVEAL, Page::STATE_COMPOSITION}));
    EXPECT_EQ(worn(page), (std::vector<unsigned>{Y, P, U}));
}

TEST_F(DressupCurriculum, HintsEscalateFromTheRequestToHelpToTheHowToPlay)
{
    Page& page = start();
    ASSERT_TRUE(compose(page));
    auto hint = [&] { page.evalButtonPress(dslib::ButtonState::UP, Page::BUTTON_ID_HINT); };
    const std::vector<std::vector<unsigned>> wrongRows = {{P, Y, B}, {P, G, B}, {B, Y, P}};

    hint();
    EXPECT_EQ(page.getCurState(), Page::STATE_REQUEST);
    EXPECT_EQ(page.getHintCount(), 1u);
    // A second press while the request is read is refused: the hint button is off.
    hint();
    EXPECT_EQ(page.getHintCount(), 1u);
    ASSERT_TRUE(compose(page));

    // Second hint with a right outfit: the request again.
    setOutfit(page, request({{ONE, P}, {NONE, G}}), {{P, P, P}, {Y, Y, Y}, {B, B, B}});
    hint();
    EXPECT_EQ(page.getCurState(), Page::STATE_REQUEST);
    ASSERT_TRUE(compose(page));

    // Third hint: the how-to-play, and the count starts again.
    hint();
    EXPECT_EQ(page.getCurState(), Page::STATE_HTP_INTRO);
    EXPECT_EQ(page.getHintCount(), 0u);
    ASSERT_TRUE(runUntil([&] { return page.getCurState() == Page::STATE_HTP_PLAYER; }));
    dragLeft(2);
    ASSERT_TRUE(compose(page));
    EXPECT_EQ(page.getRoundNumber(), 1u) << "the how-to-play a hint started returns to the same round";

    // First hint again, then a second one with a wrong outfit: one row is set right.
    hint();
    ASSERT_TRUE(compose(page));
    setOutfit(page, request({{ONE, P}, {NONE, G}}), wrongRows);
    hint();
    EXPECT_EQ(page.getCurState(), Page::STATE_SLOT_FILL);
    ASSERT_TRUE(compose(page));
    EXPECT_EQ(worn(page), (std::vector<unsigned>{Y, P, Y}));

    std::vector<std::string> hints;
    for (std::string const& r : answerRecords()) hints.push_back(r);
    EXPECT_EQ(hints.size(), 5u);
    EXPECT_EQ(hints.front(), R"({"record":"HintRequest","questionId":33,"text":""})");
}

TEST_F(DressupCurriculum, TheHintKeyObeysTheHintButton)
{
    Page& page = start();
    ASSERT_TRUE(compose(page));
    keys(game::Player::KEY_HINT, 0);
    page.update();
    EXPECT_EQ(page.getHintCount(), 1u);
    EXPECT_EQ(page.getCurState(), Page::STATE_REQUEST);
    // Out of composition the hint button is off, and so is the key.
    keys(game::Player::KEY_HINT, 0);
    page.update();
    EXPECT_EQ(page.getHintCount(), 1u);
}

TEST_F(DressupCurriculum, LaterPlaysReadTheRequestAtOnce)
{
    Page& page = start(true, true);
    // The constructor has laid out round 1 already, all clothing hidden until the request is read,
    // with the request made when the minigame started.
    EXPECT_EQ(page.getRoundNumber(), 1u);
    for (unsigned r = 0; r < 3; ++r) {
        EXPECT_FALSE(page.getSpriteForItemCat(r, game::DISPLAY_WORN)->hasFlags(dslib::Object::FLAG_VISIBLE));
    }
    std::vector<unsigned> drawn;
    for (auto const& req : m_hub->m_levelInfo->requirements) drawn.push_back(req.color);
    const std::vector<unsigned> states = trace(page, [&] { return page.getCurState() == Page::STATE_COMPOSITION; });
    EXPECT_EQ(states, (std::vector<unsigned>{Page::STATE_NEW_ROUND, Page::STATE_REQUEST, Page::STATE_COMPOSITION}));
    for (unsigned r = 0; r < 3; ++r) {
        EXPECT_TRUE(page.getSpriteForItemCat(r, game::DISPLAY_WORN)->hasFlags(dslib::Object::FLAG_VISIBLE));
    }
    EXPECT_EQ(page.getMachine()->m_name, "ODCuricular");
    std::vector<unsigned> read;
    for (auto const& req : m_hub->m_levelInfo->requirements) read.push_back(req.color);
    EXPECT_EQ(read, drawn);
}

TEST_F(DressupCurriculum, AFirstPlayTeachesWithALayoutOfItsOwnBeforeRoundOne)
{
    Page& page = start(false, true);
    EXPECT_EQ(page.getRoundNumber(), 0u);
    for (unsigned r = 0; r < 3; ++r) {
        EXPECT_FALSE(page.getSpriteForItemCat(r, game::DISPLAY_WORN)->hasFlags(dslib::Object::FLAG_VISIBLE));
    }
    std::vector<unsigned> states = trace(page, [&] { return page.getCurState() == Page::STATE_HTP_PLAYER; });
    EXPECT_EQ(states, (std::vector<unsigned>{Page::STATE_NEW_ROUND, Page::STATE_HTP_INTRO, Page::STATE_HTP_PLAYER}));
    EXPECT_EQ(page.getRoundNumber(), 0u) << "the demonstration's layout is not a round";
    EXPECT_FALSE(page.getStylusSprite()->hasFlags(dslib::Object::FLAG_VISIBLE));
    dragLeft(1);
    // Colours no drawing gives: a new request replaces them.
    for (auto& req : m_hub->m_levelInfo->requirements) req.color = odg::COLOR_NONE;
    states = trace(page, [&] { return page.getCurState() == Page::STATE_COMPOSITION; });
    // The new round is laid out and left within the frame that ends the wait.
    EXPECT_EQ(states, (std::vector<unsigned>{Page::STATE_HTP_PLAYER, Page::STATE_HTP_WAIT, Page::STATE_REQUEST,
                                             Page::STATE_COMPOSITION}));
    EXPECT_EQ(page.getRoundNumber(), 1u);
    EXPECT_EQ(page.getRoundFlags() & (Page::ROUND_HINT_PENDING | Page::ROUND_WRONG_PENDING), 0);
    // The demonstration used the request made when the minigame started; round 1 asks anew.
    for (auto const& req : m_hub->m_levelInfo->requirements) EXPECT_LT(req.color, odg::COLOR_NONE);
    EXPECT_TRUE(page.hasHTPJustPlayed());
    EXPECT_TRUE(m_player->hasHTPPlayed(game::MinigamesEnum::DRESS_UP));
    EXPECT_EQ(countStarted("MG_OD_NARR_TUT2.ogg"), 1);
}

TEST_F(DressupCurriculum, TheDemonstrationDragsItsRowVisiblyBeforeItScrolls)
{
    Page& page = start(false);
    ASSERT_TRUE(runUntil([&] { return page.getCurState() == Page::STATE_HTP_INTRO && quiet(); }));
    const unsigned row = page.getTouchedRow();
    ASSERT_LT(row, 3u);
    auto* worn = page.getSpriteForItemCat(row, game::DISPLAY_WORN);
    EXPECT_EQ(page.getStylusSprite()->getParent(), worn) << "the hand rides on the worn item";
    const int restX = page.getRowRestPositions()[row][game::DISPLAY_WORN].x >> 12;
    std::vector<int> xs;
    for (int i = 0; i < 10; ++i) {
        frame();
        xs.push_back((worn->getPosition().x >> 12) - restX);
    }
    // Two pixels a frame from where the made-up touch began.
    EXPECT_LE(xs.front(), 4);
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_EQ(xs[i] - xs[i - 1], 2) << i;
    }
    const std::vector<odg::ItemInfo> before = page.getRowItems()[row];
    ASSERT_TRUE(runUntil([&] { return page.getCurState() == Page::STATE_HTP_PLAYER; }));
    // Dragged to the right past 60 pixels: the left item came to the middle.
    EXPECT_EQ(page.getRowItems()[row][1].name, before[0].name);
}

TEST_F(DressupCurriculum, ADemonstrationCutShortLeavesNothingToTheNextPage)
{
    Page& first = start(false);
    ASSERT_TRUE(runUntil([&] { return first.getCurState() == Page::STATE_HTP_INTRO && quiet(); }));
    // The demonstration has made its scroll; the page goes before the row settles.
    ASSERT_TRUE(runUntil([&] { return !first.canScrollSprites(); }));
    switchTo<OrletDressUpMakeOutfit>(*m_hub, OrletDressUpGame::PAGE_MAKE_OUTFIT);
    Page& page = switchTo<Page>(*m_hub, OrletDressUpGame::PAGE_CURRICULUM);
    ASSERT_TRUE(runUntil([&] { return page.getCurState() == Page::STATE_HTP_INTRO && quiet(); }));
    const unsigned row = page.getTouchedRow();
    ASSERT_LT(row, 3u);
    const std::string wornBefore = page.getRowItems()[row][1].name;
    ASSERT_TRUE(runUntil([&] { return page.getCurState() == Page::STATE_HTP_PLAYER; }));
    EXPECT_NE(page.getRowItems()[row][1].name, wornBefore) << "the new page's demonstration made its own scroll";
}

TEST_F(DressupCurriculum, ThreeRightRoundsHandOverToTheCustomOutfit)
{
    Page& page = start();
    for (unsigned round = 1; round <= 3; ++round) {
        ASSERT_TRUE(compose(page));
        ASSERT_EQ(page.getRoundNumber(), round);
        setOutfit(page, request({{ONE, B}}), {{B, B, B}, {B, B, B}, {B, B, B}});
        confirm(page);
        if (round < 3) {
            ASSERT_TRUE(runUntil([&] { return page.getRoundNumber() == round + 1; }));
        }
    }
    EXPECT_EQ(countStarted("MG_GENERIC_SFX_CA.ogg"), 2);
    ASSERT_TRUE(runUntil([&] { return m_hub->getCurrentMenuId() == OrletDressUpGame::PAGE_MAKE_OUTFIT; }));
    EXPECT_EQ(countStarted("MG_OD_SFX_OUTFITCOMPLETE.ogg"), 1);
    EXPECT_EQ(m_hub->m_roundNumber, 3u);
    EXPECT_EQ(m_hub->m_correctAnswers, 3u);
    EXPECT_EQ(m_hub->getAnswerSheet()->getResponses().size(), 3u);
}

}  // namespace
}  // namespace dressuptest
