// The background (tile-map screen layers).
#pragma once

#include "dslib/gfx/Manager.h"

#include <cstdint>

namespace dslib {

// Least form: the enabled switch, an empty frame update and an empty hardware update; the tile-map
// layers are missing.
class Background : public Manager {
public:
    Background() = default;
    ~Background() override = default;
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // The screens manager enables it in init and draws through updateHW while it is enabled.
    void enable() { m_enabled = true; }
    void deinit() { m_enabled = false; }
    void updateHW() {}
    // The game loop's per-frame step while enabled.
    void update() {}
};

}  // namespace dslib
