// The dress-up game's level record: the colour request of the player's level, shared by the hub and
// its pages, and the level table row it is built from.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/Ref.h"
#include "game/dressup/DressupDefs.h"

namespace game {

// One row of the level table, as stored (12 bytes, the last three padding).
struct OrletConfigData {
    uint16_t level = 0;
    uint16_t subLevel = 0;
    uint16_t colorCount = 0;
    uint8_t qualifier1 = 0;
    uint8_t qualifier2 = 3;
    uint8_t qualifier3 = 3;

    static constexpr uint32_t kRowSize = 12;
    static OrletConfigData fromBytes(const uint8_t* row);
};

namespace odgdefs {

class ODGLevelInfo {
public:
    explicit ODGLevelInfo(const OrletConfigData* row);
    ODGLevelInfo(std::vector<ColorRequirement>& requirements, unsigned colorCount, unsigned level,
                 unsigned subLevel);

    // Draws new colours for the same qualifiers; a record built without qualifiers is left as it is.
    void refreshColors();
    void setUpReqListWithColors(std::vector<unsigned>& colors);

    // How many colours a request of reqCount requirements asks the save's sampler for.
    static unsigned colorsToRequest(unsigned reqCount, unsigned colorCount);

    uint16_t level = 0;
    uint16_t subLevel = 0;
    uint16_t colorCount = 0;
    std::vector<ColorQualifier> qualifiers;
    std::vector<ColorRequirement> requirements;

private:
    void drawColors(unsigned reqCount);
};

// The record of the level table row for the player's level and sub-level, each capped at the last
// row's; empty when the table is missing, damaged or has no rows.
dslib::Ref<ODGLevelInfo> loadLevelInfo(unsigned level, unsigned subLevel);

}  // namespace odgdefs
}  // namespace game
