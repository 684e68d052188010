// titlekit's binary tables (a row count and fixed-size rows): the source's fields, the file they
// make, reading it back with a given or worked-out row size, the dump that writes the same table,
// and what the writer and reader refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "titlekit/table.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(TitlekitTableTest, FieldsMakeRowsThatReadAndDumpBack) {
    const std::string source =
        "# two rows of 16 bytes\n"
        "rowsize 16\n"
        "row u8:255 s8:-1 u16:0x1234 s16:-2 u32:4000000000 text4:\"a #b\" zero:2   # a comment\n"
        "row s32:-5 text6:bow hex:0a0B zero:4\n"
        "\n";
    titlekit::BinaryTable table;
    std::string error;
    ASSERT_TRUE(titlekit::parseBinaryTableSource(source, table, error)) << error;
    Bytes file;
    ASSERT_TRUE(titlekit::writeBinaryTable(table, file, error)) << error;
    const Bytes expected = {2,    0,    0,    0,                                                  // row count
                            0xFF, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0x00, 0x28, 0x6B, 0xEE, 'a', ' ',
                            '#',  'b',  0,    0,                                                  // row 0
                            0xFB, 0xFF, 0xFF, 0xFF, 'b',  'o',  'w',  0,    0,    0,    0x0A, 0x0B,
                            0,    0,    0,    0};                                                 // row 1
    EXPECT_EQ(file, expected);

    for (uint32_t rowSize : {0u, 16u}) {
        titlekit::BinaryTable back;
        ASSERT_TRUE(titlekit::readBinaryTable(file, rowSize, back, error)) << error;
        EXPECT_EQ(back.rowSize, 16u);
        EXPECT_EQ(back.rows, table.rows);
    }
    titlekit::BinaryTable again;
    ASSERT_TRUE(titlekit::parseBinaryTableSource(titlekit::formatBinaryTableSource(table), again, error)) << error;
    EXPECT_EQ(again.rows, table.rows);

    // The row builder makes the same bytes as the source's fields.
    EXPECT_EQ(titlekit::TableRow().u8(255).u8(0xFF).u16(0x1234).u16(0xFFFE).u32(4000000000u).text(4, "a #b").zeros(2)
                  .bytes(),
              table.rows[0]);

    // An empty table is a bare count.
    titlekit::BinaryTable none;
    ASSERT_TRUE(titlekit::parseBinaryTableSource("rowsize 20\n", none, error)) << error;
    ASSERT_TRUE(titlekit::writeBinaryTable(none, file, error));
    EXPECT_EQ(file, (Bytes{0, 0, 0, 0}));
}

TEST(TitlekitTableTest, RefusesBadSourcesTablesAndFiles) {
    const char* const badSources[] = {
        "row u8:1\n",                          // no row size yet
        "rowsize 2\nrow u8:1\n",               // a row too short
        "rowsize 1\nrow u16:1\n",              // and too long
        "rowsize 1\nrow u8:256\n",             // out of range
        "rowsize 1\nrow s8:-129\n",
        "rowsize 2\nrow text1:ab u8:0\n",      // a text longer than its field
        "rowsize 1\nrow f32:1\n",              // an unknown type
        "rowsize 1\nrow 1\n",                  // no type
        "rowsize 2\nrow hex:0g\n",             // not hex
        "rowsize 2\nrow text2:\"ab\n",         // an unclosed quote
        "rowsize 1\nrowsize 1\n",              // two sizes
        "colour 1\n",
        "",
    };
    for (const char* source : badSources) {
        titlekit::BinaryTable table;
        std::string error;
        EXPECT_FALSE(titlekit::parseBinaryTableSource(source, table, error)) << source;
        EXPECT_FALSE(error.empty()) << source;
    }

    titlekit::BinaryTable table;
    std::string error;
    Bytes file;
    table.rowSize = 2;
    table.rows = {{1, 2}, {3}};
    EXPECT_FALSE(titlekit::writeBinaryTable(table, file, error));
    EXPECT_EQ(error, "row 1 has 1 bytes, not 2");
    table.rowSize = 0;
    table.rows = {{}};
    EXPECT_FALSE(titlekit::writeBinaryTable(table, file, error));

    // Rows that do not fill the file exactly, with the row size given or worked out.
    struct Read {
        Bytes file;
        uint32_t rowSize;
    } const reads[] = {
        {{2, 0, 0}, 0},
        {{2, 0, 0, 0, 1, 2, 3}, 0},
        {{2, 0, 0, 0, 1, 2, 3, 4}, 3},
        {{2, 0, 0, 0}, 0},
        {{0, 0, 0, 0, 9}, 0},
        {{0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, 2},
    };
    for (const Read& r : reads) {
        titlekit::BinaryTable back;
        EXPECT_FALSE(titlekit::readBinaryTable(r.file, r.rowSize, back, error)) << r.file.size() << " " << r.rowSize;
    }
}

}  // namespace
