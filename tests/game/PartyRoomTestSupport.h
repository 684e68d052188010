// The party room as the game plays it: the shell's game loop in the party state over a level file
// written by titlekit, the two party HUD menus, sprites served by name and voice clips of chosen
// lengths, driven frame by frame on the virtual clock (each frame followed by the sound channel's and
// the player's update, as the frame driver does) with real touches.
#pragma once

#include <boost/make_shared.hpp>

#include <functional>
#include <string>
#include <vector>

#include "HudTestSupport.h"

#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/sound/CarvSound.h"
#include "dslibi/dslibi.h"
#include "game/characters/CVActor.h"
#include "game/cutscenes/Cutscene.h"
#include "game/rooms/PartyLevel.h"
#include "game/states/HomeState.h"
#include "game/states/PartyState.h"
#include "game/util/LevelUtils.h"
#include "titlekit/level.h"

namespace party_test {

using hudtest::px;

// Controls, each 16 x 8 pixels: back (0, 0), confirm (200, 0), hint (230, 0), the pan arrows at the
// sides; the quit panel's yes and no in the middle.
constexpr char const* kPartyHud = R"({
    "bottomMenu": {"menuProperties": {},
        "button": [
            {"name": "buttonBack", "record": true, "id": 99, "resource": "hud/back", "position": [0, 0]},
            {"name": "buttonConfirm", "record": true, "id": 100, "resource": "hud/confirm", "position": [200, 0]},
            {"name": "buttonHint", "record": true, "id": 110, "resource": "hud/hint", "position": [230, 0]},
            {"name": "buttonPanLeft", "record": true, "id": 101, "resource": "hud/left", "position": [0, 90]},
            {"name": "buttonPanRight", "record": true, "id": 102, "resource": "hud/right", "position": [240, 90]}],
        "panel": {"name": "panelQuit", "record": true, "visible": false,
            "button": [{"name": "buttonYes", "record": true, "id": 10, "resource": "hud/yes", "position": [100, 100]},
                       {"name": "buttonNo", "record": true, "id": 11, "resource": "hud/no", "position": [140, 100]}]}}})";

// The same controls, then the palette along the bottom: four sticker slots, the page arrows and the
// eraser on the sticker panel (0..140, 172..192), the three wallpaper buttons on the wallpaper panel
// (196..256, 172..192); the strip between them belongs to the room.
constexpr char const* kDecoHud = R"({
    "bottomMenu": {"menuProperties": {},
        "button": [
            {"name": "buttonBack", "record": true, "id": 99, "resource": "hud/back", "position": [0, 0]},
            {"name": "buttonConfirm", "record": true, "id": 100, "resource": "hud/confirm", "position": [200, 0]},
            {"name": "buttonHint", "record": true, "id": 110, "resource": "hud/hint", "position": [230, 0]},
            {"name": "buttonPanLeft", "record": true, "id": 101, "resource": "hud/left", "position": [0, 90]},
            {"name": "buttonPanRight", "record": true, "id": 102, "resource": "hud/right", "position": [240, 90]},
            {"name": "sticker0", "record": true, "id": 0, "resource": "hud/slot", "position": [4, 176]},
            {"name": "sticker1", "record": true, "id": 1, "resource": "hud/slot", "position": [24, 176]},
            {"name": "sticker2", "record": true, "id": 2, "resource": "hud/slot", "position": [44, 176]},
            {"name": "sticker3", "record": true, "id": 3, "resource": "hud/slot", "position": [64, 176]},
            {"name": "buttonLeft", "record": true, "id": 11, "resource": "hud/page", "position": [84, 176]},
            {"name": "buttonRight", "record": true, "id": 12, "resource": "hud/page", "position": [104, 176]},
            {"name": "princess", "record": true, "id": 20, "resource": "hud/theme", "position": [200, 176]},
            {"name": "flower", "record": true, "id": 21, "resource": "hud/theme", "position": [220, 176]},
            {"name": "disco", "record": true, "id": 22, "resource": "hud/theme", "position": [240, 176]}],
        "checkbox": {"name": "eraser", "record": true, "id": 10, "resource": "hud/eraser", "position": [124, 176]},
        "panel": [{"name": "Highlight", "record": true, "resource": "hud/slot"},
                  {"name": "panelSticker", "record": true, "touchable": false, "position": [0, 172], "boundingBox": [0, 0, 140, 20]},
                  {"name": "panelWallpaper", "record": true, "touchable": false, "position": [196, 172], "boundingBox": [0, 0, 60, 20]}]}})";

// A wrapping room 1024 pixels wide. The view follows the assistant (decorating) or the host (party
// time), near x = 400, and shows the room from a little left of her to a little right of the guests
// (x = 305 to 575 is on the screen whichever test ran before): the banner, the balloons and the fountain
// show there; the cake is far off to the right. Six party characters in party
// time: host, assistant and four guests.
constexpr char const* kRoomSpawns = R"(
spawn type=41 x=400 y=96
spawn type=45 x=400 y=200 params=ORLET
spawn type=44 x=420 y=200 params=PELLINE
spawn type=46 x=450 y=200 params=WHIRRA
spawn type=47 x=470 y=200 params=VESPERINE
spawn type=48 x=490 y=200 params=ROSALT
spawn type=49 x=510 y=200 params=TIBBET
spawn type=52 x=380 y=160 params=party/gifts
spawn type=56 x=530 y=150 params=party/banner
spawn type=57 x=270 y=150 params=party/lamp
spawn type=66 x=0 y=0 params=party/wall/|panelA
spawn type=67 x=512 y=0 params=party/wall/|panelB
spawn type=90 x=300 y=200 params=balloon bytes=5
spawn type=91 x=900 y=200 params=cake bytes=6
spawn type=93 x=350 y=200 params=fountain bytes=8
)";

class PartyRoomFixture : public hudtest::HudFixture {
protected:
    static constexpr int kLevelWidth = 1024;

    void SetUp() override
    {
        HudFixture::SetUp();
        addSprites({"hud/back_up", "hud/confirm_up", "hud/hint_up", "hud/left_up", "hud/right_up", "hud/yes_up",
                    "hud/no_up", "hud/slot_up", "hud/page_up", "hud/theme_up", "hud/eraser_up", "hud/eraser_down",
                    "hud/slot"});
        addSprites({"homescreen/HUD/leftArrow_up", "homescreen/HUD/rightArrow_up"});
        addSprites({"ui/coverPixel"}, 1, 1);
        addSprites({"ui/tutorials/StylusTap"}, 16, 16, 3);
        addSprites({"cutscenes/surprise/switch_down"}, 24, 24);
        addSprites({"cutscenes/surprise/switch_up"}, 24, 24, 4);
        addSprites({"particles/party_confetti"}, 64, 64, 3);
        for (const char* theme : {"Princess", "Flower", "Disco"}) {
            addSprites({std::string("party/banner") + theme, std::string("party/lamp") + theme}, 40, 20);
            addSprites({std::string("party/wall/") + theme + "/panelA_16",
                        std::string("party/wall/") + theme + "/panelB_16"},
                       64, 64);
        }
        for (const char* thing : {"BALLOON", "CAKE", "FOUNTAIN"}) {
            for (const char* look : {"A", "B"}) {
                const std::string base = std::string("objects/interactables/party/") + thing + "/" + thing + look;
                addSprites({base + "_idle", base + "_touched"}, 30, 30);
            }
        }
        for (int id = 1; id <= 36; ++id) addSprites({"stickers/sticker" + std::to_string(id)}, 10, 10);
        addSprites({"party/gifts"}, 20, 20);
        addMenu("Hud_Party", kPartyHud);
        addMenu("Hud_PartyDeco", kDecoHud);
        writeLevel(kRoomSpawns);
        game::CVActor::ms_idGenerator = 0;
        game::Hud::ms_hasPanningTutorialPlayed = true;
    }
    void TearDown() override
    {
        g_touchStackDepth = 0;
        HudFixture::TearDown();
        game::CVActor::ms_idGenerator = 0;
        game::Hud::ms_hasPanningTutorialPlayed = false;
    }

    // The level "PartyRoom" with these spawn lines.
    void writeLevel(std::string const& spawns)
    {
        titlekit::LevelSpec spec;
        std::string error;
        ASSERT_TRUE(titlekit::parseLevelSource("level main=0 width=1024 height=256\n"
                                               "layer map=maps/world width=512 height=100 priority=0 wrap=1\n" +
                                                   spawns,
                                               spec, error))
            << error;
        m_levels.emplace_back();
        ASSERT_TRUE(titlekit::writeLevel(spec, m_levels.back(), &error)) << error;
        const std::string path = dslib::LevelResource::pathFor("PartyRoom");
        theDSLib.m_pFileMan->unregisterRamFile(path);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_levels.back().data(),
                                                         static_cast<unsigned>(m_levels.back().size())));
    }

    // Enters the party state in the mode (null: without parameters) and runs that first frame.
    template <class Level>
    Level& enter(boost::shared_ptr<dslib::GameStateParameters> parameters)
    {
        change(game::PartyState::ID, parameters);
        afterFrame();
        return room<Level>();
    }
    template <class Level>
    Level& room()
    {
        auto* state = static_cast<game::PartyState*>(m_game->getCurrentState());
        EXPECT_EQ(state->getId(), game::PartyState::ID);
        auto* level = dynamic_cast<Level*>(state->getLevel());
        EXPECT_NE(level, nullptr);
        return *level;
    }
    static boost::shared_ptr<dslib::GameStateParameters> mode(game::PartyState::PartyLevelType type)
    {
        return boost::make_shared<game::PartyStateParameters>(type);
    }

    // One frame as the frame driver runs it.
    void step()
    {
        frame();
        afterFrame();
    }
    void steps(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) step();
    }
    // Frames until the condition holds; false when it never did.
    bool until(std::function<bool()> const& condition, unsigned limit = 3000)
    {
        for (unsigned i = 0; i < limit; ++i) {
            if (condition()) return true;
            step();
        }
        return condition();
    }
    // Frames until the sequencer has run empty and no voice plays.
    bool untilQuiet(unsigned limit = 3000)
    {
        return until([] { return !the.m_pCutscene->isPlaying() && !the.m_pCarvSound->isVOPlaying(); }, limit);
    }

    // The stylus goes down at the screen point for one frame and comes up in the next.
    void tap(int x, int y)
    {
        touchDown(x, y);
        lift(x, y);
    }
    void touchDown(int x, int y)
    {
        hudtest::stylusDown(x, y);
        step();
    }
    void lift(int x, int y)
    {
        hudtest::stylusUp(x, y);
        step();
    }
    // The screen point where the room's camera shows the level point.
    static void screenPoint(int levelX, int levelY, int& x, int& y)
    {
        const dslib::basic_uVector<int> origin =
            game::LevelUtils::getWrappingTouchPos(1, dslib::basic_uVector<int>(0, 0, 0));
        x = ((levelX - (origin.x >> 12)) % kLevelWidth + kLevelWidth) % kLevelWidth;
        y = levelY - (origin.y >> 12);
        EXPECT_TRUE(x >= 0 && x < dslib::LCD_WIDTH && y >= 0 && y < dslib::LCD_HEIGHT)
            << "(" << levelX << ", " << levelY << ") is off the screen, at (" << x << ", " << y << ")";
    }
    // A tap at the screen point that shows the level point.
    void tapLevel(int levelX, int levelY)
    {
        int x = 0, y = 0;
        screenPoint(levelX, levelY, x, y);
        tap(x, y);
    }
    // The middle of the object's box, in level pixels.
    static void middleOf(dslib::Object const& object, int& x, int& y)
    {
        const dslib::basic_sBox<int> box = object.getAbsBoundingBox();
        x = ((box.minX >> 12) + (box.maxX >> 12)) / 2;
        y = ((box.minY >> 12) + (box.maxY >> 12)) / 2;
    }
    void tapOn(dslib::Object const& object)
    {
        int x = 0, y = 0;
        middleOf(object, x, y);
        tapLevel(x, y);
    }

    // The clips started since the mark (a count of started clips).
    std::vector<std::string> startedSince(size_t mark) const
    {
        const std::vector<std::string> all = startedClips();
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(mark, all.size())), all.end());
    }
    size_t mark() const { return startedClips().size(); }
    bool heardSince(size_t mark, std::string const& clip) const
    {
        for (std::string const& name : startedSince(mark)) {
            if (name == clip) return true;
        }
        return false;
    }
    // The narrator lines still queued on the sequencer, in order.
    static std::vector<std::string> queuedLines()
    {
        std::vector<std::string> names;
        for (const game::ics::Cutscene::Segment* segment : the.m_pCutscene->getQueue()) {
            if (segment->type == game::ics::Cutscene::SEG_DIALOG) {
                names.push_back(static_cast<const game::ics::Cutscene::SoundSegment*>(segment)->name);
            }
        }
        return names;
    }
    static bool shown(dslib::Object const& object) { return (object.getFlags() & dslib::Object::FLAG_VISIBLE) != 0; }

    std::vector<std::vector<uint8_t>> m_levels;
    dslib::Camera2D m_camera;
    gfx_test::ScopedSlot<dslib::Camera2D> m_cameraSlot{theDSLib.m_pCamera2D, &m_camera};

private:
    void afterFrame()
    {
        the.m_pCarvSound->update();
        m_player->update();
    }
};

}  // namespace party_test
