// Ticks of the emulated SDK from the platform's (virtual) time-of-day clock.
#include <gtest/gtest.h>

#include "sdk/os.h"
#include "standin/Clock.h"

namespace {

class TickTest : public ::testing::Test {
protected:
    // Each test starts from a virtual clock whose time of day reads 1700000000 seconds. TearDown
    // hands back the real clock so that other tests are unaffected.
    void SetUp() override { standin::Clock::useVirtual(timespec{100, 0}, 1700000000u); }
    void TearDown() override { standin::Clock::useReal(); }
};

TEST_F(TickTest, TicksAreMicrosecondsOfTheTimeOfDay) {
    const OSTick first = OS_GetTick();
    EXPECT_EQ(first, 1700000000ull * 1000000ull);
    EXPECT_EQ(DSLIBI_TickCount, first);
    EXPECT_EQ(DSLIBI_TickCurrent.seconds, 1700000000);
    EXPECT_EQ(DSLIBI_TickCurrent.microseconds, 0);

    // Clock advances are given in nanoseconds, so a difference of 1000250 ticks confirms that one
    // tick is one microsecond.
    standin::Clock::advance(1000000000ull + 250000ull);  // one second and 250 microseconds
    const OSTick second = OS_GetTick();
    EXPECT_EQ(second - first, 1000250u);
    EXPECT_EQ(DSLIBI_TickCurrent.microseconds, 250);
}

TEST_F(TickTest, LowWordIsTheLastReadingWithoutReadingTheClock) {
    const OSTick tick = OS_GetTick();
    // Five seconds pass on the clock, yet the low word still equals the truncated last reading, so
    // OS_GetTickLo does not sample the clock again.
    standin::Clock::advance(5000000000ull);
    EXPECT_EQ(OS_GetTickLo(), static_cast<u32>(tick));
}

TEST_F(TickTest, InitTickRecordsTheBaseButTicksStayAbsolute) {
    standin::Clock::advance(3000000000ull);
    OS_InitTick();
    EXPECT_EQ(DSLIBI_TickBase.seconds, 1700000003);
    EXPECT_EQ(OS_GetTick(), 1700000003ull * 1000000ull);
}

TEST(TickConversions, Examples) {
    EXPECT_EQ(OS_MilliSecondsToTicks(16), 16000u);
    EXPECT_EQ(OS_MilliSecondsToTicks(0x4000000000000001ull), 0x4000000000000001ull * 1000u);  // modulo 2^64
    // Conversions truncate: 1999 ticks give 1 millisecond, and 1999999 ticks give 1 second.
    EXPECT_EQ(OS_TicksToMilliSeconds(1999), 1u);
    EXPECT_EQ(OS_TicksToSeconds(1999999), 1u);
    EXPECT_EQ(OS_TicksToMicroSeconds(123456789012ull), 123456789012ull);
    const OSTick big = 0x123456789ABCDEF0ull;
    EXPECT_EQ(OS_TicksToSeconds32(big), static_cast<u32>(big / 1000000u));
    EXPECT_EQ(OS_TicksToMilliSeconds32(big), static_cast<u32>(big / 1000u));
    // A tick is one microsecond, so the 32-bit microsecond form is just the tick's low word:
    // 0x123456789ABCDEF0 keeps 0x9ABCDEF0.
    EXPECT_EQ(OS_TicksToMicroSeconds32(big), 0x9ABCDEF0u);
}

}  // namespace
