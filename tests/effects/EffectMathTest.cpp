#include <climits>

#include <gtest/gtest.h>

#include "dslib/effects/EffectMath.h"

namespace em = dslib::effect_math;

TEST(EffectMath, ProgressThroughTheFrameRange) {
    struct Case {
        uint32_t counter, start, end;
        int progress;
    };
    // floor(4096 (counter - start) / (end - start)); a zero-length range is complete.
    Case const cases[] = {
        {0, 0, 20, 0},      {7, 0, 20, 1433},  {10, 0, 20, 2048}, {20, 0, 20, 4096}, {1, 0, 10, 409},
        {13, 10, 13, 4096}, {11, 10, 13, 1365}, {5, 5, 5, 4096},   {0, 0, 0, 4096},
        {1048576, 0, 1048576, 0}, // a range of 2^20 frames wraps to a zero divisor: 0, no trap
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.counter) + " of " + std::to_string(c.start) + ".." + std::to_string(c.end));
        EXPECT_EQ(em::progress(c.counter, c.start, c.end), c.progress);
        if (c.end - c.start < 1048576) {
            EXPECT_EQ(em::progressOnDivider(c.counter, c.start, c.end), c.progress);
        }
    }
}

TEST(EffectMath, WideQuotient) {
    struct Case {
        int a, b, q;
    };
    Case const cases[] = {
        {8192, 40960, 819},   // 0.2 truncated
        {-8192, 40960, -820}, // the shift after the division rounds toward -infinity
        {4096, 4096, 4096},   {40960, 40960, 4096}, {123, 0, 0}, // a zero divisor gives 0
        {INT_MIN, -1, 0},     // the one overflowing quotient wraps instead of trapping
    };
    for (Case const& c : cases) {
        EXPECT_EQ(em::quotient(c.a, c.b), c.q) << c.a << " / " << c.b;
    }
}

TEST(EffectMath, InterpolationRoundsHalvesUp) {
    EXPECT_EQ(em::interpolate(0, 3, 2048), 2);
    EXPECT_EQ(em::interpolate(0, -3, 2048), -1);
    EXPECT_EQ(em::interpolate(100, 200, 4096), 200);
    EXPECT_EQ(em::interpolate(INT_MAX, INT_MIN, 4096), INT_MIN); // wraps, never overflows
    EXPECT_EQ(em::sine(0), 0);
    EXPECT_EQ(em::sine(16384), 4096);
    EXPECT_EQ(em::sine(49152), -4096);
}

using namespace dslib::effect_math;

TEST(EffectMathExamples, QuotientTruncatesThenShiftsDown) {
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

TEST(EffectMathExamples, ProgressThroughAFrameRange) {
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

TEST(EffectMathExamples, InterpolationRoundsHalvesUpAndSineReadsTheTable) {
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
