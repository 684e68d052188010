#include <climits>

#include <gtest/gtest.h>

#include "dslib/effects/EffectMath.h"

using namespace dslib::effect_math;

TEST(EffectMath, QuotientTruncatesThenShiftsDown) {
    struct Case {
        int a, b, expected;
    };
    Case const cases[] = {
        {31 << 12, 10 << 12, 12697},    // 12697.6: truncated
        {-31 * 4096, 10 << 12, -12698},  // the arithmetic shift rounds a negative quotient down
        {10 << 12, 3 << 12, 13653},
        {4096, -4096, -4096},
        {4096, 0, 0},           // zero divisor
        {INT_MIN, -1, 0},       // the overflowing division keeps INT64_MIN; its low bits after the shift
        {INT_MAX, 1, -4096},    // wraps to 32 bits
    };
    for (Case const& c : cases) {
        EXPECT_EQ(quotient(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
}

TEST(EffectMath, ProgressThroughAFrameRange) {
    struct Case {
        uint32_t counter, start, end;
        int expected;
    };
    Case const cases[] = {
        {0, 0, 30, 0},    {15, 0, 30, 2048},  {30, 0, 30, 4096}, {1, 0, 3, 1365}, {2, 0, 3, 2730},
        {12, 10, 20, 819}, {5, 5, 5, 4096},   // an empty range is complete, without dividing
        {0, 0, 0, 4096},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(progress(c.counter, c.start, c.end), c.expected) << c.counter << " in " << c.start << ".." << c.end;
    }
}

TEST(EffectMath, InterpolationRoundsHalvesUpAndSineReadsTheTable) {
    struct Case {
        int from, to, fraction, expected;
    };
    Case const cases[] = {
        {0, 1, 2048, 1},     // 0.5 rounds up
        {0, -1, 2048, 0},    // -0.5 rounds up too
        {4096, 0, 1365, 2731},
        {40960, 409600, 2048, 225280},
        {INT_MAX, INT_MIN, 4096, INT_MIN},  // the difference wraps, the result lands on the target
    };
    for (Case const& c : cases) {
        EXPECT_EQ(interpolate(c.from, c.to, c.fraction), c.expected) << c.from << " -> " << c.to << " at " << c.fraction;
    }
    EXPECT_EQ(sine(0), 0);
    EXPECT_EQ(sine(16384), 4096);
    EXPECT_EQ(sine(49152), -4096);
    EXPECT_EQ(sine(8192), 2896);
    EXPECT_EQ(sine(16384 + 15), 4096);  // the low four bits select nothing
}
