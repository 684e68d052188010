// 20.12 arithmetic: the rounding rules that positions and effects depend on bit for bit.
#include <gtest/gtest.h>

#include "dslib/core/math/FixedPoint.h"

#include <climits>

namespace {

using F = X<int, 12u>;

F raw(int value) {
    // Builds a value from raw bits with 12 fraction bits, so 4096 is 1.0.
    return F::fromRaw(value);
}

struct BinaryCase {
    const char* name;
    int a;
    int b;
    int result;
};

TEST(FixedPoint, ProductsRoundHalvesTowardPlusInfinity) {
    // Halves round toward +infinity: 1 × 2048 / 4096 = 0.5 gives 1, -0.5 gives 0, and -1.5 gives
    // -1. 65536.0 squared overflows and wraps to 0.
    const BinaryCase cases[] = {
        {"1.0 x 1.0", 4096, 4096, 4096},
        {"1/4096 x 0.5 rounds up", 1, 2048, 1},
        {"-1/4096 x 0.5 rounds up to 0", -1, 2048, 0},
        {"-3/4096 x 0.5 is -1", -3, 2048, -1},
        {"1.5 x -2.0", 6144, -8192, -12288},
        {"65536.0 x 65536.0 wraps to 0", 65536 * 4096, 65536 * 4096, 0},
        {"below a half truncates", 1, 2047, 0},
    };
    for (const BinaryCase& c : cases) {
        EXPECT_EQ((raw(c.a) * raw(c.b)).raw, c.result) << c.name;
    }
}

TEST(FixedPoint, QuotientsTruncateTowardZeroThroughTheDivider) {
    // 4096 × 4096 / 12288 = 1365.33 truncates to 1365, or -1365 when negative; division by zero
    // and INT_MIN by -1 give 0.
    const BinaryCase cases[] = {
        {"1 / 3", 4096, 3 * 4096, 1365},
        {"-1 / 3", -4096, 3 * 4096, -1365},
        {"3 / -2", 3 * 4096, -2 * 4096, -6144},
        {"tiny / large", 1, 8192 * 4096, 0},
        // Sound forms: no trap.
        {"by zero", 4096, 0, 0},
        {"INT_MIN by -1/4096", INT_MIN, -1, 0},
    };
    for (const BinaryCase& c : cases) {
        EXPECT_EQ((raw(c.a) / raw(c.b)).raw, c.result) << c.name;
    }
    // The quotient comes from the emulated divider, which keeps the remainder too.
    raw(4096) / raw(3 * 4096);
    EXPECT_EQ(CP_GetDivRemainder64(), 4096 * 4096 % (3 * 4096));
}

TEST(FixedPoint, SumsWrapAndComparisonsAreSigned) {
    EXPECT_EQ((raw(INT_MAX) + raw(1)).raw, INT_MIN);
    EXPECT_EQ((raw(INT_MIN) - raw(1)).raw, INT_MAX);
    EXPECT_EQ((-raw(INT_MIN)).raw, INT_MIN);
    EXPECT_LT(raw(-1), raw(0));
    EXPECT_GT(raw(4096), raw(4095));
    EXPECT_EQ(F::fromInt(-3).raw, -12288);
    // Trace: 1.0 + 0.5 = 1.5, × 2.0 = 3.0, / 3.0 = 1.0, minus one raw step gives 4095.
    F f = raw(4096);
    f += raw(2048);
    f *= raw(8192);
    f /= raw(3 * 4096);
    f -= raw(1);
    EXPECT_EQ(f.raw, 4095);
}

TEST(FixedPoint, WholePartAndFloat) {
    // toInt floors, so -0.5 gives -1, not 0.
    EXPECT_EQ(raw(-2048).toInt(), -1);
    EXPECT_EQ(raw(4095).toInt(), 0);
    EXPECT_EQ(raw(3 * 4096 + 1).toInt(), 3);
    EXPECT_FLOAT_EQ(raw(1).toFloat(), 0.000244140625f);
    EXPECT_FLOAT_EQ(raw(-6144).toFloat(), -1.5f);
}

}  // namespace
