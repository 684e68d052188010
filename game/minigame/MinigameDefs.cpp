/*
 * Defines shared names and sound names, and per-type, per-level tables of sublevel counts and
 * answer thresholds with bounded lookups. It also builds the resource paths and audio file names
 * of curricular icons.
 */
#include "game/minigame/MinigameDefs.h"

namespace game {

const char* const CHARACTER_OBJ_NAMES[3] = {"Narrator_Not_Valid", "Pelline", "Orlet"};
const char* const PELLINE_OBJECT_NAME = "Pelline";
const char* const CORRECT_ANSWER_SFX = "MG_GENERIC_SFX_CA";
const char* const WRONG_ANSWER_SFX = "MG_GENERIC_SFX_WA";
const char* const STYLUS_OBJECT_NAME = "stylus";
const char* const CURRICULAR_ICON_RESOURCENAME_PREFIX = "minigames/shared/icons/";
const char* const CURRICULAR_ICON_AUDIO_FILE_PREFIX = "CI_";
const char* const SFX_FILE_EXT = ".ogg";

namespace {

const char* const kBowdazzlerIconFolder = "bowdazzler/";
const char* const kLargeIconPrefix = "large_";

// [curricular game type][level - 1]
const uint32_t s_MG_NUM_SUBLEVELS[3][3] = {{5, 10, 6}, {4, 4, 3}, {3, 3, 3}};
const uint32_t s_NUM_ANSWERS_BEFORE_EVAL[3][3] = {{20, 10, 10}, {6, 6, 8}, {6, 6, 6}};
const uint32_t s_NUM_CORRECT_ANSWERS_REQUIRED_TO_LEVEL[3][3] = {{16, 8, 8}, {5, 5, 7}, {5, 5, 5}};
const uint32_t s_NUM_CORRECT_ANSWERS_REQUIRED_TO_REMAIN_AT_LVL[3][3] = {{11, 6, 6}, {3, 3, 4}, {3, 3, 3}};

bool inTables(unsigned type, unsigned level)
{
    // Levels run from 1 to 3, and the type must pass the curricular check.
    return isCurricularGame(type) && level >= 1 && level <= 3;
}

unsigned tableEntry(const uint32_t (&table)[3][3], unsigned type, unsigned level)
{
    // Out-of-range input gives 0. Example: type 0 at level 2 reads row 0, column 1.
    return inTables(type, level) ? table[type][level - 1] : 0;
}

}  // namespace

bool isCurricularGame(unsigned type)
{
    // Every type value up to and including DRESS_UP counts as curricular.
    return type <= MinigamesEnum::DRESS_UP;
}

unsigned getSubLevelMax(unsigned type, unsigned level)
{
    // Unlike the other lookups, an out-of-range type or level, such as level 4, gives the largest
    // unsigned value instead of 0.
    return inTables(type, level) ? s_MG_NUM_SUBLEVELS[type][level - 1] : 0xFFFFFFFFu;
}

unsigned getNumQuestionsToAnswerBeforeEval(unsigned type, unsigned level)
{
    return tableEntry(s_NUM_ANSWERS_BEFORE_EVAL, type, level);
}

unsigned getNumCorrectAnswersToLevel(unsigned type, unsigned level)
{
    return tableEntry(s_NUM_CORRECT_ANSWERS_REQUIRED_TO_LEVEL, type, level);
}

unsigned getNumCorrectAnswersToRemainAtLvl(unsigned type, unsigned level)
{
    return tableEntry(s_NUM_CORRECT_ANSWERS_REQUIRED_TO_REMAIN_AT_LVL, type, level);
}

std::string getCurricularIconRsrcPath(std::string const& word, CurricularIconType type)
{
    std::string path = CURRICULAR_ICON_RESOURCENAME_PREFIX;
    // Example: "cat" gives "minigames/shared/icons/cat", or
    // "minigames/shared/icons/bowdazzler/cat" for the bowdazzler type.
    if (type == CURRICULAR_ICON_BOWDAZZLER) {
        path += kBowdazzlerIconFolder;
    }
    return path + word;
}

std::string getLargeCurricularIconRsrcPath(std::string const& word)
{
    // Example: "cat" gives "minigames/shared/icons/bowdazzler/large_cat".
    return std::string(CURRICULAR_ICON_RESOURCENAME_PREFIX) + kBowdazzlerIconFolder + kLargeIconPrefix + word;
}

std::string getCurricularIconAudioFile(std::string const& word, CurricularAudioFileRequest request)
{
    // Example: "cat" gives "CI_cat", and "CI_cat.ogg" when the extension is requested.
    std::string file = CURRICULAR_ICON_AUDIO_FILE_PREFIX + word;
    if (request == CURRICULAR_AUDIO_WITH_EXTENSION) {
        file += SFX_FILE_EXT;
    }
    return file;
}

}  // namespace game
