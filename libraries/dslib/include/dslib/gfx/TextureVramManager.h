// The GL texture cache.
#pragma once

#include "dslib/gfx/Manager.h"

#include <cstdint>

namespace dslib {

// Least form: init and deinit of the screens manager; the GL texture cache is missing.
class TextureVramManager : public Manager {
public:
    TextureVramManager() = default;
    ~TextureVramManager() override = default;
    TextureVramManager(const TextureVramManager&) = delete;
    TextureVramManager& operator=(const TextureVramManager&) = delete;

    // The banks given are kept for inspection; the emulated video memory does nothing here.
    void init(uint32_t banks) { m_banks = banks; m_enabled = true; }
    void deinit() { m_enabled = false; }

    uint32_t m_banks = 0;
};

}  // namespace dslib
