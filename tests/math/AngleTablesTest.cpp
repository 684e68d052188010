// The compiled angle tables against their formulas, evaluated here with the C library.
#include <gtest/gtest.h>

#include "dslib/core/math/AngleTables.h"

#include <cmath>

namespace {

TEST(AngleTables, SineAndCosineSpotValues) {
    struct Spot {
        unsigned angle;  // 16-bit angle
        int sine;
        int cosine;
    };
    const Spot spots[] = {
        {0, 0, 4096}, {16384, 4096, 0}, {32768, 0, -4096}, {49152, -4096, 0}, {8192, 2896, 2896},
        {16, 6, 4096},  // entry 1
    };
    for (const Spot& s : spots) {
        // The table has one entry per 16 units of a 16-bit angle, so angle >> 4 indexes it; values
        // scale 1.0 to 4096, so an eighth turn gives round(4096 × sin 45°) = 2896.
        const auto& entry = SinCosTable16[s.angle >> 4];
        EXPECT_EQ(entry[0], s.sine) << s.angle;
        EXPECT_EQ(entry[1], s.cosine) << s.angle;
    }
}

TEST(AngleTables, EveryEntryFollowsItsFormula) {
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 4096; ++i) {
        const double a = 2 * pi * i / 4096;
        ASSERT_EQ(SinCosTable16[i][0], std::lround(4096 * std::sin(a))) << i;
        ASSERT_EQ(SinCosTable16[i][1], std::lround(4096 * std::cos(a))) << i;
    }
    // The 129 arctangent entries cover ratios i/128 from 0 to 1: AtanIdxTable16 is in 16-bit angle
    // units, so ratio 1 gives 8192, and AtanTable16 is in radians × 4096, so π/4 gives 3217.
    for (int i = 0; i <= 128; ++i) {
        const double angle = std::atan(i / 128.0);
        ASSERT_EQ(AtanIdxTable16[i], std::lround(angle * 65536 / (2 * pi))) << i;
        ASSERT_EQ(AtanIdxTable[i], AtanIdxTable16[i]) << i;
        ASSERT_EQ(AtanTable16[i], std::lround(angle * 4096)) << i;
    }
}

TEST(AngleTables, ArctangentSpotValues) {
    EXPECT_EQ(AtanIdxTable16[0], 0);
    EXPECT_EQ(AtanIdxTable16[128], 8192);
    EXPECT_EQ(AtanTable16[0], 0);
    EXPECT_EQ(AtanTable16[128], 3217);
}

}  // namespace
