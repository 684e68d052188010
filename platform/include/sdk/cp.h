// The emulated hardware divider. Each set operation completes at once and keeps the quotient and
// remainder for the Get functions, which read the result of the latest division whatever its width.
// Quotients truncate toward zero and remainders take the numerator's sign, as in C. Nothing traps:
// a zero divisor gives quotient 0 and remainder = numerator, and the one overflowing quotient
// (most negative / -1) gives the most negative value with remainder 0, as the device's divider does.
#pragma once

#include "sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern s64 DSLIBI_RES64;  // quotient
extern s64 DSLIBI_REM64;  // remainder
extern s32 DSLIBI_RES32;  // low word of the quotient
extern s32 DSLIBI_REM32;  // low word of the remainder

void CP_SetDiv32_32(s32 numerator, s32 divisor);
void CP_SetDiv64_32(s64 numerator, s32 divisor);
void CP_SetDiv64_64(s64 numerator, s64 divisor);

// The divider is never busy: results are ready when the set operation returns.
s32 CP_IsDivBusy(void);
void CP_WaitDiv(void);

s64 CP_GetDivResult64(void);
s32 CP_GetDivResult32(void);
s32 CP_GetDivResultImm32(void);
s16 CP_GetDivResultImm16(void);
s8 CP_GetDivResultImm8(void);
s64 CP_GetDivRemainder64(void);
s32 CP_GetDivRemainder32(void);
s32 CP_GetDivRemainderImm32(void);

#ifdef __cplusplus
}
#endif
