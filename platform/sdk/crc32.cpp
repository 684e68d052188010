// CRC-32 of the emulated SDK (see sdk/crc32.h) and the engine's shared table.
#include "sdk/crc32.h"

#include "dslib/core/math/Math.h"

u8 sCRCINIT = 0;

void MATH_CRC32InitTable(u32* table) {
    for (u32 i = 0; i < MATH_CRC32_TABLE_SIZE; ++i) {
        u32 c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        }
        table[i] = c;
    }
    sCRCINIT = 1;
}

void MATH_CRC32Init(u32* context) {
    *context = 0xFFFFFFFFu;
}

void MATH_CRC32Update(const u32* table, u32* context, const void* data, u32 length) {
    const u8* bytes = static_cast<const u8*>(data);
    u32 c = *context;
    for (u32 i = 0; i < length; ++i) {
        c = table[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    }
    *context = c;
}

u32 MATH_CRC32GetHash(const u32* context) {
    return ~*context;
}

u32 MATH_CalcCRC32(const u32* table, const void* data, u32 length) {
    u32 context;
    MATH_CRC32Init(&context);
    MATH_CRC32Update(table, &context, data, length);
    return MATH_CRC32GetHash(&context);
}

u32 sMATH_CalcCRC32(u32* table, const void* data, u32 length) {
    // The flag is shared by all tables: once any table was built, a different empty table passed
    // here stays empty. Kept as the SDK behaves; the engine only ever passes the start-up table.
    if (!sCRCINIT) {
        MATH_CRC32InitTable(table);
    }
    return MATH_CalcCRC32(table, data, length);
}

namespace dslib {
namespace Math {

u32 g_crc32Table[256];

void initCRC32Table() {
    MATH_CRC32InitTable(g_crc32Table);
}

}  // namespace Math
}  // namespace dslib
