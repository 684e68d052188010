// The constant angle tables, computed at compile time from their formulas (AngleTables.cpp). A 16-bit
// angle (65536 per turn) selects entry angle >> 4 of SinCosTable16: {sine, cosine} with 4096 = 1.0,
// entry i = round(4096 sin(2 pi i / 4096)), round(4096 cos(2 pi i / 4096)).
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::array<int16_t, 2>, 4096> SinCosTable16;
// Entry i = round(atan(i / 128) * 65536 / (2 pi)): the arctangent of slopes 0 to 1 as a 16-bit angle
// (entry 128 is 8192, an eighth of a turn). AtanIdxTable holds the same values.
extern const std::array<uint16_t, 129> AtanIdxTable16;
extern const std::array<uint16_t, 129> AtanIdxTable;
// Entry i = round(atan(i / 128) * 4096): the arctangent in radians as 20.12 (entry 128 is 3217).
extern const std::array<uint16_t, 129> AtanTable16;
