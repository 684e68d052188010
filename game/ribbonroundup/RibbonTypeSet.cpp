/*
 * Builds the list of ribbon kinds for one level and sub-level. fill picks one of four builders,
 * and the builders resize the list and overwrite its slots with the kinds they make. The default
 * constructor reads the player's level and sub-level. When fill leaves the list empty, four
 * colours are used instead, and getRandomType then draws one kind from the list.
 */
#include "game/ribbonroundup/RibbonTypeSet.h"

#include <algorithm>
#include <cstdlib>

#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/Shuffle.h"

namespace game {

using rrgdefs::RibbonType;

namespace {

constexpr unsigned kLetterKinds = 4;
constexpr unsigned kLetterRanges = 5;
constexpr unsigned kCombinations = rrgdefs::kNumColors * rrgdefs::kNumPatterns;

unsigned playerLevel(bool subLevel)
{
    // Without a player, both values are 0, so fill adds nothing and the fallback colours are used.
    Player const* player = the.m_pPlayer;
    if (player == nullptr) {
        return 0;
    }
    return subLevel ? player->getMinigameSubLevel(MinigamesEnum::RIBBON_ROUNDUP)
                    : player->getMinigameLevel(MinigamesEnum::RIBBON_ROUNDUP);
}

// A count of 3 as Pattern gives dots, stripes and cross, in that order.
template <class T>
std::vector<T> countingList(unsigned count)
{
    std::vector<T> list;
    for (unsigned i = 0; i < count; ++i) {
        list.push_back(static_cast<T>(i));
    }
    return list;
}

}  // namespace

RibbonTypeSet::RibbonTypeSet() : RibbonTypeSet(playerLevel(false), playerLevel(true)) {}

RibbonTypeSet::RibbonTypeSet(unsigned level, unsigned subLevel)
{
    fill(level, subLevel);
    if (m_types.empty()) {
        initRibbonColors();
    }
}

RibbonTypeSet::~RibbonTypeSet() = default;

void RibbonTypeSet::fill(unsigned level, unsigned subLevel)
{
    if (subLevel == 0) {
        return;
    }
    // Sub-levels 1 and 6 use the first range, 2 and 7 the second, and so on.
    const unsigned range = (subLevel - 1) % kLetterRanges;
    // Sub-level 7 gives range 1, the letters f to j.
    const char first = rrgdefs::RIBBON_LETTER_RANGES[2 * range];
    const char last = rrgdefs::RIBBON_LETTER_RANGES[2 * range + 1];
    switch (level) {
    case 1:
        // In level 1, sub-levels 2 and 3 give two or three patterns in one colour, and 4 and 5
        // give two or three patterns each in its own colour. A higher sub-level adds nothing.
        if (subLevel == 1) {
            initRibbonColors();
        } else if (subLevel <= 3) {
            initRibbonPatterns(subLevel, true);
        } else if (subLevel <= 5) {
            initRibbonPatterns(subLevel - 2, false);
        }
        break;
    case 2:
        if (subLevel <= 5) {
            // Sub-levels 1 to 5 use upper case and 6 to 10 lower case, each half going through the
            // five letter ranges once.
            initRibbonLetters(first, last, rrgdefs::LETTER_UPPER);
        } else if (subLevel <= 10) {
            initRibbonLetters(first, last, rrgdefs::LETTER_LOWER);
        }
        break;
    case 3:
        // Sub-level 6 is tested first: it never uses letters.
        if (subLevel == 6) {
            initRibbonColorsAndPatterns(3);
        } else if (subLevel <= 5) {
            // Sub-levels above 6 add nothing and so get the fallback colours.
            initRibbonLetters(first, last, rrgdefs::LETTER_BOTH);
        }
        break;
    default:
        break;
    }
}

void RibbonTypeSet::resize(size_t count)
{
    m_types.resize(count, RibbonType());
}

RibbonType const& RibbonTypeSet::getRandomType() const
{
    // The constructors never leave the list empty; a kind of "none" changes no ribbon.
    static RibbonType const none;
    if (m_types.empty()) {
        return none;
    }
    return m_types[static_cast<size_t>(std::rand()) % m_types.size()];
}

void RibbonTypeSet::initRibbonColors()
{
    std::vector<rrgdefs::Color> colours = countingList<rrgdefs::Color>(rrgdefs::kNumColors);
    shuffleList(colours);
    // There are four slots for five shuffled colours, so the colour that lands in the fifth place
    // is left out.
    resize(4);
    for (size_t k = 0; k < m_types.size(); ++k) {
        m_types[k] = RibbonType();
        m_types[k].color = colours[k];
    }
}

void RibbonTypeSet::initRibbonPatterns(unsigned count, bool oneColour)
{
    std::vector<rrgdefs::Color> colours;
    if (oneColour) {
        // One random colour is shared by every kind.
        colours.push_back(static_cast<rrgdefs::Color>(static_cast<unsigned>(std::rand()) % rrgdefs::kNumColors));
    } else {
        colours = countingList<rrgdefs::Color>(rrgdefs::kNumColors);
        shuffleList(colours);
    }
    std::vector<rrgdefs::Pattern> patterns = countingList<rrgdefs::Pattern>(rrgdefs::kNumPatterns);
    shuffleList(patterns);
    // No more kinds than there are patterns: no two kinds may share one.
    resize(std::min<size_t>(count, patterns.size()));
    // A count of 2 takes two of the three shuffled patterns, and a count above 3 is cut to 3, so
    // colours[j] stays within the five colours.
    for (size_t j = 0; j < m_types.size(); ++j) {
        m_types[j] = RibbonType();
        m_types[j].pattern = patterns[j];
        m_types[j].color = oneColour ? colours[0] : colours[j];
    }
}

void RibbonTypeSet::initRibbonColorsAndPatterns(unsigned count)
{
    resize(count);
    // Selection sampling: each candidate in turn is taken with the chance needed / remaining, so
    // the chosen ones keep the candidates' order.
    unsigned needed = std::min(kCombinations, count);
    unsigned remaining = kCombinations;
    size_t next = 0;
    for (unsigned candidate = 0; candidate < kCombinations && needed > 0; ++candidate) {
        // Once remaining equals needed, rand() % remaining is always below needed, so exactly
        // needed candidates are taken. With count 3, candidate 0 is taken with a chance of 3/15.
        if (static_cast<unsigned>(std::rand()) % remaining < needed) {
            RibbonType& kind = m_types[next++];
            kind = RibbonType();
            // Candidate 7 becomes colour 7 / 3 = 2 (green) with pattern 7 % 3 = 1 (stripes).
            kind.color = static_cast<rrgdefs::Color>(candidate / rrgdefs::kNumPatterns);
            kind.pattern = static_cast<rrgdefs::Pattern>(candidate % rrgdefs::kNumPatterns);
            --needed;
        }
        --remaining;
    }
}

void RibbonTypeSet::initRibbonLetters(char first, char last, rrgdefs::LetterCase letterCase)
{
    if (letterCase > rrgdefs::LETTER_BOTH) {
        // Returns before resizing, so the list keeps what it had.
        return;
    }
    std::vector<char> letters;
    // If first comes after last, there are no letters and the list is emptied.
    for (int c = first; c <= last; ++c) {
        letters.push_back(static_cast<char>(c));
    }
    shuffleList(letters);
    const size_t picked = std::min<size_t>(kLetterKinds, letters.size());
    // LETTER_BOTH puts the letters in the first half and the same letters again, in upper case, in
    // the second. Range a to e might give c, a, e, b and then C, A, E, B, which pair up because
    // matches ignores case.
    resize(letterCase == rrgdefs::LETTER_BOTH ? 2 * picked : picked);
    for (size_t k = 0; k < picked; ++k) {
        RibbonType kind;
        kind.letter = letters[k];
        // Lower case is used for LETTER_LOWER and for the first half of LETTER_BOTH.
        kind.lowerCase = letterCase != rrgdefs::LETTER_UPPER;
        m_types[k] = kind;
        if (letterCase == rrgdefs::LETTER_BOTH) {
            kind.lowerCase = false;
            m_types[picked + k] = kind;
        }
    }
}

}  // namespace game
