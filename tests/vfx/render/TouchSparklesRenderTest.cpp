// The touch sparkles drawn through the screens: the sparkles of a touch show at the finger.
#include "gfx/render/RenderSupport.h"
#include "vfx/VfxTestSupport.h"

#include "dslib/gfx/TextureVramManager.h"
#include "dslib/particle/ParticleObject.h"
#include "game/vfx/TouchSparkles.h"

#include <cstdlib>
#include <vector>

namespace {

using gfx_render::Rgba;

// Fixture that puts its own texture VRAM manager in the global slot for each test and keeps a
// GameScope, so input, the single screen and the sparkle sprites are ready before any sparkle is
// built.
class TouchSparklesRenderTest : public gfx_render::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_previousTextures = theDSLib.m_pTextureVramManager;
        theDSLib.m_pTextureVramManager = &m_textures;
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the global manager is restored before the base
        // render state is torn down.
        theDSLib.m_pTextureVramManager = m_previousTextures;
        RenderTest::TearDown();
    }

    // One 8 by 8 frame of a single colour.
    static sprite_test::SpriteRecipe cell(uint8_t r, uint8_t g, uint8_t b) {
        sprite_test::SpriteRecipe recipe;
        recipe.frames = {sprite_test::FrameRecipe{0, 0, 0, 8, 8}};
        recipe.textured = true;
        recipe.rgba[0] = r;
        recipe.rgba[1] = g;
        recipe.rgba[2] = b;
        return recipe;
    }

    // Steps the game frame with the event, then records the screens' drawing between begin and end
    // of the command buffer, so the pixels read afterwards come from this frame.
    void frame(const dslib::InputEvent& event) {
        scope.frame(event);
        m_buffer.beginCommandBuffer();
        scope.m_screens.renderScreens(0);
        m_buffer.endCommandBuffer();
    }

    vfx_test::GameScope scope;
    dslib::TextureVramManager m_textures;
    dslib::TextureVramManager* m_previousTextures = nullptr;
};

TEST_F(TouchSparklesRenderTest, SparklesShowAtTheFinger) {
    // Replaces both sparkle sprites with one solid cell each, red and green, so every lit pixel
    // can be traced to a sparkle by its colour.
    scope.sprites().add("particles/sparkle", cell(255, 0, 0));
    scope.sprites().add("particles/sparkle2", cell(0, 255, 0));
    game::TouchSparkles sparkles;
    sparkles.enable();
    frame(vfx_test::touchAt(100, 80));
    ASSERT_GE(sparkles.getParticleObject()->system.particles.size(), 3u);

    // Every sparkle pixel lies within a cell and a step of the finger, in one of the two colours.
    const int width = dslib::LCD_WIDTH;
    const int height = dslib::LCD_HEIGHT;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // GL rows run from the bottom up, so screen row y is stored in buffer row height - 1 -
            // y.
            const uint8_t* at = &rgba[(size_t(height - 1 - y) * width + x) * 4];
            const Rgba p{at[0], at[1], at[2], at[3]};
            // Black is the cleared background and is not counted.
            if (p.r == 0 && p.g == 0 && p.b == 0) continue;
            ++lit;
            EXPECT_LE(std::abs(x - 100), 10) << x << "," << y;
            EXPECT_LE(std::abs(y - 80), 10) << x << "," << y;
            EXPECT_TRUE((p.r > 200 && p.g == 0) || (p.g > 200 && p.r == 0)) << p.r << " " << p.g << " " << p.b;
            EXPECT_EQ(p.b, 0);
        }
    }
    // 8 * 8 = 64 lit pixels, the area of one whole cell.
    EXPECT_GE(lit, 8 * 8) << "at least one whole sparkle cell was drawn";
}

}  // namespace
