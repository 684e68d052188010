/*
 * Holds the tables the header declares and builds a ribbon kind's sprite name. A colour-or-pattern
 * kind joins the icon prefix with its colour and pattern names, a letter kind joins the prefix for
 * its case with the letter, and any other kind gets an empty name.
 */
#include "game/ribbonroundup/RibbonRoundupDefs.h"

namespace game {
namespace rrgdefs {

const char* const COLOR_NAMES[kNumColors] = {"pink", "blue", "green", "yellow", "purple"};
const char* const PATTERN_NAMES[kNumPatterns] = {"Dots", "Stripes", "Cross"};
const char RIBBON_LETTER_RANGES[11] = "aefjkoptuz";

const char* const LOWER_LETTER_RESOURCENAME_PREFIX = "minigames/RibbonRoundup/letters/lower_";
const char* const UPPER_LETTER_RESOURCENAME_PREFIX = "minigames/RibbonRoundup/letters/upper_";
const char* const RIBBON_ICON_RESOURCENAME_PREFIX = "minigames/RibbonRoundup/colors/";
const char* const COUNTER_LABEL_NAME = "counter";
const char* const COUNTER_OBJ_NAME = "RibbonCounter";
const char* const FLYING_BOW_RSRC = "/minigames/RibbonRoundUp/flourishBow";

// Rows run by level, then by sub-level, and their last values count from 1 to 21 in table order.
const MGLoggingData s_LOGGING_QUESTION_IDS[kNumLoggingQuestionIds] = {
    {1, 1, 1},  {1, 2, 2},  {1, 3, 3},  {1, 4, 4},  {1, 5, 5},
    {2, 1, 6},  {2, 2, 7},  {2, 3, 8},  {2, 4, 9},  {2, 5, 10}, {2, 6, 11}, {2, 7, 12}, {2, 8, 13}, {2, 9, 14}, {2, 10, 15},
    {3, 1, 16}, {3, 2, 17}, {3, 3, 18}, {3, 4, 19}, {3, 5, 20}, {3, 6, 21},
};

std::string getRibbonArtName(RibbonType const& kind)
{
    // Tested before the letter, so a kind with both a colour and a letter shows its colour art.
    // Green with stripes gives "minigames/RibbonRoundup/colors/greenStripes".
    if (kind.hasColorOrPattern()) {
        std::string name = RIBBON_ICON_RESOURCENAME_PREFIX;
        // The sets never give a pattern without a colour; such a kind names its pattern alone.
        if (kind.color < kNumColors) {
            name += COLOR_NAMES[kind.color];
        }
        if (kind.pattern < kNumPatterns) {
            name += PATTERN_NAMES[kind.pattern];
        }
        return name;
    }
    if (kind.isLetter()) {
        // A lower-case b gives "minigames/RibbonRoundup/letters/lower_b"; the letter itself is
        // never changed to upper case, only the prefix differs.
        return (kind.lowerCase ? LOWER_LETTER_RESOURCENAME_PREFIX : UPPER_LETTER_RESOURCENAME_PREFIX) +
               std::string(1, kind.letter);
    }
    // Reached by the "none" kind and by any letter outside a to z.
    return std::string();
}

}  // namespace rrgdefs
}  // namespace game
