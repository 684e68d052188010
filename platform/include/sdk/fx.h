// Fixed-point reciprocal and division of the emulated handheld SDK. Unlike the engine's own 20.12
// product, which rounds, these truncate. Nothing traps: a zero divisor gives 0.
#pragma once

#include "sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// 2^44 / x: the reciprocal of a 20.12 value as a 32.32 value.
fx64c FX_InvFx64c(fx32 x);
// Store the reciprocal (or the 32.32 quotient a / b) in the shared cell that the Get functions read.
void FX_InvAsync(fx32 x);
void FX_InvAsyncImm(fx32 x);
void FX_DivAsyncImm(fx32 a, fx32 b);
fx64c FX_GetInvResultFx64c(void);
fx32 FX_GetInvResult(void);
fx32 FX_GetDivResult(void);

// (a * 4096) / b, truncated toward zero.
fx32 FX_Div(fx32 a, fx32 b);
// a / b, plain integer division truncated toward zero.
s32 FX_DivS32(s32 a, s32 b);
// A 20.12 value times a 32.32 value: bits 32 to 63 of the 64-bit product (truncated).
fx32 FX_Mul32x64c(fx32 a, fx64c b);

#ifdef __cplusplus
}
#endif
