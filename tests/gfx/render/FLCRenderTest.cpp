// An FLC animation played into a background layer and read back from the display: upright, only the
// picture part of its texture, each new frame uploaded into the same texture.
#include "RenderSupport.h"

#include "../BackgroundTestSupport.h"
#include "../FlcTestSupport.h"

#include "dslib/gfx/FLCPlayer.h"
#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/TextureVramManager.h"
#include "standin/Clock.h"

namespace {

using gfx_render::Rgba;
using gfx_render::kBlack;
using gfx_render::kBlue;
using gfx_render::kGreen;
using gfx_render::kRed;
using gfx_render::kWhite;


// A 40 x 20 picture: `top` above row 10, `bottom` below.
flc_test::Picture halves(uint8_t top, uint8_t bottom)
{
    flc_test::Picture picture(40 * 20, bottom);
    std::fill(picture.begin(), picture.begin() + 40 * 10, top);
    return picture;
}

class FLCRenderTest : public bg_test::BackgroundFixtureOn<gfx_render::RenderTest> {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
        m_screens.init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
        initManager(FLCPlayer::getFLCSpec(dslib::SCREEN_TOP));
        std::vector<titlekit::Rgb> palette = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
        titlekit::FlcAnimation flc;
        std::string error;
        ASSERT_TRUE(titlekit::flcFromPictures(40, 20, palette, {halves(1, 2), halves(2, 1)}, {0, 0}, false, flc, &error))
            << error;
        m_file = titlekit::writeFlc(flc);
    }
    void TearDown() override
    {
        m_screens.deinit();
        standin::Clock::useReal();
        RenderTest::TearDown();
    }

    void frame() { drawFrame(m_screens); }

    bg_test::Bytes m_file;
    dslib::TextureVramManager m_textures;
    dslib::Screens m_screens;
    gfx_test::ScopedSlot<dslib::TextureVramManager> m_texturesSlot{theDSLib.m_pTextureVramManager, &m_textures};
    gfx_test::ScopedSlot<dslib::Screens> m_screensSlot{theDSLib.m_pScreens, &m_screens};
};

TEST_F(FLCRenderTest, FramesShowInTheLayerUprightAndReuseItsTexture)
{
    FLCPlayer player(0, m_screens.m_topScreen);
    ASSERT_TRUE(player.openFLC(m_file.data(), unsigned(m_file.size()), FLCPlayer::kNoLoop));
    player.update();
    const dslib::BGLayer& layer = m_manager.getEntry(0)->layer;
    const uint32_t texture = layer.getTextureID();
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(m_textures.textureLoadedGLES(layer.getTextureKey()), texture);
    EXPECT_EQ(layer.m_textureWidth, 64u);
    EXPECT_EQ(layer.m_textureHeight, 32u);
    EXPECT_EQ(layer.m_imageWidth, 40u);
    EXPECT_EQ(layer.m_imageHeight, 20u);

    frame();
    expectPixel(20, 4, kRed);
    expectPixel(20, 15, kBlue);
    expectPixel(50, 4, kBlack);  // the texture past the picture is not shown
    expectPixel(20, 25, kBlack);

    // The next frame goes straight into the layer's texture: one upload, the same name.
    const uint32_t uploads = dslib::gl::counters().textureUploads;
    player.update();
    EXPECT_EQ(dslib::gl::counters().textureUploads, uploads + 1);
    EXPECT_EQ(layer.getTextureID(), texture);
    frame();
    expectPixel(20, 4, kBlue);
    expectPixel(20, 15, kRed);
}

TEST_F(FLCRenderTest, ALayerThatLostItsTextureGetsANewOne)
{
    FLCPlayer player(0, nullptr);
    ASSERT_TRUE(player.openFLC(m_file.data(), unsigned(m_file.size()), FLCPlayer::kNoLoop));
    player.update();
    const dslib::BGLayer& layer = m_manager.getEntry(0)->layer;
    // The cache lets go of it (as after 180 frames unseen); the next frame registers it again.
    m_textures.removeGLES(layer.getTextureKey(), true);
    player.update();
    EXPECT_NE(layer.getTextureID(), 0u);
    EXPECT_EQ(m_textures.textureLoadedGLES(layer.getTextureKey()), layer.getTextureID());
    frame();
    expectPixel(20, 4, kBlue);

    // A player whose layer the manager does not have registers nothing.
    FLCPlayer stray(5, nullptr);
    ASSERT_TRUE(stray.openFLC(m_file.data(), unsigned(m_file.size()), FLCPlayer::kNoLoop));
    stray.update();
    EXPECT_EQ(m_textures.textureLoadedGLES(dslib::BGLayer::kTextureKeyBase + 5), 0u);
}

}  // namespace
