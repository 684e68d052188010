// The party room's interactable objects and their two variants.
#pragma once

#include <cstdint>

namespace game {

struct InteractableDefs {
    // The party room's eight objects are types 5..12.
    enum Type : uint32_t {
        TYPE_FIRST_PARTY = 5,
        TYPE_LAST_PARTY = 12,
    };
    enum Variant : uint32_t {
        VARIANT_A = 0,
        VARIANT_B = 1,
        VARIANT_NONE = 2,
    };
};

}  // namespace game
