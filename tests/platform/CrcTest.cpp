/*
 * Checks that DSLIBI_InitCRC fills dslib::Math::g_crc32Table, sampling its first, second and last
 * entries.
 */
#include "dslibi/dslibi.h"

#include "dslib/core/math/Math.h"

#include <gtest/gtest.h>

namespace {

// The standard reflected CRC-32 table.
TEST(PlatformCrc, InitCrcFillsTheEngineTable)
{
    DSLIBI_InitCRC();
    EXPECT_EQ(0x00000000u, dslib::Math::g_crc32Table[0]);
    EXPECT_EQ(0x77073096u, dslib::Math::g_crc32Table[1]);
    EXPECT_EQ(0x2D02EF8Du, dslib::Math::g_crc32Table[255]);
}

}  // namespace
