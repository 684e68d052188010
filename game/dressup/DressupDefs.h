// The dress-up game's shared names: colours, body parts, request qualifiers, the sound and sprite names
// its pages and the assistant's outfit pieces are found by, and the binary tables it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/minigame/MinigameDefs.h"

namespace game::odgdefs {

enum ItemCategory : int32_t { ITEM_CAT_HEAD = 0, ITEM_CAT_TORSO = 1, ITEM_CAT_FEET = 2, ITEM_CAT_COUNT = 3 };
// COLOR_NONE fills an empty requirement slot.
enum ColorId : int32_t { COLOR_BLUE = 0, COLOR_GREEN, COLOR_PINK, COLOR_PURPLE, COLOR_YELLOW, COLOR_COUNT, COLOR_NONE = 5 };

// How a requested colour counts over the three worn items.
enum ColorQualifier : int32_t {
    QUALIFIER_ALL = 0,
    QUALIFIER_AT_LEAST_ONE = 1,
    QUALIFIER_NONE_OF = 2,
    QUALIFIER_NO_REQUIREMENT = 3,
    QUALIFIER_EXTRA_COLOR = 4,
};

struct ColorRequirement {
    ColorQualifier qualifier = QUALIFIER_NO_REQUIREMENT;
    ColorId color = COLOR_NONE;
};

inline constexpr const char* CLOTHING_OBJ_NAME_PREFIX = "clothing";
inline constexpr const char* ITEM_PATH_PREFIX = "/minigames/DressingRoom/";
inline constexpr const char* ITEM_CAT_PREFIX[ITEM_CAT_COUNT] = {"head", "torso", "feet"};
inline constexpr const char* COLOR_OUTFIT_TAGS[COLOR_COUNT] = {"blue_", "green_", "pink_", "purple_", "yellow_"};
inline constexpr const char* SPECIAL_OUTFIT_TAG = "special_";
inline constexpr const char* SFX_SLIDE_ROW_LEFT = "MG_OD_SFX_SLIDECLOTHING_LEFT.ogg";
inline constexpr const char* SFX_SLIDE_ROW_RIGHT = "MG_OD_SFX_SLIDECLOTHING.ogg";
inline constexpr const char* CONFIRM_BUTTON_AUDIO_PROMPT = "MG_OD_NA_PROMPT1";
inline constexpr const char* SFX_FILE_EXT = ".ogg";
inline constexpr const char* PRIMARY_REQUEST_PORTION_SOUND_FILES[3] = {"MG_OD_NA_QUEST1", "MG_OD_NA_QUEST3",
                                                                       "MG_OD_NA_QUEST8"};
inline constexpr const char* SUB_REQUEST_PORTION_SOUND_FILES[3] = {"MG_OD_NA_QUEST2", "MG_OD_NA_QUEST4",
                                                                   "MG_OD_NA_QUEST10"};
inline constexpr const char* COLOR_STRINGS[COLOR_COUNT] = {"COLOR_BLUE", "COLOR_GREEN", "COLOR_PINK", "COLOR_PURPLE",
                                                           "COLOR_YELLOW"};

// The question id reported with each answer, by level and sub-level (searched with game type 2).
inline constexpr unsigned LOGGING_QUESTION_ID_COUNT = 9;
inline constexpr MGLoggingData s_LOGGING_QUESTION_IDS[LOGGING_QUESTION_ID_COUNT] = {
    {1, 1, 33}, {1, 2, 34}, {1, 3, 35}, {2, 1, 36}, {2, 2, 37}, {2, 3, 38}, {3, 1, 39}, {3, 2, 40}, {3, 3, 41},
};

inline constexpr const char* ODG_LEVEL_INFO_FILE = "/csv/OrletConfigData.dat";

// First number of the range generateRandomNumbers draws from.
using GenBaseId = unsigned;

// Overwrites the first min(count, out.size()) entries of out with distinct numbers from
// base .. base + count - 1, chosen uniformly, in increasing order; an empty out gets three entries first.
void generateRandomNumbers(unsigned count, GenBaseId base, std::vector<unsigned>& out);

// Copies the rows of a binary table (a u32 row count, then fixed-size rows) out of its resource, which
// is let go again before returning. False, with nothing copied, for a missing table or one shorter than
// its count promises.
bool readTableRows(const char* path, uint32_t rowSize, std::vector<uint8_t>& rows, uint32_t& count);

}  // namespace game::odgdefs
