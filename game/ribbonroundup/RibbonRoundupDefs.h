// What the ribbon roundup's pages share: the kinds a ribbon can show (a colour, a colour with a
// pattern, or a letter), the names of their art, the menu objects the board counts on, and the
// question ids reported to the platform for each level and sub-level.
#pragma once

#include <cstdint>
#include <string>

#include "game/minigame/MinigameDefs.h"

namespace game {
namespace rrgdefs {

enum Color : uint32_t {
    COLOR_PINK = 0,
    COLOR_BLUE = 1,
    COLOR_GREEN = 2,
    COLOR_YELLOW = 3,
    COLOR_PURPLE = 4,
    COLOR_NONE = 5,
};

enum Pattern : uint32_t {
    PATTERN_DOTS = 0,
    PATTERN_STRIPES = 1,
    PATTERN_CROSS = 2,
    PATTERN_NONE = 3,
};

enum LetterCase : uint32_t {
    LETTER_UPPER = 0,
    LETTER_LOWER = 1,
    LETTER_BOTH = 2,
};

constexpr unsigned kNumColors = 5;
constexpr unsigned kNumPatterns = 3;

// The kind a ribbon shows. A letter is stored in lower case; the flag picks the art it is shown in.
struct RibbonType {
    Color color = COLOR_NONE;
    Pattern pattern = PATTERN_NONE;
    char letter = 0;
    bool lowerCase = false;

    // The case is not compared: an upper-case and a lower-case A are a pair.
    bool matches(RibbonType const& other) const
    {
        return color == other.color && pattern == other.pattern && letter == other.letter;
    }
    bool hasColorOrPattern() const { return color < kNumColors || pattern < kNumPatterns; }
    bool isLetter() const { return letter >= 'a' && letter <= 'z'; }
};

// Art names by colour and by pattern.
extern const char* const COLOR_NAMES[kNumColors];
extern const char* const PATTERN_NAMES[kNumPatterns];
// Five inclusive letter ranges, a first and a last letter each: a-e, f-j, k-o, p-t, u-z.
extern const char RIBBON_LETTER_RANGES[11];

extern const char* const LOWER_LETTER_RESOURCENAME_PREFIX;
extern const char* const UPPER_LETTER_RESOURCENAME_PREFIX;
extern const char* const RIBBON_ICON_RESOURCENAME_PREFIX;
extern const char* const COUNTER_LABEL_NAME;
extern const char* const COUNTER_OBJ_NAME;
extern const char* const FLYING_BOW_RSRC;

// The sprite that shows the kind; empty for the "none" kind.
std::string getRibbonArtName(RibbonType const& kind);

// One row per level and sub-level: level 1 has ids 1-5, level 2 ids 6-15, level 3 ids 16-21.
constexpr unsigned kNumLoggingQuestionIds = 21;
extern const MGLoggingData s_LOGGING_QUESTION_IDS[kNumLoggingQuestionIds];

}  // namespace rrgdefs
}  // namespace game
