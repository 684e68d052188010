/*
 * Tests a clock that can run virtual, moving only when advanced, or real, and checks that kernel
 * and RTC reads follow whichever is in use. Each test picks a mode with useVirtual or useReal
 * before reading, and the fixture returns to the real clock afterwards so a virtual clock never
 * carries into later tests.
 */
#include "Kelm/KernelMPI.h"
#include "RTC.h"
#include "standin/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

using standin::Clock;

namespace {
struct VirtualClock : ::testing::Test {
    void TearDown() override { Clock::useReal(); }
};
}  // namespace

TEST_F(VirtualClock, StartsAtTheGivenValuesAndMovesOnlyByAdvance) {
    // Monotonic time starts 1 ns short of 6 s, so a single nanosecond of advance tests the carry
    // into tv_sec.
    Clock::useVirtual(timespec{5, 999999999}, 1700000000u);
    ASSERT_TRUE(Clock::isVirtual());
    for (int i = 0; i < 3; ++i) {
        const timespec now = Clock::monotonic();
        EXPECT_EQ(now.tv_sec, 5);
        EXPECT_EQ(now.tv_nsec, 999999999);
        EXPECT_EQ(Clock::timeOfDayMicros(), 1700000000000000ull);
        EXPECT_EQ(Clock::rtcSeconds(), 1700000000u);
        EXPECT_EQ(RTC::GetSeconds(), 1700000000u);
    }
    Clock::advance(1);  // carries into the next second
    EXPECT_EQ(Clock::monotonic().tv_sec, 6);
    EXPECT_EQ(Clock::monotonic().tv_nsec, 0);
    EXPECT_EQ(Clock::timeOfDayMicros(), 1700000000000000ull) << "one nanosecond is not yet a microsecond";
    // With the earlier nanosecond, 1000 ns have now passed: the first whole microsecond.
    Clock::advance(999);
    EXPECT_EQ(Clock::timeOfDayMicros(), 1700000000000001ull);
    // A minute of 1/60 s frames lands exactly on the minute.
    for (int frame = 0; frame < 3600; ++frame) {
        // 1e9/60 truncates to 16666666; adding 1 on two frames of every three gives 50000000 ns
        // per three frames, so 3600 frames make exactly 60 s (6 s becomes 66 s).
        Clock::advance(1000000000ull / 60 + (frame % 3 != 2 ? 1 : 0));
    }
    EXPECT_EQ(Clock::monotonic().tv_sec, 66);
    EXPECT_EQ(Clock::rtcSeconds(), 1700000060u);
}

TEST_F(VirtualClock, KernelReadsTheVirtualClockAndDoesNotSleepOnIt) {
    Clock::useVirtual(timespec{2, 500000000}, 0);
    Carvossa::Kelm::CKernelMPI kernel;
    EXPECT_EQ(kernel.GetElapsedTimeAsMSecs(), 2500u);
    Clock::advance(16666666);
    // 2500 ms plus 16.666666 ms is about 2516.67 ms, truncated to 2516.
    EXPECT_EQ(kernel.GetElapsedTimeAsMSecs(), 2516u);
    // A minute asked for, and half of it allowed: only a sleep takes that long, however busy the machine.
    const auto before = std::chrono::steady_clock::now();
    kernel.TaskSleep(60000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    EXPECT_EQ(kernel.GetElapsedTimeAsMSecs(), 2516u);
}

TEST_F(VirtualClock, RealClockMovesAndIgnoresAdvance) {
    Clock::useReal();
    EXPECT_FALSE(Clock::isVirtual());
    const timespec first = Clock::monotonic();
    // Under the real clock this advance is ignored, so the elapsed time checked below must not
    // include this hour.
    Clock::advance(3600ull * 1000000000ull);
    Carvossa::Kelm::CKernelMPI().TaskSleep(2);
    const timespec second = Clock::monotonic();
    const int64_t elapsed = (second.tv_sec - first.tv_sec) * 1000000000ll + (second.tv_nsec - first.tv_nsec);
    EXPECT_GE(elapsed, 2000000);
    EXPECT_LT(elapsed, 600ll * 1000000000ll) << "the hour advanced by is not in it";
    EXPECT_GT(Clock::rtcSeconds(), 1600000000u);
}
