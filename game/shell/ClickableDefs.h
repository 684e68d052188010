// The party themes of the clickable decorations.
#pragma once

#include <cstdint>

namespace game {

struct ClickableDefs {
    enum Theme : uint32_t {
        THEME_PRINCESS = 0,
        THEME_FLOWER = 1,
        THEME_DISCO = 2,
        THEME_NONE = 3,
    };
};

}  // namespace game
