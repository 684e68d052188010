// The emulated sprite video-memory manager.
#pragma once

#include "dslib/gfx/Manager.h"

#include <cstdint>

namespace dslib {

// Least form: init and deinit of the screens manager.
class SpriteVramManager : public Manager {
public:
    SpriteVramManager() = default;
    ~SpriteVramManager() override = default;
    SpriteVramManager(const SpriteVramManager&) = delete;
    SpriteVramManager& operator=(const SpriteVramManager&) = delete;

    void init(bool, bool) { m_enabled = true; }
    void deinit() { m_enabled = false; }
};

}  // namespace dslib
