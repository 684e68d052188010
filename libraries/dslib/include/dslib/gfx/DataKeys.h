// Keys of data that the handheld keyed by its own address: texture and palette blocks of the
// video-memory managers, glyph pages of the fonts. A 64-bit address does not fit a key, so each
// address is given a key from one counter, in the range of the device's main memory, the first time
// an upload asks. One counter for all of them, so no two blocks ever share a key.
#pragma once

#include <cstdint>

namespace dslib {

class DataKeys {
public:
    static constexpr uint32_t kFirstKey = 0x02000000u;
    static constexpr uint32_t kEndKey = 0x02400000u;
    // Keys 32 apart start their probes in different slots of a manager's table.
    static constexpr uint32_t kKeyStep = 0x20u;

    // The key of the data, given on first use; 0 for null or when every key of the range is held.
    static uint32_t get(const void* data);
    // The key given to the data, or 0 when none was (so nothing can have been uploaded under one).
    static uint32_t find(const void* data);
    // Frees the data's key once its block is freed, so that the table does not grow with every block.
    static void forget(const void* data);
    // The number of addresses holding a key.
    static uint32_t count();
};

}  // namespace dslib
