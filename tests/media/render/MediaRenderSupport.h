// The game loop on a 480 x 272 display (the two-screen layout's size) with the managers the media
// states use, a virtual clock stepped a 60 Hz tick per frame, and the frame read back.
#pragma once

#include "Graphics2D.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/core/Timers.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/math/Math.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/CommandBufferGLES.h"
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
#include "standin/HostBridge.h"
#include "standin/Settings.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <list>
#include <string>
#include <vector>

namespace media_render {

struct Rgba {
    int r, g, b;
};

// The game's hooks: only the state to start in.
struct Hooks : dslib::BaseGameImpl {
    explicit Hooks(dslib::GameStateID start) : start(start) {}
    dslib::GameStateID getStartupStateID() override { return start; }
    void destroyGlobals() override {}
    dslib::GameStateID start;
};

class MediaRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ms_saved = new standin::Settings(standin::Settings::current());
        standin::Settings settings = *ms_saved;
        settings.displayWidth = 480;
        settings.displayHeight = 272;
        standin::Settings::set(settings);
        g_backingScreenWidth = 0;
        const tVect2 size = {480 << 16, 272 << 16};
        const tColorRGBA black = {0, 0, 0, 255};
        ASSERT_TRUE(CGraphics2D::Instance()->init(size, black, 2, 14));
    }
    static void TearDownTestSuite()
    {
        CGraphics2D::Instance()->cleanup();
        standin::Settings::set(*ms_saved);
        delete ms_saved;
        g_backingScreenWidth = 0;
    }

    void SetUp() override
    {
        dslib::Math::initCRC32Table();
        dslib::Memory::init(true);
        dslib::overrideLanguagePrefix("");
        dslib::Interrupts::init();
        standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
        m_savedBrightness = g_screenBrightness;
        g_screenBrightness = 0;
        DSLIBI_SetupGraphicsView();
        m_resources.appendFactory(new dslib::FileResourceFactory());
        theDSLib.m_pInput = &m_input;
        theDSLib.m_pTimers = &m_timers;
        theDSLib.m_pCommandBuffer = &m_buffer;
        theDSLib.m_pTextureVramManager = &m_textures;
        theDSLib.m_pScreens = &m_screens;
        theDSLib.m_pWiper = &m_wiper;
        theDSLib.m_pBGManager = &m_backgrounds;
        theDSLib.m_pBackground = &m_background;
        theDSLib.m_pTilesetManager = &m_tilesets;
        theDSLib.m_pFileMan = &m_files;
        theDSLib.m_pResourceManager = &m_resources;
        theDSLib.m_pSound = &m_sound;
    }
    void TearDown() override
    {
        if (HasFailure()) saveFrame();
        delete m_game;
        m_game = nullptr;
        theDSLib.m_pBaseGame = nullptr;
        m_screens.deinit();
        m_backgrounds.clear();
        m_resources.clear();
        theDSLib.m_pInput = nullptr;
        theDSLib.m_pTimers = nullptr;
        theDSLib.m_pCommandBuffer = nullptr;
        theDSLib.m_pTextureVramManager = nullptr;
        theDSLib.m_pScreens = nullptr;
        theDSLib.m_pWiper = nullptr;
        theDSLib.m_pBGManager = nullptr;
        theDSLib.m_pBackground = nullptr;
        theDSLib.m_pTilesetManager = nullptr;
        theDSLib.m_pFileMan = nullptr;
        theDSLib.m_pResourceManager = nullptr;
        theDSLib.m_pSound = nullptr;
        dslib::Interrupts::init();
        dslib::overrideLanguagePrefix(nullptr);
        g_screenBrightness = m_savedBrightness;
        standin::Clock::useReal();
    }

    // The bytes stay with the fixture for as long as the file manager may hand them out.
    void addFile(const std::string& path, std::vector<uint8_t> bytes)
    {
        m_bytes.push_back(std::move(bytes));
        m_files.unregisterRamFile(path);
        ASSERT_TRUE(m_files.registerRamFile(path, m_bytes.back().data(), unsigned(m_bytes.back().size())));
    }

    // Builds the game, which enters the start state at once.
    void startGame(dslib::GameStateID start)
    {
        m_game = new dslib::BaseGame(new Hooks(start));
        theDSLib.m_pBaseGame = m_game;
        m_game->init();
    }

    // One engine frame, a 60 Hz tick after the one before.
    void frame()
    {
        ++m_ticks;
        const uint64_t target = m_ticks * 1000000000ull / 60 + 1000;
        standin::Clock::advance(target - m_clockNanos);
        m_clockNanos = target;
        m_game->run();
    }

    dslib::GameStateID currentState() const
    {
        return m_game->getCurrentState() ? m_game->getCurrentState()->getId() : dslib::GameState::INVALID_GAMESTATE_ID;
    }

    // The pixel at (x, y) in display pixels, y downwards.
    static Rgba pixel(int x, int y)
    {
        glFinish();
        uint8_t p[4] = {0, 0, 0, 0};
        glReadPixels(x, 272 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Rgba{p[0], p[1], p[2]};
    }

    static void expectPixel(int x, int y, Rgba expected, int tolerance = 2)
    {
        const Rgba got = pixel(x, y);
        EXPECT_NEAR(got.r, expected.r, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.g, expected.g, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.b, expected.b, tolerance) << "at " << x << "," << y;
    }

    // The actual frame, for a look at what a failing test drew.
    static void saveFrame()
    {
        const standin::Frame frame = standin::HostBridge::readFrame();
        const char* dir = std::getenv("BOWSHOP_TEST_TMP");
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = std::string(dir ? dir : ".") + "/media_" + info->test_suite_name() + "_" +
                                 info->name() + "_actual.png";
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(frame.width);
        image.height = static_cast<png_uint_32>(frame.height);
        image.format = PNG_FORMAT_RGBA;
        png_image_write_to_file(&image, path.c_str(), 0, frame.rgba.data(), 0, nullptr);
        std::fprintf(stderr, "actual frame written to %s\n", path.c_str());
    }

    static inline standin::Settings* ms_saved = nullptr;
    std::list<std::vector<uint8_t>> m_bytes;
    dslib::Input m_input;
    dslib::Timers m_timers;
    dslib::CommandBufferGLES m_buffer;
    dslib::TextureVramManager m_textures;
    dslib::Screens m_screens;
    dslib::Wiper m_wiper;
    dslib::BGManager m_backgrounds;
    dslib::Background m_background;
    dslib::TilesetManager m_tilesets;
    dslib::FileMan m_files;
    dslib::ResourceManager m_resources;
    dslib::Sound m_sound;
    dslib::BaseGame* m_game = nullptr;
    uint64_t m_ticks = 0;
    uint64_t m_clockNanos = 0;
    int32_t m_savedBrightness = 0;
};

}  // namespace media_render
