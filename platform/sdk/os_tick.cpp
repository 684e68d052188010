// The SDK's time base over the time-of-day clock.
#include "sdk/os.h"

#include "dslibi/HostExtras.h"

// The last value OS_GetTick computed, which OS_GetTickLo reads back without reading the clock.
u64 DSLIBI_TickCount = 0;
OSTimeOfDay DSLIBI_TickCurrent = {0, 0};
// Set by OS_InitTick; OS_GetTick does not subtract it, so ticks count from the clock's own zero.
OSTimeOfDay DSLIBI_TickBase = {0, 0};

namespace {

// Splits the clock's microseconds into whole seconds and the remainder, for example 2500000 into 2
// seconds and 500000 microseconds.
OSTimeOfDay readTimeOfDay() {
    const uint64_t micros = hostextras::timeOfDayMicros();
    OSTimeOfDay t;
    t.seconds = static_cast<s64>(micros / 1000000u);
    t.microseconds = static_cast<s64>(micros % 1000000u);
    return t;
}

}  // namespace

void OS_InitTick(void) {
    DSLIBI_TickBase = readTimeOfDay();
}

// One tick is one microsecond: the value is seconds times 1000000 plus microseconds.
OSTick OS_GetTick(void) {
    DSLIBI_TickCurrent = readTimeOfDay();
    DSLIBI_TickCount = static_cast<u64>(DSLIBI_TickCurrent.seconds) * 1000000u +
                       static_cast<u64>(DSLIBI_TickCurrent.microseconds);
    return DSLIBI_TickCount;
}

u32 OS_GetTickLo(void) {
    return static_cast<u32>(DSLIBI_TickCount);
}

// At one microsecond per tick, 1500 ms gives 1500000 ticks.
OSTick OS_MilliSecondsToTicks(u64 milliSeconds) {
    return milliSeconds * 1000u;
}

u64 OS_TicksToSeconds(OSTick tick) {
    return tick / 1000000u;
}

u32 OS_TicksToSeconds32(OSTick tick) {
    return static_cast<u32>(tick / 1000000u);
}

u64 OS_TicksToMilliSeconds(OSTick tick) {
    return tick / 1000u;
}

u32 OS_TicksToMilliSeconds32(OSTick tick) {
    return static_cast<u32>(tick / 1000u);
}

u64 OS_TicksToMicroSeconds(OSTick tick) {
    return tick;
}

u32 OS_TicksToMicroSeconds32(OSTick tick) {
    return static_cast<u32>(tick);
}
