// The clock seam: every read of the monotonic clock, the time-of-day clock and the real-time clock
// by the module goes through here. Real clocks by default; in headless runs the host switches to a
// virtual clock that it steps one frame at a time, which makes a run repeatable.
#pragma once
#include "standin/Export.h"

#include <cstdint>
#include <ctime>

namespace standin {

class STANDIN_API Clock {
public:
    // Monotonic clock (seconds and nanoseconds).
    static timespec monotonic();
    // Time of day in microseconds since the Unix epoch.
    static uint64_t timeOfDayMicros();
    // Real-time clock, seconds since the Unix epoch.
    static uint32_t rtcSeconds();

    // Switches to the virtual clock. The monotonic clock then starts at monotonicStart and the
    // time of day at epochSeconds, and both move only by advance().
    static void useVirtual(const timespec& monotonicStart, uint32_t epochSeconds);
    static void useReal();
    static bool isVirtual();
    // Moves the virtual clock forward; ignored on the real clock.
    static void advance(uint64_t nanoseconds);
};

}  // namespace standin
