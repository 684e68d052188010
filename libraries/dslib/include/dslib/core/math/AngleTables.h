// The constant angle tables. A 16-bit angle (65536 per turn) selects entry angle >> 4 of
// SinCosTable16: {sine, cosine} with 4096 = 1.0.
#pragma once

#include <cstdint>

extern const int16_t SinCosTable16[4096][2];
// Entry i: atan(i / 128) as a 16-bit angle (entry 128 is 8192, an eighth of a turn).
extern const uint16_t AtanIdxTable16[129];
extern const uint16_t AtanIdxTable[129];
// Entry i: atan(i / 128) in radians as 20.12 (entry 128 is 3217).
extern const uint16_t AtanTable16[129];
