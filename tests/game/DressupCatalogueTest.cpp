// The dress-up clothing catalogue read from a titlekit-written outfit table.
#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/FileResourceFactory.h"
#include "game/dressup/ItemManager.h"
#include "spriteobject/SpriteObjectTestSupport.h"
#include "support/MissingReports.h"
#include "titlekit/table.h"

namespace {

using namespace game::odgdefs;

// The letter for each category index, added to item names: 0 is "h", 1 is "t", 2 is "f".
const char* const kCat[3] = {"h", "t", "f"};

// Builds one 40-byte row: a 34-byte name field, then the category, colour and flag bytes, then 3
// zero bytes, so 34 + 3 + 3 matches the rowSize of 40.
std::vector<uint8_t> outfitRow(const std::string& name, unsigned category, unsigned color, unsigned flag)
{
    return titlekit::TableRow().text(34, name).u8(category).u8(color).u8(flag).zeros(3).bytes();
}

std::string colourName(unsigned color, unsigned k, unsigned n)
{
    // For example, colour 0, category 1 and number 2 give the first colour tag followed by "t2".
    return std::string(COLOR_OUTFIT_TAGS[color]) + kCat[k] + std::to_string(n);
}

// Serves outfit tables as a RAM file at the game data path, and each test builds its own
// ItemManager from that file.
class DressupCatalogue : public ::testing::Test {
protected:
    void SetUp() override { m_resources.manager().appendFactory(new dslib::FileResourceFactory()); }

    // Three items of every colour and category, five special items per category, and rows to skip.
    static std::vector<std::vector<uint8_t>> fullTable(int emptyColor = -1)
    {
        std::vector<std::vector<uint8_t>> rows;
        // Builds 5 colours × 3 categories × 3 items, which is 45 rows, or 42 when emptyColor
        // removes its three category-0 rows.
        for (unsigned c = 0; c < 5; ++c) {
            for (unsigned k = 0; k < 3; ++k) {
                for (unsigned n = 1; n <= 3; ++n) {
                    // Leaves the chosen colour without any items in the first category row, which
                    // the out-of-range test needs.
                    if (static_cast<int>(c) == emptyColor && k == 0) continue;
                    rows.push_back(outfitRow(colourName(c, k, n), k, c, 0));
                }
            }
        }
        // Five special items per category with flag 1; number 0 has colour byte 9, which is
        // outside the five colours.
        for (unsigned k = 0; k < 3; ++k) {
            for (unsigned n = 0; n < 5; ++n) {
                rows.push_back(outfitRow(std::string(SPECIAL_OUTFIT_TAG) + kCat[k] + std::to_string(n), k,
                                         n == 0 ? 9 : 0, 1));
            }
        }
        // Category 3, special category 7 and colour 5 fall outside the three categories and five
        // colours, and the loading test expects none of these rows in the lists.
        rows.push_back(outfitRow("bad_category", 3, 0, 0));
        rows.push_back(outfitRow("bad_special_category", 7, 0, 1));
        rows.push_back(outfitRow("bad_colour", 1, 5, 0));
        return rows;
    }

    void serve(const std::vector<std::vector<uint8_t>>& rows, uint8_t extraCount = 0)
    {
        titlekit::BinaryTable table;
        table.rowSize = 40;
        table.rows = rows;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(titlekit::writeBinaryTable(table, bytes, error)) << error;
        // Byte 0 holds the row count, so adding extraCount claims more rows than were written: one
        // row plus 1 gives "holds 1 of its 2 rows".
        bytes[0] = static_cast<uint8_t>(bytes[0] + extraCount);
        // The registered file points into the stored buffer, and a deque keeps earlier elements in
        // place when new ones are pushed.
        m_files.push_back(bytes);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(ODG_GAME_DATA_INFO_FILE, m_files.back().data(),
                                                         static_cast<unsigned>(m_files.back().size())));
    }

    static ODGLevelInfo request(std::vector<ColorRequirement> reqs)
    {
        // Pads the requirements to three with default-constructed entries.
        reqs.resize(3);
        return ODGLevelInfo(reqs, 0, 1, 1);
    }

    sprite_test::ResourceScope m_resources;
    std::deque<std::vector<uint8_t>> m_files;
};

TEST_F(DressupCatalogue, LoadsColourAndSpecialItemsInTableOrder)
{
    // The extra all-'x' row has category 2 and colour 4, so that list holds 4 items, and it is the
    // last entry of COLOR_YELLOW's category 2.
    auto rows = fullTable();
    // A name filling its whole field without a NUL stops at the field's end.
    rows.push_back(outfitRow(std::string(34, 'x'), 2, 4, 0));
    serve(rows);
    ItemManager items;
    ASSERT_EQ(items.colorCatalog().size(), 5u);
    for (unsigned c = 0; c < 5; ++c) {
        const ItemRows& lists = items.colorCatalog().at(static_cast<ColorId>(c));
        ASSERT_EQ(lists.size(), 3u);
        for (unsigned k = 0; k < 3; ++k) {
            const size_t expected = c == 4 && k == 2 ? 4 : 3;
            ASSERT_EQ(lists[k].size(), expected) << c << "/" << k;
            for (unsigned n = 1; n <= 3; ++n) {
                EXPECT_EQ(lists[k][n - 1].name, colourName(c, k, n));
                EXPECT_EQ(lists[k][n - 1].category, k);
                EXPECT_EQ(lists[k][n - 1].color, c);
            }
        }
    }
    // The 34-character name proves the loader stops at the end of the field when there is no NUL.
    EXPECT_EQ(items.colorCatalog().at(COLOR_YELLOW)[2].back().name, std::string(34, 'x'));
    ASSERT_EQ(items.specialItems().size(), 3u);
    for (unsigned k = 0; k < 3; ++k) {
        ASSERT_EQ(items.specialItems()[k].size(), 5u);
        // The out-of-range colour byte 9 stays on special items, because they are listed by
        // category only.
        EXPECT_EQ(items.specialItems()[k][0].color, 9u);  // kept whatever the colour byte says
        EXPECT_NE(items.specialItems()[k][0].flag, 0);
    }
}

// With no file, a single "not found" report is made; a table whose count claims more rows than it
// holds is reported as damaged, its colour lists stay empty, and there are still three special
// lists.
TEST_F(DressupCatalogue, MissingOrShortTableLeavesTheListsEmpty)
{
    {
        test_support::MissingReports reports;
        ItemManager missing;
        EXPECT_TRUE(missing.colorCatalog().at(COLOR_BLUE)[0].empty());
        EXPECT_EQ(reports.summary(), (std::vector<std::string>{"table /csv/OrletOutfitData.dat: not found"}));
    }
    serve({outfitRow("blue_h1", 0, 0, 0)}, 1);
    test_support::MissingReports reports;
    ItemManager shortTable;
    EXPECT_TRUE(shortTable.colorCatalog().at(COLOR_BLUE)[0].empty());
    EXPECT_EQ(shortTable.specialItems().size(), 3u);
    EXPECT_EQ(reports.summary(),
              (std::vector<std::string>{"table /csv/OrletOutfitData.dat: damaged: holds 1 of its 2 rows of 40 bytes"}));
}

// Equality compares names without regard to case and ignores the category.
TEST_F(DressupCatalogue, ItemsAreEqualByNameWhateverTheCase)
{
    game::OrletOutfitData a{};
    game::OrletOutfitData b{};
    std::snprintf(a.name, sizeof a.name, "Blue_H1");
    std::snprintf(b.name, sizeof b.name, "blue_h1");
    b.category = 2;
    EXPECT_TRUE(ItemInfo(&a) == ItemInfo(&b));
    std::snprintf(b.name, sizeof b.name, "blue_h2");
    EXPECT_FALSE(ItemInfo(&a) == ItemInfo(&b));
}

TEST_F(DressupCatalogue, RowsOfAColourRound)
{
    serve(fullTable());
    ItemManager items;
    const ColorRequirement none{};
    const struct {
        std::vector<ColorRequirement> reqs;
        size_t perRow;
        std::set<int> targets;  // colours that must be in every row
        std::set<int> allowed;
    } cases[] = {
        {{{QUALIFIER_ALL, COLOR_BLUE}, {QUALIFIER_AT_LEAST_ONE, COLOR_PINK}, {QUALIFIER_NONE_OF, COLOR_GREEN}}, 3,
         {0, 1, 2}, {0, 1, 2}},
        {{{QUALIFIER_ALL, COLOR_BLUE}, {QUALIFIER_AT_LEAST_ONE, COLOR_BLUE}, none}, 2, {0}, {0}},
        {{{QUALIFIER_ALL, COLOR_YELLOW}, {QUALIFIER_EXTRA_COLOR, COLOR_PURPLE}, none}, 3, {3, 4}, {3, 4}},
        {{{QUALIFIER_AT_LEAST_ONE, COLOR_GREEN}, none, none}, 3, {1}, {1}},
    };
    for (const auto& c : cases) {
        // Each case runs 50 times, and every run must meet the same rules.
        for (int run = 0; run < 50; ++run) {
            // The output starts with four lists and must end with three, so the call replaces the
            // rows instead of appending to them.
            ItemRows out = {{}, {}, {}, {}};
            items.fillCatelogForLevelInfo(request(c.reqs), 3, out);
            ASSERT_EQ(out.size(), 3u);
            for (unsigned k = 0; k < 3; ++k) {
                ASSERT_EQ(out[k].size(), c.perRow) << k;
                std::set<std::string> names;
                std::set<int> colours;
                for (const ItemInfo& item : out[k]) {
                    EXPECT_EQ(item.category, k);
                    names.insert(item.name);
                    colours.insert(static_cast<int>(item.color));
                }
                EXPECT_EQ(names.size(), out[k].size()) << "an item twice in a row";
                EXPECT_TRUE(std::includes(colours.begin(), colours.end(), c.targets.begin(), c.targets.end()));
                EXPECT_TRUE(std::includes(c.allowed.begin(), c.allowed.end(), colours.begin(), colours.end()));
            }
        }
    }
}

TEST_F(DressupCatalogue, ColourWithoutItemsInARowDoesNotReadOutOfRange)
{
    // Pink has no category-0 items, so its row-0 target is missing while row 1 still gets three
    // items.
    serve(fullTable(COLOR_PINK));
    ItemManager items;
    ItemRows out;
    items.fillCatelogForLevelInfo(request({{QUALIFIER_ALL, COLOR_PINK}, {QUALIFIER_ALL, COLOR_BLUE}}), 3, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].size(), 2u);  // the blue target and one blue distractor
    EXPECT_EQ(out[1].size(), 3u);
    // A colour never drawn offers nothing at all.
    items.fillCatelogForLevelInfo(request({{QUALIFIER_ALL, COLOR_NONE}}), 3, out);
    for (const auto& row : out) EXPECT_TRUE(row.empty());
}

// With BOOL_TRUE the picks vary over 300 runs, yet each position lines up across the three rows,
// 0, 2, 3 and 4 all appear, and 1 never does.
TEST_F(DressupCatalogue, SpecialSetsNeverHandOutPositionOne)
{
    serve(fullTable());
    ItemManager items;
    // The position is the item name's last digit, which is the number 0 to 4 given in fullTable.
    auto position = [](const ItemInfo& item) { return item.name.back() - '0'; };
    std::set<int> seen;
    for (int run = 0; run < 300; ++run) {
        ItemRows out;
        items.fillSpecialOutfitRequest(3, BOOL_TRUE, out);
        ASSERT_EQ(out.size(), 3u);
        for (unsigned k = 0; k < 3; ++k) {
            ASSERT_EQ(out[k].size(), 3u);
            for (size_t j = 0; j < 3; ++j) {
                EXPECT_NE(position(out[k][j]), 1);
                EXPECT_EQ(position(out[k][j]), position(out[0][j])) << "sets line up across rows";
                seen.insert(position(out[k][j]));
            }
        }
    }
    EXPECT_EQ(seen, (std::set<int>{0, 2, 3, 4}));
    const struct {
        int count;
        std::vector<int> positions;
    } fixed[] = {{4, {0, 2, 3}}, {3, {0, 2}}, {9, {0, 2, 3}}, {1, {0}}, {0, {}}, {-2, {}}};
    for (const auto& c : fixed) {
        ItemRows out;
        items.fillSpecialOutfitRequest(c.count, BOOL_FALSE, out);
        ASSERT_EQ(out.size(), 3u);
        std::vector<int> got;
        for (const ItemInfo& item : out[2]) got.push_back(position(item));
        EXPECT_EQ(got, c.positions) << c.count;
    }
}

TEST_F(DressupCatalogue, SingleOutfitRequests)
{
    serve(fullTable());
    ItemManager items;
    ItemRows out;
    // Special variant 2 gives each category's special item at position 1.
    items.fillOutfitRequest(REQUEST_SPECIAL_ITEMS, 2, COLOR_NONE, out);
    ASSERT_EQ(out.size(), 3u);
    for (unsigned k = 0; k < 3; ++k) {
        ASSERT_EQ(out[k].size(), 1u);
        EXPECT_EQ(out[k][0].name, std::string(SPECIAL_OUTFIT_TAG) + kCat[k] + "1");
    }
    items.fillOutfitRequest(REQUEST_COLOR_ITEMS, 1, COLOR_PINK, out);
    ASSERT_EQ(out.size(), 3u);
    for (const auto& row : out) EXPECT_TRUE(row.empty());
    // A single empty list marks the output, so a call that leaves out untouched can be told apart
    // from one that writes the three rows.
    const ItemRows marker = {{}};
    const struct {
        ItemTypeRequest request;
        int variant;
        int color;
    } untouched[] = {{REQUEST_COLOR_ITEMS, 1, 7}, {REQUEST_SPECIAL_ITEMS, 0, 0}, {REQUEST_SPECIAL_ITEMS, 6, 0},
                     {REQUEST_ALL_ITEMS, 1, 0}};
    for (const auto& c : untouched) {
        out = marker;
        items.fillOutfitRequest(c.request, c.variant, static_cast<ColorId>(c.color), out);
        EXPECT_EQ(out.size(), 1u);
    }
}

}  // namespace
