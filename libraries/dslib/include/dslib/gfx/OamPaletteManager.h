// The sprite palette manager.
#pragma once

#include "dslib/gfx/Manager.h"

#include <cstdint>

namespace dslib {

// Least form: init and deinit of the screens manager.
class OamPaletteManager : public Manager {
public:
    OamPaletteManager() = default;
    ~OamPaletteManager() override = default;
    OamPaletteManager(const OamPaletteManager&) = delete;
    OamPaletteManager& operator=(const OamPaletteManager&) = delete;

    void init(bool, bool) { m_enabled = true; }
    void deinit() { m_enabled = false; }
};

}  // namespace dslib
