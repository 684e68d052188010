#include "standin/Clock.h"

#include "RTC.h"

#include <sys/time.h>

#include <mutex>

namespace standin {

namespace {

constexpr uint64_t kNanosPerSecond = 1000000000ull;

std::mutex s_mutex;
bool s_virtual = false;
// The virtual clocks, in nanoseconds: both move together by advance().
uint64_t s_monotonicNanos = 0;
uint64_t s_epochNanos = 0;

}  // namespace

timespec Clock::monotonic() {
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_virtual) {
            timespec now;
            // Splits the counter into seconds and nanoseconds, e.g. 2500000000 ns gives 2 s and
            // 500000000 ns.
            now.tv_sec = static_cast<time_t>(s_monotonicNanos / kNanosPerSecond);
            now.tv_nsec = static_cast<long>(s_monotonicNanos % kNanosPerSecond);
            return now;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

uint64_t Clock::timeOfDayMicros() {
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_virtual) {
            // Truncates toward zero: 1999 ns of epoch time reads as 1 microsecond.
            return s_epochNanos / 1000;
        }
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<uint64_t>(now.tv_sec) * 1000000ull + static_cast<uint64_t>(now.tv_usec);
}

uint32_t Clock::rtcSeconds() {
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_virtual) {
            return static_cast<uint32_t>(s_epochNanos / kNanosPerSecond);
        }
    }
    return static_cast<uint32_t>(time(nullptr));
}

void Clock::useVirtual(const timespec& monotonicStart, uint32_t epochSeconds) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_virtual = true;
    // Negative parts clamp to zero and a nanosecond part of a second or more clamps to 999999999,
    // so {5 s, 1500000000 ns} starts the counter at 5999999999 ns.
    const uint64_t seconds = monotonicStart.tv_sec < 0 ? 0 : static_cast<uint64_t>(monotonicStart.tv_sec);
    uint64_t nanos = monotonicStart.tv_nsec < 0 ? 0 : static_cast<uint64_t>(monotonicStart.tv_nsec);
    if (nanos >= kNanosPerSecond) {
        nanos = kNanosPerSecond - 1;
    }
    s_monotonicNanos = seconds * kNanosPerSecond + nanos;
    // Wall time starts on a whole second; it gains a fraction only through advance.
    s_epochNanos = static_cast<uint64_t>(epochSeconds) * kNanosPerSecond;
}

void Clock::useReal() {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_virtual = false;
}

bool Clock::isVirtual() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_virtual;
}

void Clock::advance(uint64_t nanoseconds) {
    std::lock_guard<std::mutex> lock(s_mutex);
    // While real clocks are in use the step is ignored; while virtual, both counters take the same
    // step, so monotonic and wall time stay the same distance apart.
    if (s_virtual) {
        s_monotonicNanos += nanoseconds;
        s_epochNanos += nanoseconds;
    }
}

}  // namespace standin

namespace RTC {
uint32_t GetSeconds() { return standin::Clock::rtcSeconds(); }
}  // namespace RTC
