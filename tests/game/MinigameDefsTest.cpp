// The minigame level tables the save game's level changes rest on.
#include <gtest/gtest.h>

#include "game/minigame/MinigameDefs.h"

namespace {

// Each row gives a game type and level, followed by the expected sub-level count, questions before
// an evaluation, and correct answers needed to level up or to stay. Type 0 at level 1, for
// example, has 5 sub-levels, is evaluated after 20 questions, and needs 16 correct to rise or 11
// to stay.
TEST(MinigameDefs, LevelTablesAnswerForCurricularGamesOnly)
{
    struct Case {
        unsigned type;
        unsigned level;
        unsigned subLevels;
        unsigned beforeEval;
        unsigned toLevel;
        unsigned toRemain;
    };
    // Rows for non-curricular types (3, 4, none) and for levels outside 1 to 3 expect this
    // all-ones value as the sub-level count and 0 for every other count.
    const unsigned none = 0xFFFFFFFFu;
    const Case cases[] = {
        {0, 1, 5, 20, 16, 11}, {0, 2, 10, 10, 8, 6}, {0, 3, 6, 10, 8, 6},  //
        {1, 1, 4, 6, 5, 3},    {1, 2, 4, 6, 5, 3},   {1, 3, 3, 8, 7, 4},   //
        {2, 1, 3, 6, 5, 3},    {2, 2, 3, 6, 5, 3},   {2, 3, 3, 6, 5, 3},   //
        {3, 1, none, 0, 0, 0}, {0, 0, none, 0, 0, 0}, {1, 4, none, 0, 0, 0}, {4, 1, none, 0, 0, 0},
        {none, 1, none, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.level));
        // Curricular means exactly types 0 to 2; the all-ones type compares above 2, so it is not
        // curricular either.
        EXPECT_EQ(game::isCurricularGame(c.type), c.type <= 2);
        EXPECT_EQ(game::getSubLevelMax(c.type, c.level), c.subLevels);
        EXPECT_EQ(game::getNumQuestionsToAnswerBeforeEval(c.type, c.level), c.beforeEval);
        EXPECT_EQ(game::getNumCorrectAnswersToLevel(c.type, c.level), c.toLevel);
        EXPECT_EQ(game::getNumCorrectAnswersToRemainAtLvl(c.type, c.level), c.toRemain);
    }
}

TEST(MinigameDefs, CurricularIconPathsAndSoundFiles)
{
    // Only the bowdazzler icon type adds its own folder; type 7 falls back to the plain path, as
    // the plain type does.
    EXPECT_EQ(game::getCurricularIconRsrcPath("cat", game::CURRICULAR_ICON_BOWDAZZLER),
              "minigames/shared/icons/bowdazzler/cat");
    EXPECT_EQ(game::getCurricularIconRsrcPath("cat", game::CURRICULAR_ICON_PLAIN), "minigames/shared/icons/cat");
    EXPECT_EQ(game::getCurricularIconRsrcPath("cat", static_cast<game::CurricularIconType>(7)),
              "minigames/shared/icons/cat");
    // The large icon always sits in the bowdazzler folder, with the name prefixed by large_.
    EXPECT_EQ(game::getLargeCurricularIconRsrcPath("cat"), "minigames/shared/icons/bowdazzler/large_cat");
    EXPECT_EQ(game::getCurricularIconAudioFile("cat", game::CURRICULAR_AUDIO_WITH_EXTENSION), "CI_cat.ogg");
    EXPECT_EQ(game::getCurricularIconAudioFile("cat", game::CURRICULAR_AUDIO_NO_EXTENSION), "CI_cat");
    // Only the request for an extension appends .ogg; any other request value, 2 included, returns
    // the bare name.
    EXPECT_EQ(game::getCurricularIconAudioFile("cat", static_cast<game::CurricularAudioFileRequest>(2)), "CI_cat");
}

}  // namespace
