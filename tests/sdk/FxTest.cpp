// Fixed-point reciprocal and division of the SDK: truncating, and never trapping.
#include <gtest/gtest.h>

#include "sdk/fx.h"

#include <climits>
#include <cstdint>

namespace {

TEST(FxReciprocal, Examples) {
    EXPECT_EQ(FX_InvFx64c(4096), int64_t(1) << 32);
    EXPECT_EQ(FX_InvFx64c(-4096), -(int64_t(1) << 32));
    EXPECT_EQ(FX_InvFx64c(3 * 4096), 1431655765);  // truncated 2^44 / 12288
    FX_InvAsync(8192);
    EXPECT_EQ(FX_GetInvResult(), 2048);
    EXPECT_EQ(FX_GetInvResultFx64c(), int64_t(1) << 31);
    FX_InvAsyncImm(6 * 4096);
    EXPECT_EQ(FX_GetInvResult(), 682);
}

struct FxDivCase {
    fx32 a;
    fx32 b;
    fx32 div;       // FX_Div
    fx32 asyncDiv;  // FX_DivAsyncImm then FX_GetDivResult
};

TEST(FxDivision, TruncatesTowardZeroButTheAsyncFormShiftsTowardMinusInfinity) {
    const FxDivCase cases[] = {
        {4096, 3 * 4096, 1365, 1365},
        {-4096, 3 * 4096, -1365, -1366},
        {3 * 4096, 2 * 4096, 6144, 6144},
        {-3 * 4096, 2 * 4096, -6144, -6144},
        {1, 4096 * 4096, 0, 0},
        {-1, 4096 * 4096, 0, -1},
        // Sound forms: a zero divisor gives 0.
        {4096, 0, 0, 0},
        {INT_MIN, 0, 0, 0},
        // INT_MIN * 4096 / -1 does not fit 32 bits: the low word, as on the device.
        {INT_MIN, -1, 0, 0},
    };
    for (const FxDivCase& c : cases) {
        EXPECT_EQ(FX_Div(c.a, c.b), c.div) << c.a << " / " << c.b;
        FX_DivAsyncImm(c.a, c.b);
        EXPECT_EQ(FX_GetDivResult(), c.asyncDiv) << c.a << " / " << c.b;
    }
}

TEST(FxDivision, PlainIntegerDivision) {
    EXPECT_EQ(FX_DivS32(7, 2), 3);
    EXPECT_EQ(FX_DivS32(-7, 2), -3);
    EXPECT_EQ(FX_DivS32(7, 0), 0);
    EXPECT_EQ(FX_DivS32(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(FX_InvFx64c(0), 0);
    FX_InvAsync(0);
    EXPECT_EQ(FX_GetInvResult(), 0);
}

TEST(FxMul32x64c, TakesBits32To63WithoutRounding) {
    EXPECT_EQ(FX_Mul32x64c(6144, int64_t(1) << 31), 3072);
    EXPECT_EQ(FX_Mul32x64c(12288, 1431655765), 4095);  // 3.0 * (1/3 truncated) falls short of 1.0
    EXPECT_EQ(FX_Mul32x64c(-1, int64_t(1) << 31), -1);  // toward minus infinity
    EXPECT_EQ(FX_Mul32x64c(1, (int64_t(1) << 32) - 1), 0);
    // The product wraps modulo 2^64.
    EXPECT_EQ(FX_Mul32x64c(INT_MIN, INT64_MIN), 0);
}

}  // namespace
