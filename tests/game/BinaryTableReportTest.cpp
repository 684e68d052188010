// The minigames' binary tables that are not whole: each reader takes from them what it always took,
// and the missing-data report names the table and what is wrong with it.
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

}  // namespace
