// The few ribbon kinds one play of the board is drawn from, chosen by the player's level and
// sub-level of the ribbon roundup: colours, patterns, colours with patterns, or letters.
#pragma once

#include <vector>

#include "game/ribbonroundup/RibbonRoundupDefs.h"

namespace game {

class RibbonTypeSet {
public:
    // The player's level and sub-level of the ribbon roundup.
    RibbonTypeSet();
    // A level or sub-level outside the game's table gets the level-1, sub-level-1 colours, so that
    // the set always has a kind to draw.
    RibbonTypeSet(unsigned level, unsigned subLevel);
    virtual ~RibbonTypeSet();

    // Every kind equally likely.
    rrgdefs::RibbonType const& getRandomType() const;
    std::vector<rrgdefs::RibbonType> const& getTypes() const { return m_types; }

    // Four of the five colours.
    void initRibbonColors();
    // count (2 or 3) different patterns, all in one colour or each in a colour of its own.
    void initRibbonPatterns(unsigned count, bool oneColour);
    // count of the 15 colour-and-pattern combinations, kept in colour-major order.
    void initRibbonColorsAndPatterns(unsigned count);
    // Four letters of first..last in one case, or each in both cases (eight kinds); any other case
    // leaves the list as it was.
    void initRibbonLetters(char first, char last, rrgdefs::LetterCase letterCase);

private:
    void fill(unsigned level, unsigned subLevel);
    // The list takes count "none" kinds.
    void resize(size_t count);

    std::vector<rrgdefs::RibbonType> m_types;
};

}  // namespace game
