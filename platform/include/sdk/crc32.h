// CRC-32 of the emulated handheld SDK: the reflected standard polynomial 0xEDB88320 with start value
// 0xFFFFFFFF and a final complement (the CRC-32 that zlib computes).
#pragma once

#include "sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MATH_CRC32_TABLE_SIZE 256

// Set to 1 by the first table build; shared by every table (see sMATH_CalcCRC32).
extern u8 sCRCINIT;

void MATH_CRC32InitTable(u32* table);
void MATH_CRC32Init(u32* context);
void MATH_CRC32Update(const u32* table, u32* context, const void* data, u32 length);
u32 MATH_CRC32GetHash(const u32* context);
u32 MATH_CalcCRC32(const u32* table, const void* data, u32 length);
// As MATH_CalcCRC32, but first fills the table while sCRCINIT is still 0.
u32 sMATH_CalcCRC32(u32* table, const void* data, u32 length);

#ifdef __cplusplus
}
#endif
