// The bow designer's names and resource paths, and the record of one decoration on a bow.
#pragma once

#include <cstdint>
#include <string>

#include "game/data/CustomerDefs.h"

namespace game::BowDesignerDefs {

// One decoration position of a bow; the bow record in the save slot keeps twenty.
struct DecoSlot {
    static constexpr uint32_t kEmpty = 7;

    int32_t x;       // whole pixels from the bow's centre
    int32_t y;
    uint32_t deco;   // decoration kind 0..6; 7: empty slot
    uint32_t order;  // placement order; drawn at priority order + 5
};

constexpr unsigned kRibbonTypeCount = 24;

// Gems; 7 is the empty slot.
enum DecoTypeId : uint32_t { DECO_TYPE_COUNT = 7 };
// 4 is none.
enum GlitterTypeId : uint32_t { GLITTER_TYPE_COUNT = 4 };
// 1 is the small size shown on characters; any other value the full size.
enum BowSize : uint32_t { BOW_SIZE_FULL = 0, BOW_SIZE_SMALL = 1 };

// Ribbon resource suffixes by ribbon type 0..23; 24 is no ribbon chosen.
extern const char* const g_RibbonTypeNames[kRibbonTypeCount];
// The menu names of the gem and glitter buttons, by gem and glitter kind.
extern const char* const g_DecoTypeNames[DECO_TYPE_COUNT];
extern const char* const g_GlitterTypeNames[GLITTER_TYPE_COUNT];

// The suffix of a ribbon; an id of 24 or more (no choice made, as on the back and debug paths) reads
// as ribbon 0 rather than past the table.
const char* getRibbonTypeName(uint32_t ribbon);

// Each path builder answers an empty string for an id out of range.
std::string getSpoolInstancePath(uint32_t ribbon);
std::string getGlitterInstancePath(GlitterTypeId id, BowSize size);
std::string getDecoInstancePath(DecoTypeId id, BowSize size);
// The finished bow of that ribbon as worn in the party room; customers 0..3.
std::string getPartyBowInstancePath(uint32_t ribbon, CustomerDefs::CustomerId customer);

}  // namespace game::BowDesignerDefs
