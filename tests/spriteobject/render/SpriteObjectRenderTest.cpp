// A sprite object in a screen root drawn through the screens and its billboard, and the first frame's
// upload held back while the sprite cannot be seen.
#include "gfx/render/RenderSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

#include "dslib/gfx/Screen.h"
#include "dslib/scene/NewSpriteObject.h"

namespace {

using dslib::NewSpriteObject;
using gfx_render::Rgba;
using namespace sprite_test;

class SpriteObjectRenderTest : public gfx_render::ScreensRenderTest {
protected:
    // A textured sprite of two frames: 16 × 8 pixels, then 4 × 4 pixels moved by (20, 0).
    static SpriteRecipe redSprite()
    {
        SpriteRecipe recipe;
        recipe.frames = {FrameRecipe{1, 0, 0, 16, 8}, FrameRecipe{1, 20, 0, 4, 4}};
        recipe.textured = true;
        recipe.rgba[0] = 255;
        recipe.rgba[1] = 0;
        recipe.rgba[2] = 0;
        recipe.rgba[3] = 255;
        return recipe;
    }

    static uint32_t keyOfFrame(const NewSpriteObject& sprite, unsigned i)
    {
        return sprite.getSpriteData()->frame(i)->textureKey;
    }

    ResourceScope m_resources;
};

TEST_F(SpriteObjectRenderTest, DrawsItsFrameAtItsPosition)
{
    NewSpriteObject sprite(makeSprite(redSprite()), NewSpriteObject::TYPE_BILLBOARD, false);
    sprite.setPosition(vec(px(40), px(30), 0));
    dslib::Screen* root = m_screens.m_topScreen;
    root->add(&sprite);

    frame();
    expectPixel(41, 31, Rgba{255, 0, 0, 255});
    expectPixel(55, 37, Rgba{255, 0, 0, 255});
    expectPixel(57, 33, Rgba{0, 0, 0, 255});
    expectPixel(45, 39, Rgba{0, 0, 0, 255});
    expectPixel(39, 33, Rgba{0, 0, 0, 255});

    // The next frame of the animation is drawn at its own offset; the sprite stays in the render list.
    FrameTimeScope time(1);
    sprite.playAnim(false, false);
    sprite.update();
    EXPECT_EQ(sprite.getFrame(), 1u);
    glClear(GL_COLOR_BUFFER_BIT);
    frame();
    expectPixel(61, 31, Rgba{255, 0, 0, 255});
    expectPixel(45, 33, Rgba{0, 0, 0, 255});
    EXPECT_FALSE(sprite.hasFlags(dslib::Object::FLAG_NOT_QUEUED));
    EXPECT_EQ(m_buffer.getGlobalTextureTranslate()[0], 0) << "the texture translation is reset";

    root->remove(&sprite);
}

TEST_F(SpriteObjectRenderTest, UnseenSpritesUploadTheirFirstFrameWhenDrawn)
{
    struct Case {
        const char* name;
        bool visible;
        int opacity;
        bool uploadedAtOnce;
    };
    const Case cases[] = {
        {"visible", true, 4096, true},
        {"invisible", false, 4096, false},
        {"transparent", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewSpriteObject sprite(Handle(), NewSpriteObject::TYPE_BILLBOARD, false);
        sprite.setVisible(c.visible);
        sprite.setOpacity(c.opacity);
        sprite.setResource(makeSprite(redSprite()), false);
        EXPECT_EQ(dslib::ScopedSkipAutoUpload::ms_skipLevel, 0);
        EXPECT_EQ(m_textures.textureLoadedGLES(keyOfFrame(sprite, 0)) != 0, c.uploadedAtOnce);

        // Once it can be seen, drawing uploads the frame.
        sprite.setVisible(true);
        sprite.setOpacity(4096);
        m_screens.m_topScreen->add(&sprite);
        frame();
        EXPECT_NE(m_textures.textureLoadedGLES(keyOfFrame(sprite, 0)), 0u);
        m_screens.m_topScreen->remove(&sprite);
    }
}

}  // namespace
