// The minigames' binary tables that are not whole, or whose rows hold values their readers cannot
// use: each reader takes from them what it always took, and the missing-data report names the table
// and what is wrong with it.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/FileResourceFactory.h"
#include "game/butterflybows/ButterflyBowsDefs.h"
#include "game/dressup/DressupDefs.h"
#include "game/dressup/ItemManager.h"
#include "game/dressup/ODGLevelInfo.h"
#include "spriteobject/SpriteObjectTestSupport.h"
#include "support/MissingReports.h"
#include "titlekit/table.h"

namespace {

// A reader of one table kind: the rows it takes from the file at a path.
struct Reader {
    const char* name;
    uint32_t rowSize;
    // Whether it takes the whole rows of a table cut short (the phonics game plays with them; the
    // dress-up game refuses the table).
    bool takesRowsOfACutTable;
    std::function<size_t(const std::string&)> rows;
};

const Reader kReaders[] = {
    {"phonics levels", game::ButterflyBowConfigData::kRowSize, true,
     [](const std::string& path) { return game::bbgdefs::readLevelTable(path).size(); }},
    {"phonics words", game::ButterflyBowData::kRowSize, true,
     [](const std::string& path) { return game::bbgdefs::readWordTable(path).size(); }},
    {"dress-up", 12, false,
     [](const std::string& path) {
         std::vector<uint8_t> bytes;
         uint32_t count = 0;
         game::odgdefs::readTableRows(path.c_str(), 12, bytes, count);
         EXPECT_EQ(bytes.size(), size_t(count) * 12);
         return size_t(count);
     }},
};

std::vector<uint8_t> threeRows(uint32_t rowSize)
{
    titlekit::BinaryTable table;
    table.rowSize = rowSize;
    for (uint8_t fill : {'a', 'b', 'c'}) {
        table.rows.push_back(std::vector<uint8_t>(rowSize, fill));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(titlekit::writeBinaryTable(table, bytes, error)) << error;
    return bytes;
}

class BinaryTableReport : public ::testing::Test {
protected:
    void SetUp() override { m_resources.manager().appendFactory(new dslib::FileResourceFactory()); }

    void serve(const std::string& path, std::vector<uint8_t> bytes)
    {
        m_files.push_back(std::move(bytes));
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_files.back().data(),
                                                         static_cast<unsigned>(m_files.back().size())));
    }

    sprite_test::ResourceScope m_resources;
    std::deque<std::vector<uint8_t>> m_files;
};

// The rows of threeRows with another count in the head.
std::vector<uint8_t> counting(uint8_t count, uint32_t rowSize)
{
    std::vector<uint8_t> bytes = threeRows(rowSize);
    bytes[0] = count;
    return bytes;
}

TEST_F(BinaryTableReport, TablesThatAreNotWholeAreNamedAndReadAsBefore)
{
    using std::to_string;
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>(uint32_t rowSize)> bytes;
        size_t rows;  // rows read; of a table cut short, by the readers that take its whole rows
        bool cut;
        std::function<std::string(uint32_t rowSize)> reason;  // empty: not reported
    };
    const Case cases[] = {
        {"whole", threeRows, 3, false, [](uint32_t) { return std::string(); }},
        {"a row after the count", [](uint32_t r) { return counting(2, r); }, 2, false,
         [](uint32_t r) { return "damaged: " + to_string(r) + " bytes follow its 2 rows of " + to_string(r) + " bytes"; }},
        // Once, a zeroed count hid the whole word list and the round was skipped without a word.
        {"a count zeroed in front of its rows", [](uint32_t r) { return counting(0, r); }, 0, false,
         [](uint32_t r) { return "damaged: counts no rows but holds " + to_string(3 * r) + " bytes of rows"; }},
        {"no rows", [](uint32_t) { return std::vector<uint8_t>(4, 0); }, 0, false,
         [](uint32_t) { return std::string("damaged: holds no rows"); }},
        {"cut inside its last row",
         [](uint32_t r) {
             std::vector<uint8_t> b = threeRows(r);
             b.pop_back();
             return b;
         },
         2, true, [](uint32_t r) { return "damaged: holds 2 of its 3 rows of " + to_string(r) + " bytes"; }},
        {"shorter than its count", [](uint32_t) { return std::vector<uint8_t>{3, 0}; }, 0, false,
         [](uint32_t) { return std::string("damaged: shorter than its row count"); }},
    };
    int n = 0;
    for (const Reader& reader : kReaders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ", " + c.name);
            // A path of its own each time: the resource manager keeps what it has read by name.
            const std::string path = "/csv/case" + to_string(n++) + ".dat";
            serve(path, c.bytes(reader.rowSize));
            test_support::MissingReports reports;
            EXPECT_EQ(reader.rows(path), c.cut && !reader.takesRowsOfACutTable ? 0 : c.rows);
            const std::string reason = c.reason(reader.rowSize);
            EXPECT_EQ(reports.summary(), reason.empty() ? std::vector<std::string>()
                                                        : std::vector<std::string>{"table " + path + ": " + reason});
        }
    }
}

using Rows = std::vector<std::vector<uint8_t>>;

std::vector<uint8_t> outfitRow(const char* name, unsigned category, unsigned color, unsigned flag)
{
    return titlekit::TableRow().text(34, name).u8(category).u8(color).u8(flag).zeros(3).bytes();
}

std::vector<uint8_t> levelRow(unsigned level, unsigned subLevel, unsigned q1, unsigned q2, unsigned q3)
{
    return titlekit::TableRow().u16(level).u16(subLevel).u16(0).u8(q1).u8(q2).u8(q3).zeros(3).bytes();
}

std::vector<uint8_t> wordRow(unsigned group, const char* word, const char* chunk2)
{
    return titlekit::TableRow().u16(group).text(25, word).text(16, "a").text(16, chunk2).text(16, "c").zeros(1).bytes();
}

// The items the catalogue took, as "name" per item, colours then specials.
std::string catalogueItems()
{
    game::odgdefs::ItemManager items;
    std::string out;
    for (const auto& colour : items.colorCatalog()) {
        for (const auto& list : colour.second) {
            for (const auto& item : list) out += item.name + " ";
        }
    }
    for (const auto& list : items.specialItems()) {
        for (const auto& item : list) out += item.name + " ";
    }
    return out;
}

// The first qualifier of the level record for level 1, sub-level 1.
std::string levelOneQualifier()
{
    const dslib::Ref<game::odgdefs::ODGLevelInfo> info = game::odgdefs::loadLevelInfo(1, 1);
    return info ? std::to_string(info->qualifiers[0]) : "none";
}

std::string wordsRead()
{
    std::string out;
    for (const game::ButterflyBowData& row : game::bbgdefs::readWordTable(game::bbgdefs::WORD_TABLE_PATH)) {
        out += row.word + " ";
    }
    return out;
}

TEST(BinaryTableRowReport, RowsWithValuesTheReaderCannotUseAreNamedAndReadAsBefore)
{
    const char* const outfits = game::odgdefs::ODG_GAME_DATA_INFO_FILE;
    const char* const levels = game::odgdefs::ODG_LEVEL_INFO_FILE;
    const char* const words = game::bbgdefs::WORD_TABLE_PATH;
    struct Case {
        const char* name;
        const char* path;
        uint32_t rowSize;
        Rows rows;
        std::function<std::string()> read;
        std::string taken;
        std::string reason;  // empty: not reported
    };
    const Case cases[] = {
        {"outfits whole", outfits, 40, {outfitRow("blue_1", 0, 0, 0), outfitRow("special_1", 2, 9, 1)},
         catalogueItems, "blue_1 special_1 ", ""},
        {"an outfit's body part past the three", outfits, 40,
         {outfitRow("blue_1", 0, 0, 0), outfitRow("blue_2", 0, 0, 0), outfitRow("hat", 3, 0, 1)}, catalogueItems,
         "blue_1 blue_2 ", "damaged: row 2's body part 3 names none of the 3 body parts"},
        {"a colour item's colour past the five", outfits, 40, {outfitRow("blue_1", 0, 0, 0), outfitRow("grey", 1, 5, 0)},
         catalogueItems, "blue_1 ", "damaged: row 1's colour 5 names none of the 5 colours"},
        {"an outfit that names nothing", outfits, 40, {outfitRow("blue_1", 0, 0, 0), outfitRow("", 1, 2, 0)},
         catalogueItems, "blue_1  ", "damaged: row 1's name is empty"},
        // Of several faults in a table the first row's is named.
        {"two faulty outfit rows", outfits, 40, {outfitRow("grey", 1, 200, 0), outfitRow("hat", 255, 0, 0)},
         catalogueItems, "", "damaged: row 0's colour 200 names none of the 5 colours"},
        {"levels whole", levels, 12, {levelRow(1, 1, 2, 1, 3), levelRow(1, 2, 0, 3, 9)}, levelOneQualifier, "2", ""},
        {"a first qualifier of none", levels, 12, {levelRow(1, 1, 3, 3, 3)}, levelOneQualifier, "3",
         "damaged: row 0's first qualifier 3 is outside 0 to 2"},
        {"a second qualifier past none", levels, 12, {levelRow(1, 1, 0, 4, 3)}, levelOneQualifier, "0",
         "damaged: row 0's second qualifier 4 is outside 0 to 3"},
        // A row the player does not reach is named all the same.
        {"a third qualifier past none", levels, 12, {levelRow(1, 1, 1, 3, 3), levelRow(1, 2, 0, 2, 77)},
         levelOneQualifier, "1", "damaged: row 1's third qualifier 77 is outside 0 to 3"},
        {"words whole", words, 76, {wordRow(1, "cat", "b"), wordRow(1, "dog", "")}, wordsRead, "cat dog ", ""},
        // The rounds refuse such a word; the reader hands it over.
        {"a word that names a path", words, 76, {wordRow(1, "cat", "b"), wordRow(1, "../../save", "")}, wordsRead,
         "cat ../../save ", "damaged: row 1's word \"../../save\" names a path"},
        {"a sound chunk that names a path", words, 76, {wordRow(1, "dog", "..\\o")}, wordsRead, "dog ",
         "damaged: row 0's sound chunk 2 \"..\\o\" names a path"},
        // Bytes that are not UTF-8 reach the report as U+FFFD: the field shows each as \xNN. The
        // rounds play such a word as before.
        {"words in UTF-8", words, 76, {wordRow(1, "caf\xC3\xA9", "\xE2\x82\xAC"), wordRow(1, "\xF0\x9F\x8E\x80", "")},
         wordsRead, "caf\xC3\xA9 \xF0\x9F\x8E\x80 ", ""},
        {"a word that is not UTF-8", words, 76, {wordRow(1, "cat", "b"), wordRow(1, "caf\xE9", "")}, wordsRead,
         "cat caf\xE9 ", "damaged: row 1's word \"caf\\xE9\" is not UTF-8"},
        // A slash spelled in two bytes is no path, yet no UTF-8 either.
        {"a sound chunk in an overlong form", words, 76, {wordRow(1, "dog", "o\xC0\xAFo")}, wordsRead, "dog ",
         "damaged: row 0's sound chunk 2 \"o\\xC0\\xAFo\" is not UTF-8"},
        {"a sound chunk cut inside a character", words, 76, {wordRow(1, "dog", "sh\xE2\x82")}, wordsRead, "dog ",
         "damaged: row 0's sound chunk 2 \"sh\\xE2\\x82\" is not UTF-8"},
        {"a word holding a surrogate", words, 76, {wordRow(1, "\xED\xA0\x80x", "")}, wordsRead, "\xED\xA0\x80x ",
         "damaged: row 0's word \"\\xED\\xA0\\x80x\" is not UTF-8"},
        {"an outfit name that is not UTF-8", outfits, 40, {outfitRow("blue_1", 0, 0, 0), outfitRow("gr\xFFy", 0, 1, 0)},
         catalogueItems, "blue_1 gr\xFFy ", "damaged: row 1's name \"gr\\xFFy\" is not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A resource manager of its own each time: it keeps what it has read by name.
        sprite_test::ResourceScope resources;
        resources.manager().appendFactory(new dslib::FileResourceFactory());
        titlekit::BinaryTable table;
        table.rowSize = c.rowSize;
        table.rows = c.rows;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(titlekit::writeBinaryTable(table, bytes, error)) << error;
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(c.path, bytes.data(), static_cast<unsigned>(bytes.size())));
        test_support::MissingReports reports;
        EXPECT_EQ(c.read(), c.taken);
        EXPECT_EQ(reports.summary(), c.reason.empty() ? std::vector<std::string>()
                                                       : std::vector<std::string>{"table " + std::string(c.path) +
                                                                                  ": " + c.reason});
    }
}

}  // namespace
