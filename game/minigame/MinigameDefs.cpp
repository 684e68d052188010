#include "game/minigame/MinigameDefs.h"

namespace game {

namespace {

// [curricular game type][level - 1]
const uint32_t s_MG_NUM_SUBLEVELS[3][3] = {{5, 10, 6}, {4, 4, 3}, {3, 3, 3}};
const uint32_t s_NUM_CORRECT_ANSWERS_REQUIRED_TO_LEVEL[3][3] = {{16, 8, 8}, {5, 5, 7}, {5, 5, 5}};
const uint32_t s_NUM_CORRECT_ANSWERS_REQUIRED_TO_REMAIN_AT_LVL[3][3] = {{11, 6, 6}, {3, 3, 4}, {3, 3, 3}};

bool inTables(unsigned type, unsigned level)
{
    return isCurricularGame(type) && level >= 1 && level <= 3;
}

}  // namespace

bool isCurricularGame(unsigned type)
{
    return type <= MinigamesEnum::DRESS_UP;
}

unsigned getSubLevelMax(unsigned type, unsigned level)
{
    return inTables(type, level) ? s_MG_NUM_SUBLEVELS[type][level - 1] : 0xFFFFFFFFu;
}

unsigned getNumCorrectAnswersToLevel(unsigned type, unsigned level)
{
    return inTables(type, level) ? s_NUM_CORRECT_ANSWERS_REQUIRED_TO_LEVEL[type][level - 1] : 0;
}

unsigned getNumCorrectAnswersToRemainAtLvl(unsigned type, unsigned level)
{
    return inTables(type, level) ? s_NUM_CORRECT_ANSWERS_REQUIRED_TO_REMAIN_AT_LVL[type][level - 1] : 0;
}

}  // namespace game
