// CRC-32 of the emulated SDK against the standard check values.
#include <gtest/gtest.h>

#include "dslib/core/math/Math.h"
#include "sdk/crc32.h"

#include <cstring>
#include <vector>

namespace {

// Entry 128 equals the reflected polynomial 0xEDB88320 itself, and entry 0 is zero; building the
// table must also set sCRCINIT to 1.
TEST(Crc32, TableMatchesTheReflectedPolynomial) {
    u32 table[256];
    MATH_CRC32InitTable(table);
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[1], 0x77073096u);
    EXPECT_EQ(table[128], 0xEDB88320u);
    EXPECT_EQ(table[255], 0x2D02EF8Du);
    EXPECT_EQ(sCRCINIT, 1);
}

struct CrcCase {
    const char* text;
    u32 crc;
};

TEST(Crc32, StandardCheckValues) {
    // g_crc32Table must be filled before MATH_CalcCRC32 reads it.
    dslib::Math::initCRC32Table();
    const CrcCase cases[] = {
        {"123456789", 0xCBF43926u},
        {"", 0u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const CrcCase& c : cases) {
        const u32 length = static_cast<u32>(std::strlen(c.text));
        // The empty string hashes to 0 because the initial value and the final inversion cancel
        // when no byte is processed.
        EXPECT_EQ(MATH_CalcCRC32(dslib::Math::g_crc32Table, c.text, length), c.crc) << c.text;
    }
}

TEST(Crc32, UpdatesInPiecesEqualOneCall) {
    dslib::Math::initCRC32Table();
    u32 context;
    MATH_CRC32Init(&context);
    // The context starts at all ones; the empty middle update must leave it unchanged, so the
    // pieces give the same check value as one call over "123456789".
    EXPECT_EQ(context, 0xFFFFFFFFu);
    MATH_CRC32Update(dslib::Math::g_crc32Table, &context, "1234", 4);
    MATH_CRC32Update(dslib::Math::g_crc32Table, &context, "", 0);
    MATH_CRC32Update(dslib::Math::g_crc32Table, &context, "56789", 5);
    EXPECT_EQ(MATH_CRC32GetHash(&context), 0xCBF43926u);
}

TEST(Crc32, RebuildingTheTableGivesTheSameContents) {
    dslib::Math::initCRC32Table();
    const std::vector<u32> first(dslib::Math::g_crc32Table, dslib::Math::g_crc32Table + 256);
    dslib::Math::initCRC32Table();
    EXPECT_EQ(std::vector<u32>(dslib::Math::g_crc32Table, dslib::Math::g_crc32Table + 256), first);
}

TEST(Crc32, LazyFillHappensOnlyWhileNoTableWasBuilt) {
    // Other tests have already set the flag through table building, so it is cleared here to force
    // the lazy fill.
    sCRCINIT = 0;
    u32 fresh[256] = {};
    EXPECT_EQ(sMATH_CalcCRC32(fresh, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(sCRCINIT, 1);
    // The flag is shared by all tables: a second empty table is not filled any more.
    u32 other[256] = {};
    // Because sCRCINIT is now 1, this call hashes with the still-zero table and does not fill it,
    // which other[1] == 0 shows.
    sMATH_CalcCRC32(other, "123456789", 9);
    EXPECT_EQ(other[1], 0u);
}

}  // namespace
