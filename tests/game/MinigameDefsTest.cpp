// The minigame level tables the save game's level changes rest on.
#include <gtest/gtest.h>

#include "game/minigame/MinigameDefs.h"

namespace {

TEST(MinigameDefs, LevelTablesAnswerForCurricularGamesOnly)
{
    struct Case {
        unsigned type;
        unsigned level;
        unsigned subLevels;
        unsigned toLevel;
        unsigned toRemain;
    };
    const unsigned none = 0xFFFFFFFFu;
    const Case cases[] = {
        {0, 1, 5, 16, 11}, {0, 2, 10, 8, 6}, {0, 3, 6, 8, 6},  //
        {1, 1, 4, 5, 3},   {1, 2, 4, 5, 3},  {1, 3, 3, 7, 4},  //
        {2, 1, 3, 5, 3},   {2, 2, 3, 5, 3},  {2, 3, 3, 5, 3},  //
        {3, 1, none, 0, 0}, {0, 0, none, 0, 0}, {1, 4, none, 0, 0}, {4, 1, none, 0, 0}, {none, 1, none, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.level));
        EXPECT_EQ(game::isCurricularGame(c.type), c.type <= 2);
        EXPECT_EQ(game::getSubLevelMax(c.type, c.level), c.subLevels);
        EXPECT_EQ(game::getNumCorrectAnswersToLevel(c.type, c.level), c.toLevel);
        EXPECT_EQ(game::getNumCorrectAnswersToRemainAtLvl(c.type, c.level), c.toRemain);
    }
}

}  // namespace
