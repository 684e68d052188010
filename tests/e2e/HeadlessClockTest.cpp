// The headless clock against the application's frame pacing: every host frame must be admitted.
#include "host/runner/FrameClock.h"

#include <gtest/gtest.h>

namespace {

using runner::frameTime;

// The application skips a frame that comes within the same whole second as the last admitted one
// and at most 16,666,665 ns after it.
bool paced(uint64_t lastNanos, uint64_t nowNanos) {
    const uint64_t lastSecond = lastNanos / runner::kNanosPerSecond;
    const uint64_t nowSecond = nowNanos / runner::kNanosPerSecond;
    return lastSecond == nowSecond &&
           nowNanos % runner::kNanosPerSecond - lastNanos % runner::kNanosPerSecond <= 16666665;
}

TEST(HeadlessClock, StepsMakeWholeSecondsAndNoFrameIsSkipped) {
    const uint64_t start = runner::kMonotonicStartSeconds * runner::kNanosPerSecond;
    // Ten minutes of frames: every step is one of the two lengths and each frame is admitted.
    for (uint64_t n = 1; n <= 36000; ++n) {
        const uint64_t step = frameTime(n) - frameTime(n - 1);
        ASSERT_TRUE(step == 16666666 || step == 16666667) << "frame " << n << " step " << step;
        ASSERT_FALSE(paced(start + frameTime(n - 1), start + frameTime(n))) << "frame " << n << " skipped";
    }
    for (uint64_t seconds : {1u, 2u, 10u, 600u}) EXPECT_EQ(frameTime(seconds * 60), seconds * runner::kNanosPerSecond);
}

}  // namespace
