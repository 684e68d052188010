// What the minigames share with the rest of the game: the game types, the answer values and the
// level tables that decide sub-levels, promotions and demotions.
#pragma once

#include <cstdint>

namespace game {

namespace MinigamesEnum {
enum GameType : uint32_t {
    RIBBON_ROUNDUP = 0,
    BUTTERFLY_BOWS = 1,
    DRESS_UP = 2,
    BOW_DESIGNER = 3,
    GAME_TYPE_NONE = 4,
};
}  // namespace MinigamesEnum

// 1 is a correct answer; any other value counts as wrong.
enum AnswerId : uint32_t {
    ANSWER_WRONG = 0,
    ANSWER_CORRECT = 1,
};

struct QuestionResponse {
    uint32_t questionId;
    AnswerId answer;
};

// Ribbon roundup, butterfly bows and dress-up teach; the bow designer does not.
bool isCurricularGame(unsigned type);
// Sub-levels of a level 1..3 of a curricular game; all bits set for anything else.
unsigned getSubLevelMax(unsigned type, unsigned level);
// Correct answers that promote, and that keep the level; 0 for anything but a curricular game's
// level 1..3.
unsigned getNumCorrectAnswersToLevel(unsigned type, unsigned level);
unsigned getNumCorrectAnswersToRemainAtLvl(unsigned type, unsigned level);

}  // namespace game
