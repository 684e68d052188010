// The emulated sprite palettes: only the enabled flag is left on this platform.
#pragma once

#include <cstdint>

#include "dslib/gfx/Manager.h"

namespace dslib {

class OamPaletteManager : public Manager {
public:
    OamPaletteManager() = default;
    ~OamPaletteManager() override = default;
    OamPaletteManager(const OamPaletteManager&) = delete;
    OamPaletteManager& operator=(const OamPaletteManager&) = delete;

    void init(bool, bool) { m_enabled = true; }
    void deinit() { m_enabled = false; }
    void clear() {}
};

class PaletteBank {
public:
    void init(uint32_t, uint32_t) {}
    uint32_t getAddress(uint32_t) const { return 0; }
    uint32_t addPalette(const void*) { return 0; }
};

}  // namespace dslib
