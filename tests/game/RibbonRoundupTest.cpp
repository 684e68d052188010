// The ribbon roundup's shared parts: the question ids, the art of each kind, the type sets chosen by
// level and sub-level, and the board's ribbons, selection, matching pairs and counter.
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "RibbonRoundupTestSupport.h"
#include "dslib/ui/NewLabel.h"
#include "dslib/text/FontOverlay.h"
#include "game/ribbonroundup/RibbonRoundupGame.h"
#include "game/ribbonroundup/RibbonTypeSet.h"

namespace {

using game::RibbonRoundupPage;
using game::RibbonTypeSet;
using game::rrgdefs::RibbonType;
namespace rr = game::rrgdefs;

// Walks levels 1 to 3 and each level's sub-levels in order with one running row counter, so the
// table must list every sub-level once, in level-major order, with ids counting up from 1. For
// example, if level 1 had five sub-levels, level 2 sub-level 1 would sit in row 5 and carry id 6.
TEST(RibbonRoundupDefs, QuestionIdsRunFromOneByLevelAndSubLevel)
{
    unsigned row = 0;
    for (unsigned level = 1; level <= 3; ++level) {
        const unsigned subLevels = game::getSubLevelMax(game::MinigamesEnum::RIBBON_ROUNDUP, level);
        for (unsigned subLevel = 1; subLevel <= subLevels; ++subLevel, ++row) {
            // Stops the test before the table is indexed past its end when the game reports more
            // sub-levels than the table holds.
            ASSERT_LT(row, rr::kNumLoggingQuestionIds);
            EXPECT_EQ(rr::s_LOGGING_QUESTION_IDS[row].level, level);
            EXPECT_EQ(rr::s_LOGGING_QUESTION_IDS[row].subLevel, subLevel);
            EXPECT_EQ(rr::s_LOGGING_QUESTION_IDS[row].questionId, row + 1);
        }
    }
    // After the loop the counter equals the total number of sub-levels, so the table may hold no
    // rows beyond them.
    EXPECT_EQ(row, rr::kNumLoggingQuestionIds);
}

TEST(RibbonRoundupDefs, EachKindNamesItsArtAndTheCaseIsNotCompared)
{
    struct Case {
        RibbonType kind;
        const char* art;
    };
    // A default-constructed kind is expected to give an empty art name rather than a path.
    const Case cases[] = {
        {rrtest::colour(rr::COLOR_PINK, rr::PATTERN_DOTS), "minigames/RibbonRoundup/colors/pinkDots"},
        {rrtest::colour(rr::COLOR_BLUE), "minigames/RibbonRoundup/colors/blue"},
        {rrtest::colour(rr::COLOR_PURPLE, rr::PATTERN_CROSS), "minigames/RibbonRoundup/colors/purpleCross"},
        {rrtest::letter('a', false), "minigames/RibbonRoundup/letters/upper_a"},
        {rrtest::letter('a', true), "minigames/RibbonRoundup/letters/lower_a"},
        {RibbonType(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rr::getRibbonArtName(c.kind), c.art);
    }
    // Letters match across upper and lower case but not across different letters, while colour
    // kinds must agree on both colour and pattern: plain pink is not dotted pink, and dotted pink
    // is not dotted blue.
    EXPECT_TRUE(rrtest::letter('q', false).matches(rrtest::letter('q', true)));
    EXPECT_FALSE(rrtest::letter('q', false).matches(rrtest::letter('p', false)));
    EXPECT_FALSE(rrtest::colour(rr::COLOR_PINK).matches(rrtest::colour(rr::COLOR_PINK, rr::PATTERN_DOTS)));
    EXPECT_FALSE(rrtest::colour(rr::COLOR_PINK, rr::PATTERN_DOTS).matches(rrtest::colour(rr::COLOR_BLUE, rr::PATTERN_DOTS)));
}

// What a set must hold, checked over many seeds since the picks are random.
struct SetCase {
    // The label that SCOPED_TRACE prints for a failing case.
    const char* what;
    unsigned level, subLevel;
    // The exact number of kinds the set must hold.
    size_t size;
    // Selects which group of checks expectShape runs on the drawn kinds.
    enum Shape { COLOURS, PATTERNS_ONE_COLOUR, PATTERNS_COLOURS, LETTERS, COMBINATIONS } shape;
    // The inclusive letter range; these are only read for the LETTERS shape and are zero for the
    // others.
    char first, last;  // letters
    rr::LetterCase letterCase;
};

// Gathers the distinct colours, patterns and colour-pattern codes of the drawn kinds, then checks
// the bounds, counts and order that the case's shape requires; letter sets are checked one ribbon
// at a time.
void expectShape(const SetCase& c, const std::vector<RibbonType>& types)
{
    ASSERT_EQ(types.size(), c.size);
    std::set<unsigned> colours, patterns, letters, combinations;
    for (const RibbonType& t : types) {
        colours.insert(t.color);
        patterns.insert(t.pattern);
        // Encodes a kind as colour times three plus pattern, which is distinct for each pair while
        // patterns stay below 3; for example, colour 2 with pattern 1 gives 7.
        combinations.insert(t.color * 3 + t.pattern);
    }
    switch (c.shape) {
    case SetCase::COLOURS:
        EXPECT_EQ(colours.size(), 4u);
        // The + 0u turns the enum into an unsigned value so it compares with the set's element
        // type.
        EXPECT_LE(*colours.rbegin(), rr::COLOR_PURPLE + 0u) << "no none among them";
        EXPECT_EQ(patterns, std::set<unsigned>{rr::PATTERN_NONE});
        break;
    case SetCase::PATTERNS_ONE_COLOUR:
        EXPECT_EQ(colours.size(), 1u);
        EXPECT_LT(*colours.begin(), 5u);
        EXPECT_EQ(patterns.size(), c.size);
        EXPECT_LT(*patterns.rbegin(), 3u);
        break;
    case SetCase::PATTERNS_COLOURS:
        EXPECT_EQ(colours.size(), c.size);
        EXPECT_LT(*colours.rbegin(), 5u);
        EXPECT_EQ(patterns.size(), c.size);
        EXPECT_LT(*patterns.rbegin(), 3u);
        break;
    case SetCase::COMBINATIONS:
        EXPECT_EQ(combinations.size(), c.size);
        EXPECT_LT(*colours.rbegin(), 5u);
        EXPECT_LT(*patterns.rbegin(), 3u);
        // Each code must be strictly greater than the one before it, so the kinds come sorted by
        // colour and then by pattern, with no repeats.
        for (size_t k = 1; k < types.size(); ++k) {
            EXPECT_LT(types[k - 1].color * 3 + types[k - 1].pattern, types[k].color * 3 + types[k].pattern)
                << "colour-major order";
        }
        break;
    case SetCase::LETTERS: {
        // With both cases the eight ribbons are four letters shown twice, so only four kinds are
        // distinct; for the other cases every entry is its own kind.
        const size_t kinds = c.letterCase == rr::LETTER_BOTH ? 4 : c.size;
        for (size_t k = 0; k < types.size(); ++k) {
            const RibbonType& t = types[k];
            EXPECT_GE(t.letter, c.first);
            EXPECT_LE(t.letter, c.last);
            EXPECT_EQ(t.color, rr::COLOR_NONE);
            EXPECT_EQ(t.pattern, rr::PATTERN_NONE);
            // In a both-case set, the first four entries are lower case and the next four are
            // upper case.
            const bool lower = c.letterCase == rr::LETTER_LOWER || (c.letterCase == rr::LETTER_BOTH && k < kinds);
            EXPECT_EQ(t.lowerCase, lower) << k;
            // For example, with eight entries the entry at index 5 must hold the same letter as
            // the entry at index 1.
            if (k >= kinds) {
                EXPECT_EQ(t.letter, types[k - kinds].letter) << "the same letters in the same order";
            } else {
                // Only the first run of entries is counted, so the final size check proves that
                // those letters are distinct.
                letters.insert(static_cast<unsigned char>(t.letter));
            }
        }
        EXPECT_EQ(letters.size(), kinds);
        break;
    }
    }
}

// Each case is drawn under 40 fixed seeds, so every run sees the same random picks. Across those
// draws the test also checks that every colour gets left out of the four-colour set and that every
// letter of the last upper-case range turns up.
TEST(RibbonTypeSets, EachLevelAndSubLevelDrawsItsKinds)
{
    const SetCase cases[] = {
        {"L1S1 four colours", 1, 1, 4, SetCase::COLOURS, 0, 0, rr::LETTER_UPPER},
        {"L1S2 two patterns in one colour", 1, 2, 2, SetCase::PATTERNS_ONE_COLOUR, 0, 0, rr::LETTER_UPPER},
        {"L1S3 three patterns in one colour", 1, 3, 3, SetCase::PATTERNS_ONE_COLOUR, 0, 0, rr::LETTER_UPPER},
        {"L1S4 two patterned colours", 1, 4, 2, SetCase::PATTERNS_COLOURS, 0, 0, rr::LETTER_UPPER},
        {"L1S5 three patterned colours", 1, 5, 3, SetCase::PATTERNS_COLOURS, 0, 0, rr::LETTER_UPPER},
        {"L2S1 upper a-e", 2, 1, 4, SetCase::LETTERS, 'a', 'e', rr::LETTER_UPPER},
        {"L2S5 upper u-z", 2, 5, 4, SetCase::LETTERS, 'u', 'z', rr::LETTER_UPPER},
        {"L2S7 lower f-j", 2, 7, 4, SetCase::LETTERS, 'f', 'j', rr::LETTER_LOWER},
        {"L2S10 lower u-z", 2, 10, 4, SetCase::LETTERS, 'u', 'z', rr::LETTER_LOWER},
        {"L3S2 both cases f-j", 3, 2, 8, SetCase::LETTERS, 'f', 'j', rr::LETTER_BOTH},
        {"L3S4 both cases p-t", 3, 4, 8, SetCase::LETTERS, 'p', 't', rr::LETTER_BOTH},
        {"L3S6 colour-major combinations", 3, 6, 3, SetCase::COMBINATIONS, 0, 0, rr::LETTER_UPPER},
        // Outside the table the set falls back to the first sub-level's colours, never empty.
        {"level 0", 0, 1, 4, SetCase::COLOURS, 0, 0, rr::LETTER_UPPER},
        {"sub-level 0", 2, 0, 4, SetCase::COLOURS, 0, 0, rr::LETTER_UPPER},
        {"L1S6", 1, 6, 4, SetCase::COLOURS, 0, 0, rr::LETTER_UPPER},
        {"L2S11", 2, 11, 4, SetCase::COLOURS, 0, 0, rr::LETTER_UPPER},
        {"L3S7", 3, 7, 4, SetCase::COLOURS, 0, 0, rr::LETTER_UPPER},
        {"level 4", 4, 1, 4, SetCase::COLOURS, 0, 0, rr::LETTER_UPPER},
    };
    std::set<unsigned> leftOut;
    std::set<char> lettersSeen;
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (unsigned seed = 1; seed <= 40; ++seed) {
            // Seeds the C random generator before each set is built, which makes each draw
            // repeatable.
            std::srand(seed);
            const RibbonTypeSet set(c.level, c.subLevel);
            expectShape(c, set.getTypes());
            // The checks above allow colour values up to COLOR_PURPLE with four distinct values,
            // so the missing colour is 10 minus their sum; for example, colours 0, 1, 3 and 4 sum
            // to 8, which leaves out 2.
            if (c.level == 1 && c.subLevel == 1) {
                unsigned sum = 0;
                for (const RibbonType& t : set.getTypes()) {
                    sum += t.color;
                }
                leftOut.insert(10 - sum);
            }
            // Collects letters across all 40 draws of the u-z range, since each single draw holds
            // only four of its letters.
            if (c.level == 2 && c.subLevel == 5) {
                for (const RibbonType& t : set.getTypes()) {
                    lettersSeen.insert(t.letter);
                }
            }
        }
    }
    EXPECT_EQ(leftOut.size(), 5u) << "each colour is left out sometimes";
    EXPECT_EQ(lettersSeen, (std::set<char>{'u', 'v', 'w', 'x', 'y', 'z'})) << "the last range has six letters";
}

TEST(RibbonTypeSets, TheFillersKeepToTheirBoundsAndRandomTypesAreEven)
{
    RibbonTypeSet set(1, 1);
    const std::vector<RibbonType> before = set.getTypes();
    // Casts 3 to a letter case that the set does not handle; the kinds must stay exactly as they
    // were before the call.
    set.initRibbonLetters('a', 'e', static_cast<rr::LetterCase>(3));
    EXPECT_EQ(set.getTypes().size(), before.size()) << "an unknown case changes nothing";
    EXPECT_TRUE(set.getTypes()[0].matches(before[0]));
    // More kinds than there are patterns would repeat one; the list stops at three.
    set.initRibbonPatterns(5, false);
    EXPECT_EQ(set.getTypes().size(), 3u);
    // Asks for all fifteen colour-pattern pairs, which must then come back in code order 0 to 14.
    set.initRibbonColorsAndPatterns(15);
    ASSERT_EQ(set.getTypes().size(), 15u);
    for (unsigned k = 0; k < 15; ++k) {
        EXPECT_EQ(set.getTypes()[k].color * 3 + set.getTypes()[k].pattern, k) << "every combination, in order";
    }

    // Draws 8000 random kinds from a four-colour set; an even spread expects about 2000 per
    // colour, and the bounds allow 300 either way.
    RibbonTypeSet four(1, 1);
    std::map<unsigned, int> counts;
    for (int i = 0; i < 8000; ++i) {
        counts[four.getRandomType().color] += 1;
    }
    // Exactly four colours may appear, so random draws never produce a kind from outside the set.
    ASSERT_EQ(counts.size(), 4u);
    for (auto const& entry : counts) {
        EXPECT_GT(entry.second, 1700) << entry.first;
        EXPECT_LT(entry.second, 2300) << entry.first;
    }
}

class RibbonBoard : public rrtest::RibbonFixture {
protected:
    void SetUp() override
    {
        RibbonFixture::SetUp();
        // The game is created after the base setup has registered the menus and sprites that its
        // pages ask for.
        m_hub = std::make_unique<game::RibbonRoundupGame>();
    }
    void TearDown() override
    {
        // Released before the base teardown so the game is gone before the stage it was built on
        // is torn down.
        m_hub.reset();
        RibbonFixture::TearDown();
    }
    // The board alone, with the count it shows made settable.
    struct Board : RibbonRoundupPage {
        explicit Board(game::RibbonRoundupGame* hub) : RibbonRoundupPage("RibbonRoundup", hub, 1) {}
        // Declared in a struct, this override is public, so tests can call update directly; it
        // forwards to the page's own update.
        void update() override { RibbonRoundupPage::update(); }
        // Writes the page's stored match count directly, so the counter can be tested without any
        // matches being played.
        void setCount(uint32_t count) { m_matchCount = count; }
    };
    std::unique_ptr<game::RibbonRoundupGame> m_hub;
};

// Each ribbon's id, draw priority and home position come from the board menu at 60 + 40 × column
// and 40 + 40 × row; ribbon 5, for example, sits in column 2 of row 1 at (140, 80).
TEST_F(RibbonBoard, RibbonsLieWhereTheMenuPutsThemAndShowTheArtOfTheirKind)
{
    Board board(m_hub.get());
    EXPECT_TRUE(board.isA(RibbonRoundupPage::ID));
    EXPECT_TRUE(board.isA(game::MinigamePage::ID));
    EXPECT_EQ(board.getPageType(), game::MinigamePage::PAGE_MAIN);
    for (unsigned n = 0; n < 9; ++n) {
        ASSERT_NE(box(board, n), nullptr);
        EXPECT_EQ(box(board, n)->getId(), n);
        EXPECT_EQ(box(board, n)->getPriority(), 5);
        EXPECT_EQ(board.getRibbon(n)->getIcon()->getPriority(), 6);
        EXPECT_EQ(board.getHomePosition(n).x, hudtest::px(60 + 40 * static_cast<int>(n % 3)));
        EXPECT_EQ(board.getHomePosition(n).y, hudtest::px(40 + 40 * static_cast<int>(n / 3)));
        EXPECT_TRUE(board.getRibbon(n)->getType().matches(RibbonType())) << "kinds are the play page's to draw";
    }
    EXPECT_EQ(board.getCounter()->getPriority(), 14);
    EXPECT_EQ(board.getCountLabel()->getPriority(), 18);

    game::RibbonRoundupPage::RibbonData& ribbon = *board.getRibbon(3);
    ribbon.setType(rrtest::letter('k', true));
    EXPECT_TRUE(shows(ribbon.getIcon(), "minigames/ribbonroundup/letters/lower_k"));
    ribbon.setType(rrtest::letter('k', false));
    EXPECT_TRUE(shows(ribbon.getIcon(), "minigames/ribbonroundup/letters/upper_k"));
    ribbon.setType(rrtest::colour(rr::COLOR_GREEN, rr::PATTERN_STRIPES));
    EXPECT_TRUE(shows(ribbon.getIcon(), "minigames/ribbonroundup/colors/greenstripes"));
    // Setting a colour kind after a letter kind clears the stored letter back to 0.
    EXPECT_EQ(ribbon.getType().letter, 0) << "a colour kind keeps no letter";
    ribbon.setType(RibbonType());
    EXPECT_TRUE(shows(ribbon.getIcon(), "minigames/ribbonroundup/colors/greenstripes")) << "none changes nothing";
}

TEST_F(RibbonBoard, AThirdPickStartsANewSelectionAndUnselectingPutsTheBoxUp)
{
    Board board(m_hub.get());
    board.selectRibbon(2);
    board.selectRibbon(6);
    EXPECT_EQ(selection(board), (std::vector<unsigned>{2, 6}));
    EXPECT_TRUE(checked(board, 2));
    EXPECT_TRUE(checked(board, 6));
    // A third pick empties a selection that already holds two ribbons, unchecks both boxes, and
    // starts a new selection with only the new ribbon.
    board.selectRibbon(4);
    EXPECT_EQ(selection(board), std::vector<unsigned>{4});
    EXPECT_FALSE(checked(board, 2));
    EXPECT_FALSE(checked(board, 6));
    EXPECT_TRUE(checked(board, 4));

    // A box the player checked by hand is put up although it was never selected.
    box(board, 7)->setState(dslib::ButtonState::DOWN, false);
    board.unselectRibbon(7);
    EXPECT_FALSE(checked(board, 7));
    EXPECT_EQ(selection(board), std::vector<unsigned>{4});

    // Index 9 lies past the nine ribbons, so both the select and the unselect calls leave the
    // selection alone.
    board.selectRibbon(9);
    board.unselectRibbon(9);
    EXPECT_EQ(selection(board), std::vector<unsigned>{4}) << "indices past the board are ignored";
    board.selectRibbon(1);
    board.clearSelectedRibbons();
    EXPECT_TRUE(selection(board).empty());
    EXPECT_FALSE(checked(board, 4));
    EXPECT_FALSE(checked(board, 1));

    // Turning touch off clears every touch flag on the boxes, while turning it back on sets the
    // touchable flag again.
    board.setRibbonsTouchable(false);
    EXPECT_EQ(box(board, 0)->getFlags() & dslib::Object::FLAG_TOUCH_MASK, 0u);
    board.setRibbonsTouchable(true);
    EXPECT_NE(box(board, 0)->getFlags() & dslib::Object::FLAG_TOUCHABLE, 0u);
}

// Ribbons 2 and 5 share a kind and no other two ribbons do. With a selection, the search begins at
// the first selected ribbon; without one, it begins at the given start and wraps round the board.
TEST_F(RibbonBoard, TheMatchingPairIsSearchedFromTheFirstSelectedRibbon)
{
    Board board(m_hub.get());
    deal(board, {{2, 5}});
    struct Case {
        int selected;  // -1: none, the search starts at `start`
        unsigned start;
        unsigned first, second;
    };
    // For example, starting at 7 the search visits 7, 8, 0, 1 and then 2, so 2 comes first and 5
    // second; starting at 4, ribbon 5 is reached first.
    const Case cases[] = {{2, 0, 2, 5}, {5, 0, 5, 2}, {-1, 7, 2, 5}, {-1, 4, 5, 2}, {-1, 2, 2, 5}};
    for (const Case& c : cases) {
        board.clearSelectedRibbons();
        dslib::Ref<RibbonRoundupPage::RibbonDataPair> pair;
        if (c.selected >= 0) {
            board.selectRibbon(static_cast<unsigned>(c.selected));
            pair = board.getMatchingPair();
        } else {
            pair = board.findMatchingPairFrom(c.start);
        }
        ASSERT_TRUE(pair) << c.selected << " " << c.start;
        EXPECT_EQ(pair->first, board.getRibbon(c.first));
        EXPECT_EQ(pair->second, board.getRibbon(c.second));
    }
    board.clearSelectedRibbons();
    // With no selection, getMatchingPair picks its own start, so either ribbon of the pair may
    // come first, but the pair is always found.
    for (int i = 0; i < 20; ++i) {
        dslib::Ref<RibbonRoundupPage::RibbonDataPair> pair = board.getMatchingPair();
        ASSERT_TRUE(pair) << "a random start finds the pair too";
        EXPECT_TRUE(pair->first == board.getRibbon(2) || pair->first == board.getRibbon(5));
    }
    // An upper- and a lower-case letter are a pair; nine kinds of their own are none.
    deal(board, {});
    EXPECT_FALSE(board.getMatchingPair());
    // Ribbon 8 becomes lower-case a, which matches ribbon 0's upper-case A; a search from 3
    // reaches 8 before it wraps round to 0.
    board.getRibbon(8)->setType(rrtest::letter('a', true));
    dslib::Ref<RibbonRoundupPage::RibbonDataPair> pair = board.findMatchingPairFrom(3);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->first, board.getRibbon(8)) << "the search wraps round the board";
    EXPECT_EQ(pair->second, board.getRibbon(0));
    // The returned pair keeps its own references, so each ribbon is held by the board and by the
    // pair at once.
    EXPECT_GE(board.getRibbon(8).useCount(), 2) << "the pair holds the ribbons";
}

TEST_F(RibbonBoard, TheCounterShowsThePlainNumberOfMatches)
{
    Board board(m_hub.get());
    EXPECT_EQ(board.getCountLabel()->getOverlay()->getText(), L"0");
    // Each count is checked on the label after refreshMatchCountLabel rewrites it, and it must
    // read as the plain decimal number; 7 shows as "7".
    for (uint32_t count : {7u, 10u, 123u}) {
        board.setCount(count);
        board.refreshMatchCountLabel();
        EXPECT_EQ(board.getCountLabel()->getOverlay()->getText(), std::to_wstring(count));
    }
}

TEST_F(RibbonBoard, AMenuWithoutSomeObjectsStillBuildsTheBoard)
{
    // This menu has no counter, no counter label and no ribbon 4, so the page is built with those
    // objects absent.
    addMenu("RibbonRoundupPartial", rrtest::boardMenu(false));
    struct Partial : RibbonRoundupPage {
        explicit Partial(game::RibbonRoundupGame* hub) : RibbonRoundupPage("RibbonRoundupPartial", hub, 1) {}
        // A no-op update keeps the page from running a frame with these parts missing.
        void update() override {}
    } board(m_hub.get());
    EXPECT_EQ(board.getCountLabel(), nullptr);
    EXPECT_EQ(board.getCounter(), nullptr);
    EXPECT_EQ(box(board, 4), nullptr);
    EXPECT_EQ(board.getRibbon(4)->getIcon(), nullptr);
    // Every call below must still work when the box, icon or label it would touch is absent.
    board.refreshMatchCountLabel();
    board.getRibbon(4)->setType(rrtest::letter('x', false));
    board.selectRibbon(4);
    board.selectRibbon(3);
    // The selection still records ribbon 4 by its index even though that ribbon has no box.
    EXPECT_EQ(selection(board), (std::vector<unsigned>{4, 3}));
    board.unselectRibbon(4);
    board.setRibbonsTouchable(false);
    EXPECT_EQ(selection(board), std::vector<unsigned>{3});
}

}  // namespace
