// The sprite-table manager.
#pragma once

#include "dslib/gfx/Manager.h"

#include <cstdint>

namespace dslib {

// Least form: the tables' switches that the screens manager uses; the sprite table is missing.
class OamManager : public Manager {
public:
    OamManager() = default;
    ~OamManager() override = default;
    OamManager(const OamManager&) = delete;
    OamManager& operator=(const OamManager&) = delete;

    // The screens manager switches the two sprite tables with the screen configuration.
    void initMain() { m_mainEnabled = true; m_enabled = true; }
    void initSub() { m_subEnabled = true; m_enabled = true; }
    void deinitMain() { m_mainEnabled = false; m_enabled = m_subEnabled; }
    void deinitSub() { m_subEnabled = false; m_enabled = m_mainEnabled; }

    bool m_mainEnabled = false;
    bool m_subEnabled = false;
};

}  // namespace dslib
