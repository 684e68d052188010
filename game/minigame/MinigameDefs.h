// What the minigames share with the rest of the game: the game types, the answer values, the level
// tables that decide evaluations, sub-levels, promotions and demotions, the curricular icon paths and
// a few shared names.
#pragma once

#include <cstdint>
#include <string>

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

// Only the first try at a question feeds streaks and level evaluation; later tries are reported only.
enum AnswerCategory : uint32_t {
    ANSWER_FIRST_TRY = 0,
    ANSWER_LATER_TRY = 1,
};

enum CurricularIconType : uint32_t {
    CURRICULAR_ICON_BOWDAZZLER = 0,
    CURRICULAR_ICON_PLAIN = 1,
};

enum CurricularAudioFileRequest : uint32_t {
    CURRICULAR_AUDIO_NO_EXTENSION = 0,
    CURRICULAR_AUDIO_WITH_EXTENSION = 1,
};

struct QuestionResponse {
    uint32_t questionId;
    AnswerId answer;
};

// One row of a curricular game's question table: the question id reported for a level and sub-level.
struct MGLoggingData {
    uint32_t level;
    uint32_t subLevel;
    uint32_t questionId;
};

// Menu object names by speaker number; entry 0 is never looked up.
extern const char* const CHARACTER_OBJ_NAMES[3];
extern const char* const PELLINE_OBJECT_NAME;
extern const char* const CORRECT_ANSWER_SFX;
extern const char* const WRONG_ANSWER_SFX;
extern const char* const STYLUS_OBJECT_NAME;
extern const char* const CURRICULAR_ICON_RESOURCENAME_PREFIX;
extern const char* const CURRICULAR_ICON_AUDIO_FILE_PREFIX;
extern const char* const SFX_FILE_EXT;

// Ribbon roundup, butterfly bows and dress-up teach; the bow designer does not.
bool isCurricularGame(unsigned type);
// Sub-levels of a level 1..3 of a curricular game; all bits set for anything else.
unsigned getSubLevelMax(unsigned type, unsigned level);
// First-attempt answers between two evaluations, correct answers that promote, and correct answers
// that keep the level; 0 for anything but a curricular game's level 1..3.
unsigned getNumQuestionsToAnswerBeforeEval(unsigned type, unsigned level);
unsigned getNumCorrectAnswersToLevel(unsigned type, unsigned level);
unsigned getNumCorrectAnswersToRemainAtLvl(unsigned type, unsigned level);

std::string getCurricularIconRsrcPath(std::string const& word, CurricularIconType type);
std::string getLargeCurricularIconRsrcPath(std::string const& word);
std::string getCurricularIconAudioFile(std::string const& word, CurricularAudioFileRequest request);

}  // namespace game
