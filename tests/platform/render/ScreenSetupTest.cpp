// The platform layer's view set-up and GL error report, with a real GL context.
#include "dslibi/dslibi.h"

#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/StateCache.h"

#include "GLContextFixture.h"
#include "standin/Settings.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class ScreenSetupTest : public GLContextFixture<> {};

// The display is asked once, on the first set-up; a display that reports no width gets 320 x 240.
TEST_F(ScreenSetupTest, ScreenSizeGlobalsFollowTheDisplay)
{
    struct Case {
        int displayWidth, displayHeight;
        int width, height, halfWidth, halfHeight, tilesWide, tilesHigh;
    };
    const Case cases[] = {
        {0, 0, 320, 240, 160, 120, 40, 30},
        {0, 600, 320, 240, 160, 120, 40, 30},
        {480, 272, 480, 272, 240, 136, 60, 34},
        {1023, 577, 1023, 577, 511, 288, 127, 72},
    };
    const standin::Settings saved = standin::Settings::current();
    for (const Case& c : cases) {
        standin::Settings s = saved;
        s.displayWidth = c.displayWidth;
        s.displayHeight = c.displayHeight;
        standin::Settings::set(s);
        g_backingScreenWidth = 0;
        DSLIBI_SetupGraphicsView();
        const std::string at = std::to_string(c.displayWidth) + "x" + std::to_string(c.displayHeight);
        EXPECT_EQ(c.width, dslib::LCD_WIDTH) << at;
        EXPECT_EQ(c.height, dslib::LCD_HEIGHT) << at;
        EXPECT_EQ(c.halfWidth, dslib::LCD_WIDTH_HALF) << at;
        EXPECT_EQ(c.halfHeight, dslib::LCD_HEIGHT_HALF) << at;
        EXPECT_EQ(c.tilesWide, dslib::LCD_WIDTH_TILES) << at;
        EXPECT_EQ(c.tilesHigh, dslib::LCD_HEIGHT_TILES) << at;
    }
    standin::Settings::set(saved);

    // Later set-ups keep the size first read.
    DSLIBI_SetupGraphicsView();
    EXPECT_EQ(1023, dslib::LCD_WIDTH);
    g_backingScreenWidth = 0;
    DSLIBI_SetupGraphicsView();
    EXPECT_EQ(320, dslib::LCD_WIDTH);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(320, viewport[2]);
    EXPECT_EQ(240, viewport[3]);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(ScreenSetupTest, GLErrorsAreDrainedAndPrinted)
{
    while (glGetError() != GL_NO_ERROR) {
    }
    glEnable(0xFFFF);   // not a capability: GL_INVALID_ENUM
    ::testing::internal::CaptureStdout();
    checkGLError("glEnable", "Demo.cpp", 42);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ("GL ERROR 0x0500 (1280): glEnable at line 42, file Demo.cpp\n", out);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// Every set-up resets the cache to GL's defaults: a state changed behind the cache's back is set
// again, and a texture the cache believed bound is bound again on its next use.
TEST_F(ScreenSetupTest, EverySetUpResetsTheStateCache)
{
    DSLIBI_SetupGraphicsView();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    statecache_glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_BLEND);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);

    DSLIBI_SetupGraphicsView();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    dslib::gl::resetCounters();
    statecache_glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(dslib::gl::counters().textureBinds, 1u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    statecache_glDeleteTextures(1, &texture);
}

}  // namespace
