// The sprite palette manager.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class OamPaletteManager {
public:
    OamPaletteManager() = default;
    ~OamPaletteManager() = default;
    OamPaletteManager(const OamPaletteManager&) = delete;
    OamPaletteManager& operator=(const OamPaletteManager&) = delete;
};

}  // namespace dslib
