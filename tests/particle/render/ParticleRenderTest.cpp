// Particles drawn through the screens: a particle object under the top screen's root, its quads read
// back from the frame, and the textures its renderer gives back when it goes.
#include "gfx/render/RenderSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

#include "dslib/gfx/Screen.h"
#include "dslib/particle/ParticleObject.h"

namespace {

using namespace dslib::particle;
using gfx_render::Rgba;
using namespace sprite_test;

class ParticleRenderTest : public gfx_render::ScreensRenderTest {
protected:
    // One white 8 by 8 frame: each particle shows as an 8-pixel square of its colour.
    static SpriteRecipe whiteCell() {
        SpriteRecipe recipe;
        recipe.frames = {FrameRecipe{0, 0, 0, 8, 8}};
        recipe.textured = true;
        return recipe;
    }

    static Particle particle(int x, int y, int r, int g, int b, int alpha) {
        Particle p;
        p.position.set(px(x), px(y), 0);
        p.startPosition = p.position;
        p.size.set(4096, 4096, 4096);
        p.color.set(r, g, b);
        p.alpha = alpha;
        p.frame = 255;
        return p;
    }

    ResourceScope m_resources;
};

TEST_F(ParticleRenderTest, ParticlesShowAsTintedSquaresAtTheObjectsPosition) {
    const dslib::ResourceRef<dslib::SpriteResourceData, 0> sprite(makeSprite(whiteCell()));
    auto* object = new ParticleObject(
        4, Ref<Renderer>(new AnimSpriteRenderer(sprite, AnimSpriteRenderer::ANIM_SPRITE_TINT)), 0, 0);
    object->raiseFlags(dslib::Object::FLAG_ACTIVE | dslib::Object::FLAG_OWNED);
    object->setPosition(vec(px(100), px(50), 0));
    object->system.particles = {particle(10, 10, 4096, 0, 0, 4096), particle(30, 10, 0, 4096, 0, 4096),
                                particle(10, 40, 0, 0, 4096, 2048)};
    dslib::Screen* root = m_screens.m_topScreen;
    root->add(object);

    frame();
    expectPixel(111, 61, Rgba{255, 0, 0, 255});
    expectPixel(117, 67, Rgba{255, 0, 0, 255});
    expectPixel(131, 63, Rgba{0, 255, 0, 255});
    // Half opacity: 5-bit alpha 16, blended over black.
    expectPixel(113, 93, Rgba{0, 0, 132, 255}, 3);
    expectPixel(119, 63, Rgba{0, 0, 0, 255});
    expectPixel(109, 61, Rgba{0, 0, 0, 255});
    expectPixel(125, 63, Rgba{0, 0, 0, 255});

    const uint32_t key = sprite.getData()->frame(0)->textureKey;
    EXPECT_NE(m_textures.textureLoadedGLES(key), 0u) << "uploaded by the renderer";
    root->remove(object);
    EXPECT_EQ(m_textures.textureLoadedGLES(key), 0u) << "given back with the renderer";
}

// Two sprite resources, the batcher's ring one entry short of full: taking the second record's entry
// makes the batcher draw what it holds, and the first record's quads must already be in it.
TEST_F(ParticleRenderTest, RecordsSurviveTheBatcherRingFilling) {
    auto* renderer = new AnimSpriteRenderer(AnimSpriteRenderer::ANIM_SPRITE_TINT);
    renderer->addResource(dslib::ResourceRef<dslib::SpriteResourceData, 0>(makeSprite(whiteCell())));
    renderer->addResource(dslib::ResourceRef<dslib::SpriteResourceData, 0>(makeSprite(whiteCell())));
    auto* object = new ParticleObject(4, Ref<Renderer>(renderer), 0, 0);
    object->raiseFlags(dslib::Object::FLAG_ACTIVE | dslib::Object::FLAG_OWNED);
    Particle second = particle(40, 20, 4096, 4096, 4096, 4096);
    second.spriteIndex = 1;
    object->system.particles = {particle(20, 20, 4096, 4096, 4096, 4096), second};
    m_screens.m_topScreen->add(object);
    for (unsigned queued : {0u, dslib::CommandBufferGLES::kEntryCount - 1}) {
        SCOPED_TRACE(queued);
        glClear(GL_COLOR_BUFFER_BIT);
        object->system.particles[0].frame = 255;
        object->system.particles[1].frame = 255;
        frame(queued);
        expectPixel(23, 23, Rgba{255, 255, 255, 255});
        expectPixel(43, 23, Rgba{255, 255, 255, 255});
    }
    m_screens.m_topScreen->remove(object);
}

}  // namespace
