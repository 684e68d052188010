// Bitmap backgrounds on the display: drawn behind the scene, the right way up, only the image part of
// their texture, at their position, and kept in the texture cache while they show.
#include "RenderSupport.h"

#include "../BackgroundTestSupport.h"

#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/Primitives.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/TextureVramManager.h"
#include "sdk/g2.h"

namespace {

using gfx_render::Rgba;
using gfx_render::kBlack;
using gfx_render::kBlue;
using gfx_render::kGreen;
using gfx_render::kRed;
using gfx_render::kWhite;

// A 48 x 24 picture: red above, green below, a blue column at the left.
titlekit::Image sky()
{
    titlekit::Image image = bg_test::solid(48, 24, 255, 0, 0);
    for (uint32_t y = 0; y < 24; ++y) {
        for (uint32_t x = 0; x < 48; ++x) {
            uint8_t* p = &image.rgba[(y * 48 + x) * 4];
            if (x < 4) {
                p[0] = 0;
                p[2] = 255;
            } else if (y >= 12) {
                p[0] = 0;
                p[1] = 255;
            }
        }
    }
    return image;
}

class WhiteBox : public dslib::Object {
public:
    void render() override { dslib::drawSolidQuad(20, 4, 8, 8, -4096, 0x7FFF, 31, 0); }
};

class BackgroundRenderTest : public bg_test::BackgroundFixtureOn<gfx_render::RenderTest> {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_screens.init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
        addFile("/bg/sky.ibit", bg_test::ibitOf(sky()));
        dslib::BGSpec spec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED);
        spec.m_loader = dslib::BGLoader::create(std::string("bg/sky"));
        initManager(spec);
    }
    void TearDown() override
    {
        m_screens.deinit();
        RenderTest::TearDown();
    }

    void frame() { drawFrame(m_screens); }

    dslib::TextureVramManager m_textures;
    dslib::Screens m_screens;
    gfx_test::ScopedSlot<dslib::TextureVramManager> m_texturesSlot{theDSLib.m_pTextureVramManager, &m_textures};
    gfx_test::ScopedSlot<dslib::Screens> m_screensSlot{theDSLib.m_pScreens, &m_screens};
};


TEST_F(BackgroundRenderTest, BitmapIsDrawnBehindTheScene)
{
    WhiteBox box;
    m_screens.m_topScreen->add(&box);
    const uint32_t saved = DSLIBI_BGPriorities[0];
    // Every priority register value leaves the layer inside the view.
    for (uint32_t priority = 0; priority < 4; ++priority) {
        DSLIBI_BGPriorities[0] = priority;
        SCOPED_TRACE("priority " + std::to_string(priority));
        frame();
        expectPixel(10, 2, kRed);
        expectPixel(10, 20, kGreen);  // the file's first row is the picture's bottom
        expectPixel(1, 10, kBlue);
        expectPixel(24, 8, kWhite);  // the scene over the background
        expectPixel(47, 23, kGreen);
        expectPixel(50, 10, kBlack);  // the texture past the image is not shown
        expectPixel(10, 26, kBlack);
    }
    DSLIBI_BGPriorities[0] = saved;
    m_screens.m_topScreen->remove(&box);
}

TEST_F(BackgroundRenderTest, PositionMovesThePicture)
{
    m_manager.setPosition(0, dslib::basic_sVector<int>(100 * gfx_test::kOne, 60 * gfx_test::kOne, 0));
    frame();
    expectPixel(10, 2, kBlack);
    expectPixel(110, 62, kRed);
    expectPixel(101, 70, kBlue);
    expectPixel(110, 80, kGreen);
}

TEST_F(BackgroundRenderTest, TextureStaysWhileShownAndGoesWithTheLayer)
{
    const uint32_t key = m_manager.getEntry(0)->layer.getTextureKey();
    for (int i = 0; i < 200; ++i) {
        m_textures.preFrame();
        frame();
        m_textures.postFrame();
    }
    EXPECT_NE(m_textures.textureLoadedGLES(key), 0u) << "drawing counts as a use";
    expectPixel(10, 2, kRed);

    // Another bitmap replaces the texture under the same key.
    addFile("/bg/night.ibit", bg_test::ibitOf(bg_test::solid(16, 16, 0, 0, 255)));
    m_manager.setBg(0, "bg/night", false);
    m_manager.preFrame();  // the file's buffer goes; the texture stays
    frame();
    expectPixel(10, 2, kBlue);
    expectPixel(20, 2, kBlack);

    m_manager.clear();
    EXPECT_EQ(m_textures.textureLoadedGLES(key), 0u);
    frame();
    expectPixel(10, 2, kBlack);
}

}  // namespace
