// The party themes of the clickable decorations.
#pragma once

#include <string>

namespace game {

class ClickableDefs {
public:
    ClickableDefs() = delete;

    // The save slot stores a theme in one byte; 3 there means no theme chosen yet.
    enum Theme : unsigned {
        THEME_PRINCESS = 0,
        THEME_FLOWER = 1,
        THEME_DISCO = 2,
        THEME_COUNT = 3,
        THEME_NONE = THEME_COUNT,
    };

    static const char* const THEME_NAMES[THEME_COUNT];

    // The theme's name for themes 0 to 2, else empty.
    static std::string getThemeName(Theme theme);
};

}  // namespace game
