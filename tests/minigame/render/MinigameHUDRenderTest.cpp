// The head-up display drawn through the screens: an image stretched to the display's width, a meter
// whose frame walks to its value, and a text that follows its caller's string or is hidden.
#include "gfx/GfxTestSupport.h"
#include "gfx/render/RenderSupport.h"
#include "minigame/MinigameTestSupport.h"

#include "dslib/gfx/Screens.h"
#include "dslib/gfx/TextureVramManager.h"

namespace {

using dslib::Screens;
using gfx_render::Rgba;
using namespace minigame_test;
using sprite_test::FrameRecipe;
using sprite_test::SpriteRecipe;

const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

class MinigameHUDRenderTest : public gfx_render::RenderTest {
protected:
    MinigameHUDRenderTest() { m_fonts.addFont(kFont, text_test::fontBytes(text_test::metricFont())); }

    void SetUp() override
    {
        RenderTest::SetUp();
        m_screens.init(Screens::CONFIG_SINGLE, Screens::TEMPLATE_0);
    }

    // One engine frame: the display, the scene, then the drawing on a cleared screen.
    void frame(MinigameHUD& hud)
    {
        hud.update();
        m_screens.m_topScreen->updateTree();
        glClear(GL_COLOR_BUFFER_BIT);
        m_textures.preFrame();
        m_buffer.beginCommandBuffer();
        m_screens.renderScreens(0);
        m_buffer.endCommandBuffer();
        m_textures.postFrame();
    }

    static SpriteRecipe coloured(std::vector<FrameRecipe> frames, Rgba colour)
    {
        SpriteRecipe recipe;
        recipe.frames = std::move(frames);
        recipe.textured = true;
        const uint8_t rgba[4] = {uint8_t(colour.r), uint8_t(colour.g), uint8_t(colour.b), 255};
        std::copy(rgba, rgba + 4, recipe.rgba);
        return recipe;
    }

    text_test::FontScope m_fonts;
    sprite_test::FrameTimeScope m_time{1};
    dslib::TextureVramManager m_textures;
    Screens m_screens;
    gfx_test::ScopedSlot<dslib::TextureVramManager> m_texturesSlot{theDSLib.m_pTextureVramManager, &m_textures};
    gfx_test::ScopedSlot<Screens> m_screensSlot{theDSLib.m_pScreens, &m_screens};
};

TEST_F(MinigameHUDRenderTest, ImageMeterAndTextAreDrawnAndFollowTheirSources)
{
    MinigameHUD hud;
    ASSERT_EQ(dslib::LCD_WIDTH, 320);

    // A 64-pixel strip stretched over the 320-pixel display.
    hud.addImage(vec(0, px(10), 0), sprite_test::makeSprite(coloured({FrameRecipe{1, 0, 0, 64, 8}}, kRed)), 0, true,
                 MinigameHUD::FLAG_FIT_TO_WIDTH, false);

    // Ten frames, frame i an 8 x 8 block i x 10 pixels along.
    std::vector<FrameRecipe> steps;
    for (int i = 0; i < 10; ++i)
        steps.push_back(FrameRecipe{1, i * 10, 0, 8, 8});
    int value = 100;
    hud.addMeter(vec(0, px(100), 0), sprite_test::makeSprite(coloured(steps, kGreen)), value, 100, 0, true);

    std::wstring label = L"a";
    auto text = hud.addText(vec(px(10), px(50), 0), kFont, label, 0, true);

    frame(hud);
    expectPixel(2, 13, kRed);
    expectPixel(317, 13, kRed);
    expectPixel(160, 20, kBlack);
    expectPixel(93, 103, kGreen);  // the last frame
    expectPixel(53, 103, kBlack);
    expectPixel(12, 55, kWhite);   // 'a': 5 x 7 from two rows down
    expectPixel(16, 55, kBlack);

    // Half the value: the meter walks back four frames and rests on frame 5; the text becomes the
    // wider 'W'.
    value = 50;
    label = L"W";
    for (int f = 0; f < 6; ++f)
        frame(hud);
    expectPixel(53, 103, kGreen);
    expectPixel(93, 103, kBlack);
    expectPixel(63, 103, kBlack);
    expectPixel(16, 55, kWhite);

    // A hidden text is not drawn; the rest of the display is.
    hud.hideText(text.handle);
    frame(hud);
    expectPixel(12, 55, kBlack);
    expectPixel(53, 103, kGreen);
    expectPixel(317, 13, kRed);
}

}  // namespace
