/*
 * Names of the three party themes, looked up by Theme; any other value gives an empty name.
 */
#include "game/data/ClickableDefs.h"

namespace game {

const char* const ClickableDefs::THEME_NAMES[THEME_COUNT] = {
    "Princess",
    "Flower",
    "Disco",
};

std::string ClickableDefs::getThemeName(Theme theme)
{
    return theme < THEME_COUNT ? THEME_NAMES[theme] : std::string();
}

}  // namespace game
