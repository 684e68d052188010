// The dress-up game's names that find the assistant's outfit pieces among the title's sprites.
#pragma once

#include <cstdint>

namespace game::odgdefs {

enum ItemCategory : int32_t { ITEM_CAT_HEAD = 0, ITEM_CAT_TORSO = 1, ITEM_CAT_FEET = 2, ITEM_CAT_COUNT = 3 };
enum ColorId : int32_t { COLOR_BLUE = 0, COLOR_GREEN, COLOR_PINK, COLOR_PURPLE, COLOR_YELLOW, COLOR_COUNT };

inline constexpr const char* ITEM_PATH_PREFIX = "/minigames/DressingRoom/";
inline constexpr const char* ITEM_CAT_PREFIX[ITEM_CAT_COUNT] = {"head", "torso", "feet"};
inline constexpr const char* COLOR_OUTFIT_TAGS[COLOR_COUNT] = {"blue_", "green_", "pink_", "purple_", "yellow_"};
inline constexpr const char* SPECIAL_OUTFIT_TAG = "special_";

}  // namespace game::odgdefs
