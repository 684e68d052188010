// The emulated texture-palette memory; never enabled on this platform.
#pragma once

#include <cstdint>

#include "dslib/gfx/VramManager.h"

namespace dslib {

class TexturePlttVramManager : public VramManager {
public:
    TexturePlttVramManager() = default;
    ~TexturePlttVramManager() override = default;

    // The emulated banks do nothing here; the argument is kept for inspection.
    void init(uint32_t banks) { m_banks = banks; }
    void scheduleUploads() {}
    void deinit()
    {
        if (m_enabled) VramManager::deinit();
    }

    uint32_t m_banks = 0;
};

}  // namespace dslib
