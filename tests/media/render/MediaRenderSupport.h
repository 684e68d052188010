// The game loop on a 480 x 272 display (the two-screen layout's size) with the managers the media
// states use and a virtual clock stepped a 60 Hz tick per frame.
#pragma once

#include "gfx/GfxTestSupport.h"
#include "gfx/render/RenderSupport.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/core/Timers.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/math/Math.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/input/Input.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/BaseGameImpl.h"
#include "dslib/scene/RootObject.h"
#include "dslib/sound/Sound.h"
#include "dslibi/dslibi.h"
#include "libraries/dslib/core/file/LanguagePrefix.h"
#include "platform/vblank/Interrupts.h"
#include "standin/Clock.h"
#include "standin/Settings.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace media_render {

using gfx_render::Rgba;

// The game's hooks: only the state to start in.
struct Hooks : dslib::BaseGameImpl {
    explicit Hooks(dslib::GameStateID start) : start(start) {}
    dslib::GameStateID getStartupStateID() override { return start; }
    void destroyGlobals() override {}
    // Handed back by getStartupStateID on every call; startGame passes it in.
    dslib::GameStateID start;
};

// Each test installs the fixture's managers into theDSLib's slots, then calls startGame, steps the
// game with frame and reads currentState; TearDown ends the game before anything else is torn
// down.
class MediaRenderTest : public gfx_render::RenderTest {
protected:
    // The display reports its size once, to the first view set-up of the run.
    static void SetUpTestSuite()
    {
        // A heap copy of the settings in force before the suite, restored and freed in
        // TearDownTestSuite; the 480 x 272 size is set before RenderTest::SetUpTestSuite runs, so
        // that set-up sees it.
        ms_saved = new standin::Settings(standin::Settings::current());
        standin::Settings settings = *ms_saved;
        settings.displayWidth = 480;
        settings.displayHeight = 272;
        standin::Settings::set(settings);
        // Zeroed before the base suite set-up and again after the suite, so no backing width from
        // another suite's display is carried across.
        g_backingScreenWidth = 0;
        RenderTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        // Undone in the reverse order of SetUpTestSuite: the base teardown first, then the old
        // settings.
        RenderTest::TearDownTestSuite();
        standin::Settings::set(*ms_saved);
        delete ms_saved;
        g_backingScreenWidth = 0;
    }

    void SetUp() override
    {
        RenderTest::SetUp();
        dslib::Math::initCRC32Table();
        dslib::Memory::init(true);
        dslib::overrideLanguagePrefix("");
        dslib::Interrupts::init();
        // The virtual clock starts at 1000 s; frame() tracks its own offset from that start in
        // m_clockNanos, which begins at 0.
        standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
        // Saved and zeroed here, put back in TearDown.
        m_savedBrightness = g_screenBrightness;
        g_screenBrightness = 0;
        m_resources.appendFactory(new dslib::FileResourceFactory());
    }
    void TearDown() override
    {
        // The game goes first, while the managers it may use are still installed; the managers and
        // their ScopedSlot members are only destroyed with the fixture, after TearDown.
        endGame();
        m_screens.deinit();
        m_backgrounds.clear();
        m_resources.clear();
        // Reinitialised as in SetUp, so interrupt state set during the test does not reach the
        // next one.
        dslib::Interrupts::init();
        dslib::overrideLanguagePrefix(nullptr);
        g_screenBrightness = m_savedBrightness;
        standin::Clock::useReal();
        RenderTest::TearDown();
    }

    // The bytes stay with the fixture for as long as the file manager may hand them out.
    void addFile(const std::string& path, std::vector<uint8_t> bytes)
    {
        // A std::list never moves its elements, so the data pointer given to the file manager
        // stays valid when later files are added.
        m_bytes.push_back(std::move(bytes));
        // Any earlier registration of the path is dropped first, so calling addFile again with the
        // same path registers the new bytes; a failing ASSERT here only returns from addFile.
        m_files.unregisterRamFile(path);
        ASSERT_TRUE(m_files.registerRamFile(path, m_bytes.back().data(), unsigned(m_bytes.back().size())));
    }

    // Builds the game, which enters the start state at once.
    void startGame(dslib::GameStateID start)
    {
        m_game = new dslib::BaseGame(new Hooks(start));
        // Published before init(), which enters the start state, so code reached during that entry
        // can find the game through theDSLib.
        theDSLib.m_pBaseGame = m_game;
        m_game->init();
    }

    void endGame()
    {
        // Deleting a null pointer does nothing, so TearDown can call this whether or not a game
        // was started or already ended.
        delete m_game;
        m_game = nullptr;
        theDSLib.m_pBaseGame = nullptr;
    }

    // One engine frame, a 60 Hz tick after the one before.
    void frame()
    {
        ++m_ticks;
        // Targets are absolute, 1000 ns past tick n/60 s, and only the difference is advanced: the
        // first frame moves 16,667,666 ns (16,666,666 + 1000), the second 16,666,667, so the
        // rounding never drifts.
        const uint64_t target = m_ticks * 1000000000ull / 60 + 1000;
        standin::Clock::advance(target - m_clockNanos);
        m_clockNanos = target;
        // The clock moves before run(), so the frame sees the new time.
        m_game->run();
    }

    dslib::GameStateID currentState() const
    {
        // INVALID_GAMESTATE_ID when the game has no current state.
        return m_game->getCurrentState() ? m_game->getCurrentState()->getId() : dslib::GameState::INVALID_GAMESTATE_ID;
    }

    // One pointer for the whole suite, set and freed by the suite hooks.
    static inline standin::Settings* ms_saved = nullptr;
    std::list<std::vector<uint8_t>> m_bytes;
    dslib::Input m_input;
    dslib::Timers m_timers;
    dslib::TextureVramManager m_textures;
    dslib::Screens m_screens;
    dslib::Wiper m_wiper;
    dslib::BGManager m_backgrounds;
    dslib::Background m_background;
    dslib::TilesetManager m_tilesets;
    dslib::FileMan m_files;
    dslib::ResourceManager m_resources;
    dslib::Sound m_sound;
    // Members are destroyed in reverse declaration order, so these slots go before the managers
    // they point at.
    gfx_test::ScopedSlot<dslib::Input> m_s1{theDSLib.m_pInput, &m_input};
    gfx_test::ScopedSlot<dslib::Timers> m_s2{theDSLib.m_pTimers, &m_timers};
    gfx_test::ScopedSlot<dslib::TextureVramManager> m_s3{theDSLib.m_pTextureVramManager, &m_textures};
    gfx_test::ScopedSlot<dslib::Screens> m_s4{theDSLib.m_pScreens, &m_screens};
    gfx_test::ScopedSlot<dslib::Wiper> m_s5{theDSLib.m_pWiper, &m_wiper};
    gfx_test::ScopedSlot<dslib::BGManager> m_s6{theDSLib.m_pBGManager, &m_backgrounds};
    gfx_test::ScopedSlot<dslib::Background> m_s7{theDSLib.m_pBackground, &m_background};
    gfx_test::ScopedSlot<dslib::TilesetManager> m_s8{theDSLib.m_pTilesetManager, &m_tilesets};
    gfx_test::ScopedSlot<dslib::FileMan> m_s9{theDSLib.m_pFileMan, &m_files};
    gfx_test::ScopedSlot<dslib::ResourceManager> m_s10{theDSLib.m_pResourceManager, &m_resources};
    gfx_test::ScopedSlot<dslib::Sound> m_s11{theDSLib.m_pSound, &m_sound};
    // Created by startGame and deleted by endGame; null in between.
    dslib::BaseGame* m_game = nullptr;
    // Frames run so far; frame() derives its clock target from it.
    uint64_t m_ticks = 0;
    uint64_t m_clockNanos = 0;
    int32_t m_savedBrightness = 0;
};

}  // namespace media_render
