// The bow designer's names and resource paths, and the record of one decoration on a bow.
#pragma once

#include <cstdint>

namespace game::BowDesignerDefs {

// One decoration position of a bow; the bow record in the save slot keeps twenty.
struct DecoSlot {
    static constexpr uint32_t kEmpty = 7;

    int32_t x;       // whole pixels from the bow's centre
    int32_t y;
    uint32_t deco;   // decoration kind 0..6; 7: empty slot
    uint32_t order;  // placement order; drawn at priority order + 5
};

}  // namespace game::BowDesignerDefs
