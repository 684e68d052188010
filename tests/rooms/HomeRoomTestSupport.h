// The home room as the game plays it: the shell's game loop in the home state over a level file written
// by titlekit, the "Hud_Home" menu, sprites served by name and voice clips of chosen lengths, driven
// frame by frame on the virtual clock (each frame followed by the sound channel's and the player's
// update, as the frame driver does) and read back through the sound trace.
#pragma once

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/HudTestSupport.h"

#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/sound/CarvSound.h"
#include "dslibi/dslibi.h"
#include "game/characters/CVActor.h"
#include "game/cutscenes/Cutscene.h"
#include "game/rooms/HomeLevel.h"
#include "game/states/HomeState.h"
#include "game/util/LevelUtils.h"
#include "titlekit/level.h"

namespace home_test {

using hudtest::px;

// Every control the room uses, each 16 x 8 pixels: back at (0, 0), the arrows at (0, 180) and
// (240, 180), hint at (200, 0), the award's confirmation at (120, 150) and its sticker at (120, 100),
// both hidden until an award.
constexpr char const* kHomeHud = R"({
    "bottomMenu": {"menuProperties": {},
        "button": [
            {"name": "buttonBack", "record": true, "id": 99, "resource": "hud/back", "position": [0, 0]},
            {"name": "buttonPanLeft", "record": true, "id": 101, "resource": "hud/left", "position": [0, 180]},
            {"name": "buttonPanRight", "record": true, "id": 102, "resource": "hud/right", "position": [240, 180]},
            {"name": "buttonHint", "record": true, "id": 110, "resource": "hud/hint", "position": [200, 0]},
            {"name": "stickerConfirmation", "record": true, "id": 103, "resource": "hud/confirm",
             "position": [120, 150], "visible": false}],
        "spriteObject": [{"name": "sticker", "record": true, "resource": "stickers/large/sticker1",
                          "position": [120, 100], "visible": false}]}})";

// One clip the audio module was asked to start.
struct Started {
    std::string name;
    int volume;
};

class HomeRoomFixture : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        addSprites({"hud/back_up", "hud/left_up", "hud/right_up", "hud/hint_up", "hud/confirm_up",
                    "homescreen/HUD/leftArrow_up", "homescreen/HUD/rightArrow_up"});
        addMenu("Hud_Home", kHomeHud);
        game::CVActor::ms_idGenerator = 0;
    }
    void TearDown() override
    {
        g_touchStackDepth = 0;
        HudFixture::TearDown();
        game::CVActor::ms_idGenerator = 0;
    }

    static constexpr int kLevelWidth = 2048;

// The level "Home" of a 2048 x 400 wrapping world with these spawn lines.
    void writeLevel(std::string const& spawns)
    {
        titlekit::LevelSpec spec;
        std::string error;
        ASSERT_TRUE(titlekit::parseLevelSource("level main=0 width=2048 height=400\n"
                                               "layer map=maps/world width=512 height=100 priority=0 wrap=1\n" +
                                                   spawns,
                                               spec, error))
            << error;
        m_levels.emplace_back();
        ASSERT_TRUE(titlekit::writeLevel(spec, m_levels.back(), &error)) << error;
        const std::string path = dslib::LevelResource::pathFor("Home");
        theDSLib.m_pFileMan->unregisterRamFile(path);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_levels.back().data(),
                                                         static_cast<unsigned>(m_levels.back().size())));
    }

    // Enters the home state as the player arrives by the event, and runs that first frame.
    game::HomeLevel& enterHome(std::string const& spawns,
                               game::OrletEvents::OrletEventsEnum event = game::OrletEvents::NO_EVENT)
    {
        writeLevel(spawns);
        change(game::HomeState::ID, boost::make_shared<game::HomeStateParams>(event));
        afterFrame();
        return room();
    }
    game::HomeLevel& room()
    {
        auto* state = static_cast<game::HomeState*>(m_game->getCurrentState());
        EXPECT_EQ(state->getId(), game::HomeState::ID);
        return *state->getLevel();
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
    // Frames until the sequencer has run empty and no voice plays; false when that never came.
    bool untilQuiet(unsigned limit = 3000)
    {
        for (unsigned i = 0; i < limit; ++i) {
            if (!the.m_pCutscene->isPlaying() && !the.m_pCarvSound->isVOPlaying()) return true;
            step();
        }
        return false;
    }

    // The stylus goes down at the screen point for one frame and comes up in the next.
    void tap(int x, int y)
    {
        touchDown(x, y);
        lift(x, y);
    }
    // A tap on the middle of the object's box, which must show on the screen and be drawn.
    void tapOn(dslib::Object const& object)
    {
        const dslib::basic_sBox<int> box = object.getAbsBoundingBox();
        dslib::basic_uVector<int> at(object.getAbsPosition());
        EXPECT_TRUE(game::LevelUtils::getWrappingAbsPosition(
            1, dslib::basic_uBox<int>(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ), at))
            << "not drawn";
        int x = 0, y = 0;
        screenPoint((box.minX >> 13) + (box.maxX >> 13), (box.minY >> 13) + (box.maxY >> 13), x, y);
        tap(x, y);
    }
    // The screen point where the room's camera draws the world point: the camera renders with the
    // batcher's translation, which is read back here (not the touch mapping, which must agree with it).
    static void screenPoint(int worldX, int worldY, int& x, int& y)
    {
        dslib::CommandBufferGLES batcher;
        dslib::CommandBufferGLES* const savedBatcher = theDSLib.m_pCommandBuffer;
        dslib::Camera3D* const savedCurrent = dslib::Camera3D::ms_pCurrentCamera;
        theDSLib.m_pCommandBuffer = &batcher;
        theDSLib.m_pScreens->getCamera(1)->render();
        const int32_t* shift = batcher.getGlobalModelviewTranslate();
        theDSLib.m_pCommandBuffer = savedBatcher;
        dslib::Camera3D::ms_pCurrentCamera = savedCurrent;
        x = ((worldX + (shift[0] >> 12)) % kLevelWidth + kLevelWidth) % kLevelWidth;
        y = worldY + (shift[1] >> 12);
        EXPECT_TRUE(x >= 0 && x < dslib::LCD_WIDTH && y >= 0 && y < dslib::LCD_HEIGHT)
            << "(" << worldX << ", " << worldY << ") is off the screen";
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

    // The clips started so far, with their volumes, from the sound trace.
    std::vector<Started> started() const
    {
        std::vector<Started> out;
        std::ifstream in(m_folder.path() + "sound.jsonl");
        const std::string marker = "\"call\":\"StartAudio\",\"path\":\"";
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find(marker);
            if (at == std::string::npos) continue;
            const size_t start = at + marker.size();
            const std::string path = line.substr(start, line.find('"', start) - start);
            const size_t volume = line.find("\"volume\":");
            out.push_back({path.substr(path.rfind('/') + 1),
                           volume == std::string::npos ? -1 : std::atoi(line.c_str() + volume + 9)});
        }
        return out;
    }
    // The names of the clips started since the mark.
    std::vector<std::string> startedSince(size_t mark) const
    {
        std::vector<std::string> names;
        const std::vector<Started> all = started();
        for (size_t i = mark; i < all.size(); ++i) names.push_back(all[i].name);
        return names;
    }
    size_t mark() const { return started().size(); }
    // Whether a clip of the name (with ".ogg") was started since the mark.
    bool heardSince(size_t mark, std::string const& name) const
    {
        for (std::string const& s : startedSince(mark)) {
            if (s == name + ".ogg" || s == name) return true;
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

}  // namespace home_test
