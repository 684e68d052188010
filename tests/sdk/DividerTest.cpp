// The emulated divider: C semantics for quotient and remainder, every reader sees the latest division,
// and no division traps.
#include <gtest/gtest.h>

#include "sdk/cp.h"

#include <climits>
#include <cstdint>

namespace {

// One row per division; width picks which setter run calls, and the expected values are given as
// 64-bit so one row checks every reader.
struct DivCase {
    const char* name;
    int width;  // 32 = CP_SetDiv32_32, 64 = CP_SetDiv64_32, 6464 = CP_SetDiv64_64
    int64_t numerator;
    int64_t divisor;
    int64_t quotient;
    int64_t remainder;
};

void run(const DivCase& c) {
    // The 32-bit forms narrow numerator and divisor to s32; the rows using them keep both inside
    // that range.
    switch (c.width) {
    case 32:
        CP_SetDiv32_32(static_cast<s32>(c.numerator), static_cast<s32>(c.divisor));
        break;
    case 64:
        CP_SetDiv64_32(c.numerator, static_cast<s32>(c.divisor));
        break;
    default:
        CP_SetDiv64_64(c.numerator, c.divisor);
        break;
    }
}

TEST(Divider, QuotientTruncatesAndRemainderFollowsTheNumerator) {
    // Example: -7 / 2 truncates to -3, and -3 * 2 + (-1) = -7, so the remainder carries the
    // numerator's sign.
    const DivCase cases[] = {
        {"-7/2", 32, -7, 2, -3, -1},
        {"7/-2", 32, 7, -2, -3, 1},
        {"-7/-2", 32, -7, -2, 3, -1},
        {"signed 32 (not unsigned)", 32, -4096, 4096, -1, 0},
        {"2^40+5 / 2^20", 64, (int64_t(1) << 40) + 5, 1 << 20, 1 << 20, 5},
        {"64 by sign-extended 32", 64, int64_t(1) << 40, -2, -(int64_t(1) << 39), 0},
        {"64/64", 6464, -(int64_t(1) << 50) - 3, int64_t(1) << 33, -(int64_t(1) << 17), -3},
        // The sound forms: nothing traps.
        {"32 by zero", 32, 1234, 0, 0, 1234},
        {"64 by zero", 64, -(int64_t(1) << 40), 0, 0, -(int64_t(1) << 40)},
        {"64/64 by zero", 6464, 99, 0, 0, 99},
        {"INT_MIN / -1", 32, INT_MIN, -1, INT_MIN, 0},
        {"INT64_MIN / -1", 6464, INT64_MIN, -1, INT64_MIN, 0},
        {"INT64_MIN / -1 (32-bit divisor)", 64, INT64_MIN, -1, INT64_MIN, 0},
        {"5 / -1", 32, 5, -1, -5, 0},
    };
    for (const DivCase& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
        // The divider is expected to be idle right after the setter; the wait is still called to
        // keep the usual call order.
        EXPECT_EQ(CP_IsDivBusy(), 0);
        CP_WaitDiv();
        EXPECT_EQ(CP_GetDivResult64(), c.quotient);
        EXPECT_EQ(CP_GetDivRemainder64(), c.remainder);
        // The 32-bit readers give the low word of the 64-bit result: for "64 by sign-extended 32"
        // the quotient -(2^39) has a low word of 0, and that is what is expected here.
        EXPECT_EQ(CP_GetDivResult32(), static_cast<s32>(c.quotient));
        EXPECT_EQ(CP_GetDivResultImm32(), static_cast<s32>(c.quotient));
        EXPECT_EQ(CP_GetDivRemainder32(), static_cast<s32>(c.remainder));
        EXPECT_EQ(CP_GetDivRemainderImm32(), static_cast<s32>(c.remainder));
        // The raw result variables must agree with the reader functions.
        EXPECT_EQ(DSLIBI_RES64, c.quotient);
        EXPECT_EQ(DSLIBI_REM32, static_cast<s32>(c.remainder));
    }
}

TEST(Divider, NarrowReadersSignExtendTheLowBits) {
    CP_SetDiv32_32(400, 2);  // 200
    // 400 / 2 = 200 = 0xC8, which read as a signed byte is -56, while 16 bits still hold 200.
    EXPECT_EQ(CP_GetDivResultImm8(), -56);
    EXPECT_EQ(CP_GetDivResultImm16(), 200);
    CP_SetDiv32_32(0x18000, 1);
    // 0x18000 keeps 0x8000 in its low 16 bits, read as -32768, and 0x00 in its low byte.
    EXPECT_EQ(CP_GetDivResultImm16(), -32768);
    EXPECT_EQ(CP_GetDivResultImm8(), 0);
}

TEST(Divider, ReadersSeeOnlyTheLatestDivision) {
    // The 32-bit division replaces the whole 64-bit result: 9 / 4 gives 2 remainder 1, with
    // nothing left of 2^45.
    CP_SetDiv64_64(int64_t(1) << 45, 1);
    CP_SetDiv32_32(9, 4);
    EXPECT_EQ(CP_GetDivResult64(), 2);
    EXPECT_EQ(CP_GetDivRemainder64(), 1);
}

}  // namespace
