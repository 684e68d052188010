// The clock seam: the stand-in's own reads of the clocks (the audio module's clip timing, the
// real-time clock the title seeds its random numbers with), and the module's reads of the monotonic
// and time-of-day clocks through the host's extras. Real clocks by default; in headless runs the host
// switches to a virtual clock that it steps one frame at a time, which makes a run repeatable.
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
