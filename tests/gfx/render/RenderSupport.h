// A headless GL context for the graphics render tests, the frame read back, and the actual picture
// written out when a check fails.
#pragma once

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslibi/dslibi.h"

#include "Graphics2D.h"
#include "standin/HostBridge.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>

namespace gfx_render {

struct Rgba {
    int r, g, b, a;
};

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const tVect2 size = {320 << 16, 240 << 16};
        const tColorRGBA black = {0, 0, 0, 255};
        ASSERT_TRUE(CGraphics2D::Instance()->init(size, black, 2, 14));
    }
    static void TearDownTestSuite() { CGraphics2D::Instance()->cleanup(); }

    void SetUp() override
    {
        m_previous = theDSLib.m_pCommandBuffer;
        theDSLib.m_pCommandBuffer = &m_buffer;
        DSLIBI_SetupGraphicsView();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override
    {
        if (HasFailure())
            saveFrame();
        theDSLib.m_pCommandBuffer = m_previous;
    }

    // One frame of the screens on a cleared display.
    void drawFrame(dslib::Screens& screens)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        m_buffer.beginCommandBuffer();
        screens.renderScreens(0);
        m_buffer.endCommandBuffer();
    }

    // The pixel at (x, y) in display pixels, y downwards.
    static Rgba pixel(int x, int y)
    {
        glFinish();
        uint8_t p[4] = {0, 0, 0, 0};
        glReadPixels(x, dslib::LCD_HEIGHT - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Rgba{p[0], p[1], p[2], p[3]};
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
        const std::string path = std::string(dir ? dir : ".") + "/gfx_" + info->test_suite_name() + "_" +
                                 info->name() + "_actual.png";
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(frame.width);
        image.height = static_cast<png_uint_32>(frame.height);
        image.format = PNG_FORMAT_RGBA;
        png_image_write_to_file(&image, path.c_str(), 0, frame.rgba.data(), 0, nullptr);
        std::fprintf(stderr, "actual frame written to %s\n", path.c_str());
    }

    dslib::CommandBufferGLES m_buffer;
    dslib::CommandBufferGLES* m_previous = nullptr;
};

// Scene objects drawn through the screens: a screens manager in the single-display configuration and
// a texture cache in the global table for the test's lifetime; objects go under m_screens.m_topScreen.
class ScreensRenderTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_previousScreens = theDSLib.m_pScreens;
        m_previousTextures = theDSLib.m_pTextureVramManager;
        theDSLib.m_pScreens = &m_screens;
        theDSLib.m_pTextureVramManager = &m_textures;
        m_screens.init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
    }
    void TearDown() override
    {
        theDSLib.m_pScreens = m_previousScreens;
        theDSLib.m_pTextureVramManager = m_previousTextures;
        RenderTest::TearDown();
    }

    // One frame of the screens; `queuedBefore` empty entries stand in for what the frame queued first.
    void frame(unsigned queuedBefore = 0)
    {
        m_buffer.beginCommandBuffer();
        for (unsigned i = 0; i < queuedBefore; ++i)
            m_buffer.allocCommandEntry();
        m_screens.renderScreens(0);
        m_buffer.endCommandBuffer();
    }

    dslib::TextureVramManager m_textures;
    dslib::Screens m_screens;
    dslib::Screens* m_previousScreens = nullptr;
    dslib::TextureVramManager* m_previousTextures = nullptr;
};

}  // namespace gfx_render
