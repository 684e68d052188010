// The game's save record over the engine's persistence.
#pragma once

#include <string>

#include "dslib/save/Persistence.h"

namespace save {

// Least form: the manager with the game's header values; the slot record is not registered yet.
class Save : public dslib::Persistence {
public:
    Save() : dslib::Persistence(256, 1) {}
    ~Save() override = default;

    void initializeDefaultsOfClearedSlots() override {}
    unsigned getBackupVersion() const override { return 36; }
    // The letters "PELN" as a little-endian word.
    unsigned getMagicNumber() const override { return 'P' | ('E' << 8) | ('L' << 16) | (unsigned('N') << 24); }
    std::string getLoadingSpriteLocation() const override { return "ui/loading"; }
};

}  // namespace save
