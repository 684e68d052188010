// Base types of the emulated handheld SDK. The device is 32-bit; every width here is fixed so that
// values the SDK gives as 32-bit stay 32-bit on a 64-bit host (where long is 64 bits).
#pragma once

#include <stdint.h>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int8_t s8;
typedef int16_t s16;
typedef int32_t s32;
typedef int64_t s64;

// Fixed point: fx16 and fx32 carry 12 fraction bits (4096 = 1.0); fx64c is a 32.32 value (2^32 = 1.0).
typedef int16_t fx16;
typedef int32_t fx32;
typedef int64_t fx64;
typedef int64_t fx64c;

#define FX32_SHIFT 12
#define FX32_ONE 4096

// A point or direction: three 20.12 values.
typedef struct FxVec3 {
    fx32 x;
    fx32 y;
    fx32 z;
} FxVec3;

// Matrices of 20.12 values stored row by row; m[r][c] is row r, column c. Points are row vectors
// (p' = p x M), so in a 4x3 matrix row 3 is the translation.
typedef struct FxMtx22 {
    fx32 m[2][2];
} FxMtx22;

typedef struct FxMtx33 {
    fx32 m[3][3];
} FxMtx33;

typedef struct FxMtx43 {
    fx32 m[4][3];
} FxMtx43;

typedef struct FxMtx44 {
    fx32 m[4][4];
} FxMtx44;
