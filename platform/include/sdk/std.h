// String helpers of the emulated handheld SDK.
#pragma once

#include "sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Copies at most size - 1 bytes of src and a terminating zero; returns the length of src. Size 0
// writes nothing; a null src counts as an empty string.
int STD_StrLCpy(char* dst, const char* src, u32 size);

// Writes value in base 2 to 36 (lower-case digits, '-' for a negative value) and a terminating zero;
// returns a pointer to that zero. A base outside 2..36 writes an empty string and returns out.
// The value is the device's 32-bit long: only its low 32 bits count, so a buffer of 34 bytes holds
// every result (sign, 32 binary digits, terminator).
char* cltoa(long value, char* out, int base);
char* ltoa(long value, char* out, int base);

#ifdef __cplusplus
}
#endif
