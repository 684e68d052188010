// Helpers of the dress-up page tests: the game loop of the HUD tests with the dress-up minigame's
// tables written by titlekit, sprites for every clothing item, the four pages' menus, and touches fed
// to the platform's touch stack one frame at a time.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "HudTestSupport.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/sound/CarvSound.h"
#include "dslibi/dslibi.h"
#include "game/cutscenes/Cutscene.h"
#include "game/dressup/DressupDefs.h"
#include "game/dressup/OrletDressUpCurriculum.h"
#include "game/dressup/OrletDressUpGame.h"
#include "game/dressup/OrletDressUpMakeOutfit.h"
#include "game/states/MinigameState.h"
#include "titlekit/table.h"

namespace dressuptest {

using game::OrletDressUpCurriculum;
using game::OrletDressUpGame;
using game::OrletDressUpMakeOutfit;
namespace odg = game::odgdefs;

// Clothing x positions by menu number 1..5 of a row: left spare, left, worn, right, right spare.
constexpr int kSlotX[5] = {20, 80, 160, 240, 300};
constexpr int kItemSize = 24;

// "blue_1" .. "yellow_3": three items of every colour in every category.
inline std::string colourItem(unsigned color, unsigned n) { return std::string(odg::COLOR_OUTFIT_TAGS[color]) + std::to_string(n); }
// "special_1" .. "special_5" in every category.
inline std::string specialItem(unsigned n) { return std::string(odg::SPECIAL_OUTFIT_TAG) + std::to_string(n); }

inline std::string itemPath(unsigned category, std::string const& name)
{
    return std::string(odg::ITEM_PATH_PREFIX) + odg::ITEM_CAT_PREFIX[category] + "/" + name;
}

inline odg::ItemInfo item(std::string const& name, unsigned category, unsigned color, unsigned flag = 0)
{
    game::OrletOutfitData row{};
    name.copy(row.name, sizeof row.name - 1);
    row.category = static_cast<uint8_t>(category);
    row.color = static_cast<uint8_t>(color);
    row.flag = static_cast<uint8_t>(flag);
    return odg::ItemInfo(&row);
}

// Three rows whose items have the colours given, row by row (entry 1 worn).
inline odg::ItemRows rowsOf(std::vector<std::vector<unsigned>> const& colours)
{
    odg::ItemRows rows(3);
    for (unsigned r = 0; r < colours.size() && r < 3; ++r) {
        for (unsigned j = 0; j < colours[r].size(); ++j) {
            rows[r].push_back(item(colourItem(colours[r][j], j + 1), r, colours[r][j]));
        }
    }
    return rows;
}

inline std::vector<uint8_t> levelRow(unsigned level, unsigned subLevel, unsigned colorCount, unsigned q1, unsigned q2,
                                     unsigned q3)
{
    return titlekit::TableRow().u16(level).u16(subLevel).u16(colorCount).u8(q1).u8(q2).u8(q3).zeros(3).bytes();
}

class DressupFixture : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        m_labels.resources().manager().appendFactory(new dslib::FileResourceFactory());
        serveOutfitTable(5);
        // Every level: at least one of a colour and none of another, with one extra colour.
        std::vector<std::vector<uint8_t>> rows;
        for (unsigned l = 1; l <= 3; ++l) {
            for (unsigned s = 1; s <= 3; ++s) rows.push_back(levelRow(l, s, 1, 1, 2, 3));
        }
        serveLevelTable(rows);
        std::vector<std::string> sprites;
        for (unsigned k = 0; k < 3; ++k) {
            for (unsigned c = 0; c < 5; ++c) {
                for (unsigned n = 1; n <= 3; ++n) sprites.push_back(itemPath(k, colourItem(c, n)));
            }
            for (unsigned n = 1; n <= 5; ++n) sprites.push_back(itemPath(k, specialItem(n)));
        }
        // The sprite stand-in adds the leading slash itself.
        for (std::string& name : sprites) name.erase(0, 1);
        addSprites(sprites, kItemSize, kItemSize);
        addSprites({"hud/confirm_up", "hud/hint_up", "hud/back_up", "ui/stylus", "ui/slot"}, 16, 16);
        addMenu("OrletDressUp_Color_Intro", introMenu());
        addMenu("OrletDressUp_Color", rowsMenu(true));
        addMenu("OrletDressUp_CustomOutfit", rowsMenu(false));
        addMenu("DressingRoom_Result", resultMenu());
        // The request's fragments and colour words take a few frames each, as spoken lines do.
        for (char const* name : {"MG_OD_NA_QUEST1", "MG_OD_NA_QUEST2", "MG_OD_NA_QUEST3", "MG_OD_NA_QUEST4",
                                 "MG_OD_NA_QUEST8", "MG_OD_NA_QUEST10"}) {
            clip(std::string(name) + ".ogg", 100);
        }
        for (char const* colour : odg::COLOR_STRINGS) {
            clip(std::string(colour) + "_2.ogg", 100);
        }
    }
    void TearDown() override
    {
        the.m_pCutscene->terminate();
        HudFixture::TearDown();
    }

    // Five special items per category (at most 5), and three items of each colour and category.
    void serveOutfitTable(unsigned specials)
    {
        std::vector<std::vector<uint8_t>> rows;
        for (unsigned k = 0; k < 3; ++k) {
            for (unsigned c = 0; c < 5; ++c) {
                for (unsigned n = 1; n <= 3; ++n) {
                    rows.push_back(titlekit::TableRow().text(34, colourItem(c, n)).u8(k).u8(c).u8(0).zeros(3).bytes());
                }
            }
            for (unsigned n = 1; n <= specials; ++n) {
                rows.push_back(titlekit::TableRow().text(34, specialItem(n)).u8(k).u8(0).u8(1).zeros(3).bytes());
            }
        }
        serveTable(odg::ODG_GAME_DATA_INFO_FILE, 40, rows);
    }
    void serveLevelTable(std::vector<std::vector<uint8_t>> const& rows) { serveTable(odg::ODG_LEVEL_INFO_FILE, 12, rows); }

    void serveTable(std::string const& path, uint32_t rowSize, std::vector<std::vector<uint8_t>> const& rows)
    {
        titlekit::BinaryTable table;
        table.rowSize = rowSize;
        table.rows = rows;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(titlekit::writeBinaryTable(table, bytes, error)) << error;
        m_tables.push_back(bytes);
        theDSLib.m_pFileMan->unregisterRamFile(path);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_tables.back().data(),
                                                         static_cast<unsigned>(m_tables.back().size())));
    }

    // One host frame: the engine frame, then the sound channels and the player, as the frame driver
    // runs them (so voice lines end and the idle time grows).
    void frame()
    {
        GameLoopFixture::frame();
        the.m_pCarvSound->update();
        m_player->update();
    }
    void frames(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) frame();
    }

    static int rowY(unsigned row) { return dslib::LCD_HEIGHT * static_cast<int>(2 * row + 1) / 6; }

    static std::string clothing(bool hidden)
    {
        std::string out;
        for (unsigned r = 0; r < 3; ++r) {
            for (unsigned k = 0; k < 5; ++k) {
                char name[16];
                std::snprintf(name, sizeof name, "clothing%02u", 5 * r + k + 1);
                out += std::string(out.empty() ? "" : ",") + R"({"name": ")" + name + R"(", "record": true, "position": [)" +
                       std::to_string(kSlotX[k]) + ", " + std::to_string(rowY(r)) + "]" +
                       (hidden ? R"(, "visible": false)" : "") + "}";
            }
        }
        return out;
    }
    static std::string introMenu()
    {
        return R"({"bottomMenu": {"menuProperties": {},
            "spriteObject": [{"name": "Orlet", "record": true, "resource": "ui/slot", "position": [160, 100]}],
            "button": [{"name": "buttonBack", "record": true, "id": 99, "resource": "hud/back", "position": [4, 4]}]}})";
    }
    // The colour page has the hint button and the demonstration's hand; both pages have confirm and back.
    static std::string rowsMenu(bool colourPage)
    {
        std::string objects = clothing(colourPage);
        if (colourPage) {
            objects += R"(, {"name": "stylusSprite", "record": true, "resource": "ui/stylus", "position": [150, 4], "visible": false})";
        }
        std::string buttons =
            R"({"name": "buttonConfirm", "record": true, "id": 100, "resource": "hud/confirm", "position": [300, 130]},
               {"name": "buttonBack", "record": true, "id": 99, "resource": "hud/back", "position": [4, 130]})";
        if (colourPage) {
            buttons += R"(, {"name": "buttonHint", "record": true, "id": 110, "resource": "hud/hint", "position": [300, 60]})";
        }
        return R"({"bottomMenu": {"menuProperties": {}, "spriteObject": [)" + objects + R"(], "button": [)" + buttons +
               "]}}";
    }
    static std::string resultMenu()
    {
        return R"({"bottomMenu": {"menuProperties": {},
            "spriteObject": [{"name": "Orlet", "record": true, "resource": "ui/slot", "position": [40, 100]},
                             {"name": "headSlot", "record": true, "resource": "ui/slot", "position": [160, 40]},
                             {"name": "torsoSlot", "record": true, "resource": "ui/slot", "position": [160, 100]},
                             {"name": "footSlot", "record": true, "resource": "ui/slot", "position": [160, 160]}]}})";
    }

    // Enters the minigame state for the dress-up game; its hub builds the intro page in this frame.
    OrletDressUpGame& enter()
    {
        change(game::MinigameState::ID,
               boost::make_shared<game::MinigameStateParameters>(game::MinigamesEnum::DRESS_UP, 0));
        auto* state = dynamic_cast<game::MinigameState*>(m_game->getCurrentState());
        EXPECT_NE(state, nullptr);
        auto* hub = dynamic_cast<OrletDressUpGame*>(state->getMinigame());
        EXPECT_NE(hub, nullptr);
        return *hub;
    }
    // The hub switches to the page in the next frame; what the page before it queued is dropped.
    // Held in a wipe, the page is built and updated once while the screen change still runs.
    template <class Page>
    Page& switchTo(OrletDressUpGame& hub, unsigned id, bool heldInWipe = false)
    {
        hub.changeToMenu(id);
        the.m_pCutscene->terminate();
        if (heldInWipe) {
            m_game->m_phase = dslib::BaseGame::PHASE_WIPE_IN;
            hub.update();
            m_game->m_phase = dslib::BaseGame::PHASE_IDLE;
        } else {
            frame();
        }
        auto* page = dynamic_cast<Page*>(hub.getCurMenu());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Runs frames until the predicate holds (at most limit frames); false when it never did.
    template <class Predicate>
    bool runUntil(Predicate done, unsigned limit = 600)
    {
        for (unsigned i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // One frame with a touch at (x, y): a new touch, or the held touch moved there.
    void touchFrame(int x, int y)
    {
        hudtest::stylusDown(x, y);
        frame();
    }
    void releaseFrame(int x, int y)
    {
        hudtest::stylusUp(x, y);
        frame();
    }

    std::vector<std::string> answerRecords() const
    {
        std::vector<std::string> records;
        for (std::string const& line : usageLog()) {
            if (line.find("Answer\"") != std::string::npos || line.find("HintRequest") != std::string::npos) {
                records.push_back(line);
            }
        }
        return records;
    }

    std::deque<std::vector<uint8_t>> m_tables;
};

}  // namespace dressuptest
