// A stage for the ribbon roundup tests: the game loop with the intro and board menus served from
// memory, the sprites the pages ask for, and helpers that set the player's level, read kinds off the
// board and press ribbons.
#pragma once

#include <string>
#include <vector>

#include "HudTestSupport.h"
#include "dslib/ui/NewCheckbox.h"
#include "game/ribbonroundup/RibbonRoundupDefs.h"
#include "game/ribbonroundup/RibbonRoundupPage.h"

namespace rrtest {

using game::rrgdefs::RibbonType;

// The nine ribbons 40 pixels apart from (60, 40), three to a row, each with its icon as a child;
// the counter, its label, the two highlights and the stylus; the host and the back button.
inline std::string boardMenu(bool complete = true)
{
    std::string ribbons;
    for (int n = 0; n < 9; ++n) {
        // A board without ribbon 4 tests a title that lacks it.
        if (!complete && n == 4) {
            continue;
        }
        const std::string number = std::to_string(n);
        ribbons += std::string(ribbons.empty() ? "" : ",") + R"({"name": "Ribbon)" + number +
                   R"(", "record": true, "id": )" + number + R"(, "resource": "rr/ribbon", "position": [)" +
                   std::to_string(60 + 40 * (n % 3)) + ", " + std::to_string(40 + 40 * (n / 3)) +
                   R"(], "spriteObject": {"name": "Icon)" + number + R"(", "record": true}})";
    }
    const std::string counter = complete ? R"("label": {"name": "counter", "record": true, "position": [280, 20]},
        "panel": {"name": "RibbonCounter", "record": true, "position": [280, 20]},)"
                                         : "";
    return R"({"bottomMenu": {"menuProperties": {}, )" + counter + R"(
        "checkbox": [)" + ribbons + R"(],
        "spriteObject": [{"name": "Pelline", "record": true},
            {"name": "HighlightA", "record": true, "resource": "rr/highlight", "visible": false},
            {"name": "HighlightB", "record": true, "resource": "rr/highlight", "visible": false},
            {"name": "stylus", "record": true, "resource": "rr/stylus", "visible": false}],
        "button": [{"name": "back", "record": true, "id": 99, "resource": "hud/back", "position": [0, 0]},
            {"name": "hint", "record": true, "id": 110, "resource": "hud/hint", "position": [0, 200]}]}})";
}

inline char const* introMenu()
{
    return R"({"bottomMenu": {"menuProperties": {},
        "spriteObject": [{"name": "Pelline", "record": true}],
        "button": [{"name": "back", "record": true, "id": 99, "resource": "hud/back", "position": [0, 0]}]}})";
}

inline RibbonType colour(game::rrgdefs::Color c, game::rrgdefs::Pattern p = game::rrgdefs::PATTERN_NONE)
{
    RibbonType kind;
    kind.color = c;
    kind.pattern = p;
    return kind;
}

inline RibbonType letter(char l, bool lowerCase)
{
    RibbonType kind;
    kind.letter = l;
    kind.lowerCase = lowerCase;
    return kind;
}

class RibbonFixture : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        addSprites({"hud/back_up", "hud/hint_up", "hud/hint_down", "rr/highlight", "rr/counter",
                    "minigames/ribbonroundup/flourishbow"});
        addSprites({"rr/ribbon_up", "rr/ribbon_down"}, 32, 32);
        addSprites({"rr/stylus", "minigames/shared/sprites/poof"}, 16, 16, 3);
        std::vector<std::string> art;
        for (const char* c : game::rrgdefs::COLOR_NAMES) {
            art.push_back(std::string(game::rrgdefs::RIBBON_ICON_RESOURCENAME_PREFIX) + c);
            for (const char* p : game::rrgdefs::PATTERN_NAMES) {
                art.push_back(std::string(game::rrgdefs::RIBBON_ICON_RESOURCENAME_PREFIX) + c + p);
            }
        }
        for (char l = 'a'; l <= 'z'; ++l) {
            art.push_back(game::rrgdefs::UPPER_LETTER_RESOURCENAME_PREFIX + std::string(1, l));
            art.push_back(game::rrgdefs::LOWER_LETTER_RESOURCENAME_PREFIX + std::string(1, l));
        }
        addSprites(art, 24, 24);
        addMenu("RibbonRoundup", boardMenu());
        addMenu("RibbonRoundup_Intro", introMenu());
        ASSERT_NE(m_save->getCurrentSlot(), nullptr);
    }

    // The saved level and sub-level of the ribbon roundup, and whether it was completed before.
    void setLevel(unsigned level, unsigned subLevel, bool playedBefore = true)
    {
        auto& data = slot().minigames[game::MinigamesEnum::RIBBON_ROUNDUP];
        data.level = static_cast<uint8_t>(level);
        data.subLevel = static_cast<uint8_t>(subLevel);
        data.playthroughs = playedBefore ? 1 : 0;
    }

    static dslib::NewCheckbox* box(game::RibbonRoundupPage const& page, unsigned n)
    {
        return page.getRibbon(n)->getCheckBox();
    }
    static bool shown(dslib::Object const* object)
    {
        return object != nullptr && (object->getFlags() & dslib::Object::FLAG_VISIBLE) != 0;
    }
    static bool checked(game::RibbonRoundupPage const& page, unsigned n) { return box(page, n)->isChecked(); }
    static std::vector<unsigned> selection(game::RibbonRoundupPage const& page)
    {
        std::vector<unsigned> selected;
        for (unsigned k = 0; page.getSelectedRibbonIndex(k) != game::RibbonRoundupPage::kNoRibbon; ++k) {
            selected.push_back(page.getSelectedRibbonIndex(k));
        }
        return selected;
    }
    // Every ribbon a kind of its own but for the given pairs, which share one.
    static void deal(game::RibbonRoundupPage& page, std::vector<std::pair<unsigned, unsigned>> const& pairs)
    {
        static const RibbonType kinds[9] = {letter('a', false), letter('b', false), letter('c', false),
                                            letter('d', false), letter('e', false), letter('f', false),
                                            letter('g', false), letter('h', false), letter('i', false)};
        for (unsigned n = 0; n < 9; ++n) {
            page.getRibbon(n)->setType(kinds[n]);
        }
        for (auto const& pair : pairs) {
            page.getRibbon(pair.second)->setType(kinds[pair.first]);
        }
    }
};

}  // namespace rrtest
