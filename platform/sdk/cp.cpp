// The emulated divider: results are stored for the Get functions; nothing traps (see sdk/cp.h).
#include "sdk/cp.h"

#include <cstdint>
#include <limits>

s64 DSLIBI_RES64 = 0;
s64 DSLIBI_REM64 = 0;
s32 DSLIBI_RES32 = 0;
s32 DSLIBI_REM32 = 0;

namespace {

void store(s64 quotient, s64 remainder) {
    DSLIBI_RES64 = quotient;
    DSLIBI_REM64 = remainder;
    DSLIBI_RES32 = static_cast<s32>(quotient);
    DSLIBI_REM32 = static_cast<s32>(remainder);
}

// x86 traps on a zero divisor and on the one overflowing quotient; the device's divider does not,
// so both get defined results here instead of ending the process.
void divide64(s64 numerator, s64 divisor) {
    if (divisor == 0) {
        store(0, numerator);
    } else if (divisor == -1) {
        // -numerator wraps for the most negative value, which is what the divider gives.
        store(static_cast<s64>(0 - static_cast<u64>(numerator)), 0);
    } else {
        store(numerator / divisor, numerator % divisor);
    }
}

}  // namespace

void CP_SetDiv32_32(s32 numerator, s32 divisor) {
    // The 32-bit division: INT_MIN / -1 stays INT_MIN, stored sign-extended like every 32-bit result.
    if (divisor == -1) {
        store(static_cast<s32>(0u - static_cast<u32>(numerator)), 0);
        return;
    }
    divide64(numerator, divisor);
}

void CP_SetDiv64_32(s64 numerator, s32 divisor) {
    divide64(numerator, divisor);
}

void CP_SetDiv64_64(s64 numerator, s64 divisor) {
    divide64(numerator, divisor);
}

s32 CP_IsDivBusy(void) {
    return 0;
}

void CP_WaitDiv(void) {
}

s64 CP_GetDivResult64(void) {
    return DSLIBI_RES64;
}

s32 CP_GetDivResult32(void) {
    return DSLIBI_RES32;
}

s32 CP_GetDivResultImm32(void) {
    return DSLIBI_RES32;
}

s16 CP_GetDivResultImm16(void) {
    return static_cast<s16>(DSLIBI_RES64);
}

s8 CP_GetDivResultImm8(void) {
    return static_cast<s8>(DSLIBI_RES64);
}

s64 CP_GetDivRemainder64(void) {
    return DSLIBI_REM64;
}

s32 CP_GetDivRemainder32(void) {
    return DSLIBI_REM32;
}

s32 CP_GetDivRemainderImm32(void) {
    return DSLIBI_REM32;
}
