// The brightness fade read back from the real GL frame.
#include "platform/frame/BrightnessOverlay.h"

#include "dslibi/dslibi.h"

#include "dslib/gfx/ScreenSize.h"

#include "GLContextFixture.h"
#include "standin/HostBridge.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Rgb {
    int r, g, b;
};

struct OverlayCase {
    const char* name;
    int brightness;
    Rgb expected;   // over a frame cleared to (200, 40, 0)
};

class BrightnessOverlayTest : public GLContextFixture<::testing::TestWithParam<OverlayCase>> {
protected:
    static void SetUpTestSuite()
    {
        GLContextFixture::SetUpTestSuite();
        DSLIBI_SetupGraphicsView();
    }

    // A frame as the engine might leave it: a base colour, a depth test on that rejects everything
    // behind what was drawn, and a current colour that is neither white nor black.
    static void drawBaseFrame()
    {
        glClearColor(200 / 255.0f, 40 / 255.0f, 0.0f, 1.0f);
        glClearDepthf(0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glColor4f(0.0f, 1.0f, 0.0f, 0.5f);
    }
};

TEST_P(BrightnessOverlayTest, FadesTheWholeFrame)
{
    drawBaseFrame();
    drawBrightnessOverlay(GetParam().brightness);
    glFinish();
    const standin::Frame frame = standin::HostBridge::readFrame();
    ASSERT_EQ(dslib::LCD_WIDTH, frame.width);
    ASSERT_EQ(dslib::LCD_HEIGHT, frame.height);
    const Rgb& e = GetParam().expected;
    const int points[][2] = {{0, 0}, {frame.width - 1, 0}, {frame.width / 2, frame.height / 2},
                             {0, frame.height - 1}, {frame.width - 1, frame.height - 1}};
    for (const auto& p : points) {
        const uint8_t* px = &frame.rgba[(static_cast<size_t>(p[1]) * frame.width + p[0]) * 4];
        EXPECT_NEAR(e.r, px[0], 2) << "at " << p[0] << "," << p[1];
        EXPECT_NEAR(e.g, px[1], 2) << "at " << p[0] << "," << p[1];
        EXPECT_NEAR(e.b, px[2], 2) << "at " << p[0] << "," << p[1];
    }
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    if (GetParam().brightness != 0) {
        EXPECT_FLOAT_EQ(1.0f, colour[1]) << "the colour is reset to white afterwards";
        EXPECT_FLOAT_EQ(1.0f, colour[0]);
        EXPECT_FLOAT_EQ(1.0f, colour[3]);
    } else {
        EXPECT_FLOAT_EQ(0.0f, colour[0]) << "nothing touched the frame's colour";
        EXPECT_FLOAT_EQ(0.5f, colour[3]);
    }
    glDisable(GL_DEPTH_TEST);
}

// Blended: base × (1 − a) + shade × a, with a = |brightness| / 16; opaque from alpha 0.87 up.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrightnessOverlayTest,
    ::testing::Values(OverlayCase{"white16", 16, {255, 255, 255}},
                      OverlayCase{"white14IsOpaque", 14, {255, 255, 255}},
                      OverlayCase{"white13IsBlended", 13, {245, 215, 207}},
                      OverlayCase{"blackMinus1", -1, {188, 38, 0}},
                      OverlayCase{"blackMinus16", -16, {0, 0, 0}},
                      OverlayCase{"noneAt0", 0, {200, 40, 0}}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return info.param.name; });

}  // namespace
