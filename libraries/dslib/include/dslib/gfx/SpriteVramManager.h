// The emulated sprite character memory: an enabled flag, and banks that hand out character indices.
#pragma once

#include <cstdint>

#include "dslib/gfx/Manager.h"

namespace dslib {

class SpriteVramManager : public Manager {
public:
    SpriteVramManager() = default;
    ~SpriteVramManager() override = default;
    SpriteVramManager(const SpriteVramManager&) = delete;
    SpriteVramManager& operator=(const SpriteVramManager&) = delete;

    void init(bool, bool) { m_enabled = true; }
    void deinit()
    {
        clear();
        m_enabled = false;
    }
    void clear() {}
};

// A region of sprite character memory; data added is laid out at aligned offsets.
class SpriteVramBank {
public:
    void init(uint32_t alignment, uint32_t base, uint32_t size);
    // The first character index of the data (its offset >> shift). Data that would pass the bank's
    // recorded size is not transferred and gives the index where it would have gone; used stays put.
    uint32_t add(const void* data, uint32_t length);

    uint32_t m_base = 0;
    uint16_t m_size = 0;
    uint8_t m_alignment = 0;
    uint8_t m_shift = 0;
    uint32_t m_used = 0;
};

}  // namespace dslib
