// The emulated texture-palette video-memory manager.
#pragma once

#include "dslib/gfx/Manager.h"

#include <cstdint>

namespace dslib {

// Least form: init and deinit of the screens manager.
class TexturePlttVramManager : public Manager {
public:
    TexturePlttVramManager() = default;
    ~TexturePlttVramManager() override = default;
    TexturePlttVramManager(const TexturePlttVramManager&) = delete;
    TexturePlttVramManager& operator=(const TexturePlttVramManager&) = delete;

    void init(uint32_t banks) { m_banks = banks; m_enabled = true; }
    void deinit() { m_enabled = false; }

    uint32_t m_banks = 0;
};

}  // namespace dslib
