// Time base and debug printing of the emulated handheld SDK. A tick is one microsecond of the
// time-of-day clock; tick values are absolute (microseconds since 1970), not counted from start-up.
#pragma once

#include "sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef u64 OSTick;

// A time-of-day reading split as the clock gives it.
typedef struct OSTimeOfDay {
    s64 seconds;
    s64 microseconds;
} OSTimeOfDay;

extern u64 DSLIBI_TickCount;            // the last value OS_GetTick returned
extern OSTimeOfDay DSLIBI_TickCurrent;  // scratch of OS_GetTick
extern OSTimeOfDay DSLIBI_TickBase;     // written by OS_InitTick; nothing reads it

void OS_InitTick(void);
OSTick OS_GetTick(void);
// Low word of the last value OS_GetTick read; does not read the clock.
u32 OS_GetTickLo(void);

OSTick OS_MilliSecondsToTicks(u64 milliSeconds);
u64 OS_TicksToSeconds(OSTick tick);
u32 OS_TicksToSeconds32(OSTick tick);
u64 OS_TicksToMilliSeconds(OSTick tick);
u32 OS_TicksToMilliSeconds32(OSTick tick);
u64 OS_TicksToMicroSeconds(OSTick tick);
u32 OS_TicksToMicroSeconds32(OSTick tick);

// Debug printing. The formatted text (at most 4095 characters, longer output is cut) goes to standard
// output and to the platform's debug module; the debug module gets it as text, never as a format.
void OSi_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSi_Warning(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Reports the text on the debug module's error output and ends the process with a failure status.
void OSi_Panic(const char* file, int line, const char* format, ...)
    __attribute__((noreturn, format(printf, 3, 4)));
void OSi_TPanic(const char* file, int line, const char* format, ...)
    __attribute__((noreturn, format(printf, 3, 4)));

#ifdef __cplusplus
}
#endif
