// The animated-sprite particle renderer without GL: how it cuts a sprite resource into cells, steps
// each particle's animation, kills at the end, and what quads it queues into the draw batcher.
#include "ParticleTestSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

#include "dslib/particle/ParticleRenderer.h"
#include "dslib/particle/ParticleSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dslib::particle;
using particle_test::Frames;
using particle_test::kOne;
using particle_test::particleAt;
using particle_test::Quad;
using sprite_test::FrameRecipe;
using sprite_test::ParamEntry;
using sprite_test::SpriteRecipe;
using SpriteRef = dslib::ResourceRef<dslib::SpriteResourceData, 0>;

using particle_test::px;

// Wraps a built sprite in the handle type that the renderer's constructor and addResource take.
SpriteRef sprite(SpriteRecipe recipe) { return SpriteRef(sprite_test::makeSprite(std::move(recipe))); }

// n frames of 8 by 8 pixels, each shown `time` extra updates, drawn from the particle's position.
SpriteRef cells(unsigned n, uint16_t time = 0) { return sprite(sprite_test::frames(n, time)); }

// Every test gets the resource scope and a per-frame batcher; tests call m_frames.next() before
// each render that they inspect.
class RendererTest : public ::testing::Test {
protected:
    // The CRC table for parameter names and a resource manager.
    sprite_test::ResourceScope m_resources;
    Frames m_frames;
};

TEST_F(RendererTest, RecordsCutTheTextureIntoCells) {
    SpriteRecipe sheet;
    sheet.frames.assign(6, FrameRecipe{0, 0, 0, 32, 16});
    AnimSpriteRenderer renderer(sprite(sheet), 0);
    const AnimSpriteRenderer::AnimInfo& plain = renderer.animInfos[0];
    EXPECT_EQ(plain.cellWidth, px(8)) << "no bounds: 8-pixel cells";
    EXPECT_EQ(plain.cellHeight, px(8));
    ASSERT_EQ(plain.frames.size(), 6u);
    // A frame-0 width of 32 in cells of 8 gives 5 columns.
    EXPECT_FLOAT_EQ(plain.frames[1].texLeft, 0.25f);
    EXPECT_FLOAT_EQ(plain.frames[1].texRight, 0.5f);
    EXPECT_FLOAT_EQ(plain.frames[1].texTop, 0.0f);
    EXPECT_FLOAT_EQ(plain.frames[1].texBottom, 0.5f);
    EXPECT_FLOAT_EQ(plain.frames[5].texLeft, 0.0f);
    EXPECT_FLOAT_EQ(plain.frames[5].texTop, 0.5f);
    EXPECT_EQ(plain.frames[0].textureWidth, 32u);
    // Two bytes per texel: a width of 32 times a height of 16 gives 1024 bytes.
    EXPECT_EQ(plain.frames[0].textureBytes, 32 * 2 * 16);
    EXPECT_EQ(plain.pixelType, 0u) << "only the two 16-bit kinds name a pixel type";

    // Frame at (2, 3) sized 10 by 12 with centre (4, 6): the plain offset is the frame position
    // minus the centre, and the mirrored offset is the centre minus the far edge (4 - 12 = -8 in
    // x, 6 - 15 = -9 in y). The bounds box sets the cell to 16 by 4.
    SpriteRecipe placed;
    placed.frames = {FrameRecipe{0, 2, 3, 10, 12}};
    placed.hasParams = true;
    placed.params = {ParamEntry::point("center", 4, 6), ParamEntry::box("bounds", 0, 0, 16, 4)};
    // addResource returns the index of the new record, here 1 after the record made by the
    // constructor.
    EXPECT_EQ(renderer.addResource(sprite(placed)), 1u);
    const AnimSpriteRenderer::AnimInfo& info = renderer.animInfos[1];
    EXPECT_EQ(info.cellWidth, px(16));
    EXPECT_EQ(info.cellHeight, px(4));
    const AnimSpriteRenderer::FrameInfo& f = info.frames[0];
    EXPECT_EQ(f.width, px(10));
    EXPECT_EQ(f.offsetX, px(2 - 4));
    EXPECT_EQ(f.offsetY, px(3 - 6));
    EXPECT_EQ(f.mirroredOffsetX, px(4 - 2 - 10));
    EXPECT_EQ(f.mirroredOffsetY, px(6 - 3 - 12));

    // An empty handle makes a record with nothing to draw.
    EXPECT_EQ(renderer.addResource(SpriteRef()), 2u);
    EXPECT_TRUE(renderer.animInfos[2].frames.empty());
}

// Each record holds one load of its sprite. The constructor plus addResource load first twice;
// replacing record 0 with second moves one load across; destroying the renderer releases all of
// them.
TEST_F(RendererTest, RecordsHoldOneLoadEach) {
    const SpriteRef first = cells(2);
    const SpriteRef second = cells(3);
    {
        AnimSpriteRenderer renderer(first, 0);
        renderer.addResource(first);
        EXPECT_EQ(first.getLoader()->getLoadCount(), 2u);
        EXPECT_EQ(renderer.setResource(second, 0), 0u);
        // An index past the end does not leave a gap: the record is appended at index 2, the next
        // free slot.
        EXPECT_EQ(renderer.setResource(second, 7), 2u) << "past the end: appended";
        EXPECT_EQ(renderer.getNumResources(), 3u);
        EXPECT_EQ(renderer.animInfos[0].frames.size(), 3u);
        EXPECT_EQ(first.getLoader()->getLoadCount(), 1u);
        EXPECT_EQ(second.getLoader()->getLoadCount(), 2u);
        // Loads are counted again after the reserve, so moving the records into new storage
        // neither drops nor doubles a load.
        renderer.reserveResources(10);  // moving the records keeps their loads
        renderer.addResource(first);
        EXPECT_EQ(first.getLoader()->getLoadCount(), 2u);
    }
    EXPECT_EQ(first.getLoader()->getLoadCount(), 0u);
    EXPECT_EQ(second.getLoader()->getLoadCount(), 0u);
}

// ---- animation ----

struct Steps {
    const char* name;
    unsigned char rendererFlags;
    uint8_t particleFlags;
    // One sprite frame for each entry, with the entry as that frame's duration.
    std::vector<uint16_t> durations;
    std::vector<int> frames;  // the frame after each update; -1: killed
};

// Each row renders once per expected entry. For example, durations {2, 0, 1} show frame 0 for
// three updates, then frame 1 for one, then hold frame 2, because the last frame is kept when
// neither looping nor killing is asked for.
TEST_F(RendererTest, FramesStepHoldLoopOrKill) {
    const Steps table[] = {
        {"forward holds the last frame", 0, 0, {0, 0, 0}, {0, 1, 2, 2, 2}},
        {"renderer kills at the end", AnimSpriteRenderer::ANIM_SPRITE_KILL_AT_END, 0, {0, 0, 0}, {0, 1, 2, -1}},
        {"particle kills at the end", 0, PARTICLE_KILL_AT_END, {0, 0, 0}, {0, 1, 2, -1}},
        {"renderer loops", AnimSpriteRenderer::ANIM_SPRITE_LOOP, 0, {0, 0, 0}, {0, 1, 2, 0, 1}},
        {"particle loops", 0, PARTICLE_LOOP, {0, 0, 0}, {0, 1, 2, 0}},
        {"a duration of d shows d + 1 updates", 0, 0, {2, 0, 1}, {0, 0, 0, 1, 2, 2}},
        {"a duration of 128 or more shows one", 0, 0, {200, 0}, {0, 1}},
        {"backward holds the first frame", 0, PARTICLE_REVERSE, {0, 0, 0}, {0, 0, 0}},
        {"backward loops from the last", 0, PARTICLE_REVERSE | PARTICLE_LOOP, {0, 0, 0}, {2, 1, 0, 2}},
        {"backward kills at once", AnimSpriteRenderer::ANIM_SPRITE_KILL_AT_END, PARTICLE_REVERSE, {0, 0}, {-1}},
    };
    for (const Steps& s : table) {
        SpriteRecipe recipe;
        // FrameRecipe given only a duration yields an 8-pixel cell at its defaults.
        for (uint16_t d : s.durations) recipe.frames.push_back(FrameRecipe{d});
        ParticleSystem system(4, Ref<Renderer>(new AnimSpriteRenderer(sprite(recipe), s.rendererFlags)), 0);
        Particle p = particleAt(0, 0);
        p.flags = s.particleFlags;
        system.particles.push_back(p);
        std::vector<int> seen;
        for (size_t i = 0; i < s.frames.size(); ++i) {
            // A fresh batcher on every step, so the quad count checks this render alone.
            m_frames.next();
            system.render();
            const bool alive = !system.particles.empty();
            seen.push_back(alive ? system.particles[0].frame : -1);
            EXPECT_EQ(m_frames.quads().size(), alive ? 1u : 0u) << s.name << ": a killed particle is not drawn";
        }
        EXPECT_EQ(seen, s.frames) << s.name;
    }
}

// Only records 0 to 2 exist, so index 3 has none. Even with kill-at-end on, the particle is
// neither killed nor stepped from the 255 that particleAt gives it, and it is not drawn.
TEST_F(RendererTest, ParticlesWithoutARecordAreLeftAlone) {
    // Built with flags only, so it starts with no records; the three calls to addResource create
    // indices 0, 1 and 2.
    auto* renderer = new AnimSpriteRenderer(AnimSpriteRenderer::ANIM_SPRITE_KILL_AT_END);
    for (int i = 0; i < 3; ++i) renderer->addResource(cells(1));
    ParticleSystem system(4, Ref<Renderer>(renderer), 0);
    Particle p = particleAt(0, 0);
    p.spriteIndex = 3;
    system.particles.push_back(p);
    for (int i = 0; i < 3; ++i) system.render();
    ASSERT_EQ(system.particles.size(), 1u) << "never killed";
    EXPECT_EQ(system.particles[0].frame, 255) << "never animated";
    EXPECT_TRUE(m_frames.quads().empty()) << "never drawn";
}

// ---- what is drawn ----

TEST_F(RendererTest, AlphaDecidesWhetherAndHowOpaque) {
    // Alpha below 128 leaves the quad out but still animates the particle; from 3968 upward, and
    // for anything larger, the byte saturates at 255.
    struct Case {
        int alpha;
        int byte;  // -1: not drawn
    } const cases[] = {{-5, -1}, {127, -1}, {128, 8}, {3967, 247}, {3968, 255}, {kOne, 255}, {100000, 255}};
    for (const Case& c : cases) {
        m_frames.next();
        ParticleSystem system(1, Ref<Renderer>(new AnimSpriteRenderer(cells(2), 0)), 0);
        Particle p = particleAt(0, 0);
        p.alpha = c.alpha;
        system.particles.push_back(p);
        system.render();
        EXPECT_EQ(system.particles[0].frame, 0) << "animated either way";
        const std::vector<Quad> quads = m_frames.quads();
        ASSERT_EQ(quads.size(), c.byte < 0 ? 0u : 1u) << c.alpha;
        if (c.byte >= 0) {
            EXPECT_EQ(quads[0].v[0].a, c.byte) << c.alpha;
        }
    }
}

// Two particles share one render. Untinted, every quad gets the first particle's colour; tinted,
// each quad takes its own.
TEST_F(RendererTest, ColourOfTheFirstParticleUnlessTinted) {
    for (bool tint : {false, true}) {
        m_frames.next();
        auto* renderer = new AnimSpriteRenderer(cells(1), tint ? AnimSpriteRenderer::ANIM_SPRITE_TINT : 0);
        ParticleSystem system(4, Ref<Renderer>(renderer), 0);
        Particle red = particleAt(0, 0);
        red.color = particle_test::v3(kOne, 0, 0);
        Particle grey = particleAt(0, 0);
        grey.color = particle_test::v3(0x7FF, 0x7FF, 0x7FF);  // 5 bits: 15
        grey.alpha = 2048;
        system.particles = {red, grey};
        system.render();
        const std::vector<Quad> quads = m_frames.quads();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads[0].v[0].r, 255);
        // Untinted, the grey particle's quad shows the red particle's colour: full red and no
        // green.
        EXPECT_EQ(quads[1].v[3].r, tint ? 123 : 255);
        EXPECT_EQ(quads[1].v[3].g, tint ? 123 : 0);
        // An alpha of 2048, half of kOne, gives 132 in either mode, so the tint switch leaves
        // alpha alone.
        EXPECT_EQ(quads[1].v[3].a, 132) << "each quad keeps its own alpha";
    }
}

// The frame sits at (3, 5) with its centre at (3, 5), so its offset is zero. A translation of (10,
// 20) plus a particle at (30, 40) puts the cell at (40, 60) to (48, 68). Mirroring uses the offset
// of -8, and scaling by (2, 0.5) makes the cell 16 by 4.
TEST_F(RendererTest, QuadsArePlacedScaledRotatedAndMirrored) {
    SpriteRecipe recipe;
    recipe.frames = {FrameRecipe{0, 3, 5, 8, 8}};
    recipe.hasParams = true;
    recipe.params = {ParamEntry::point("center", 3, 5)};
    struct Case {
        const char* name;
        unsigned char flags;
        uint8_t particleFlags;
        float left, top, right, bottom;
    } const cases[] = {
        // The frame's offset equals the centre: the cell's top-left corner is at the particle.
        {"plain", 0, 0, 40, 60, 48, 68},
        {"mirrored across x", 0, PARTICLE_FLIP_X, 32, 60, 40, 68},
        {"mirrored across y", 0, PARTICLE_FLIP_Y, 40, 52, 48, 60},
        {"scaled by the size", AnimSpriteRenderer::ANIM_SPRITE_SCALE, 0, 40, 60, 56, 64},
    };
    for (const Case& c : cases) {
        m_frames.next();
        m_frames.buffer().setGlobalModelviewTranslate(px(10), px(20), 0);
        ParticleSystem system(1, Ref<Renderer>(new AnimSpriteRenderer(sprite(recipe), c.flags)), 0);
        Particle p = particleAt(px(30), px(40), px(3));
        p.flags = c.particleFlags;
        // The plain case still draws an 8 by 8 cell with this size, because the size is only used
        // when ANIM_SPRITE_SCALE is set.
        p.size = particle_test::v3(2 * kOne, kOne / 2, kOne);
        system.particles.push_back(p);
        system.render();
        const std::vector<Quad> quads = m_frames.quads();
        ASSERT_EQ(quads.size(), 1u);
        const Quad& q = quads[0];
        EXPECT_FLOAT_EQ(q.left(), c.left) << c.name;
        EXPECT_FLOAT_EQ(q.top(), c.top) << c.name;
        EXPECT_FLOAT_EQ(q.right(), c.right) << c.name;
        EXPECT_FLOAT_EQ(q.bottom(), c.bottom) << c.name;
        // The particle's z of px(3) becomes a depth of 3, with the translation adding nothing in
        // z.
        EXPECT_FLOAT_EQ(q.v[0].depth, 3.0f);
        const AnimSpriteRenderer::FrameInfo& f =
            static_cast<AnimSpriteRenderer*>(system.renderer.get())->animInfos[0].frames[0];
        const bool flipX = (c.particleFlags & PARTICLE_FLIP_X) != 0;
        const bool flipY = (c.particleFlags & PARTICLE_FLIP_Y) != 0;
        // Bottom-left, bottom-right, top-left, top-right, with mirroring exchanging the sides.
        EXPECT_FLOAT_EQ(q.v[0].u, flipX ? f.texRight : f.texLeft) << c.name;
        EXPECT_FLOAT_EQ(q.v[0].v, flipY ? f.texTop : f.texBottom) << c.name;
        EXPECT_FLOAT_EQ(q.v[3].u, flipX ? f.texLeft : f.texRight) << c.name;
        EXPECT_FLOAT_EQ(q.v[3].v, flipY ? f.texBottom : f.texTop) << c.name;
    }

    // A quarter turn about z takes the cell's right edge below the particle.
    m_frames.next();
    // This batcher is new and has no translation set, so the cell is placed from the particle's
    // own (30, 40). A quarter turn takes the corner offset (8, 0) to (0, 8) and (8, 8) to (-8, 8).
    ParticleSystem turned(
        1, Ref<Renderer>(new AnimSpriteRenderer(sprite(recipe), AnimSpriteRenderer::ANIM_SPRITE_ROTATE)), 0);
    Particle p = particleAt(px(30), px(40));
    p.rotation = particle_test::v3(0, 0, kOne / 4);
    turned.particles.push_back(p);
    turned.render();
    const Quad q = m_frames.quads().at(0);
    EXPECT_FLOAT_EQ(q.v[3].x, 30.0f) << "corner (1, 0) of the cell";
    EXPECT_FLOAT_EQ(q.v[3].y, 48.0f);
    EXPECT_FLOAT_EQ(q.v[1].x, 22.0f) << "corner (1, 1)";
    EXPECT_FLOAT_EQ(q.v[1].y, 48.0f);
}

// The particles use records 0, 1 and 0, and vertices are handed out in particle order. Record 0's
// entry therefore indexes quads at vertices 0 and 8, while record 1's entry indexes the quad at
// vertex 4, each quad as two triangles.
TEST_F(RendererTest, OneEntryPerRecordInTheBatcher) {
    auto* renderer = new AnimSpriteRenderer(0);
    renderer->addResource(cells(1));
    renderer->addResource(cells(1));
    ParticleSystem system(4, Ref<Renderer>(renderer), 0);
    Particle second = particleAt(0, 0);
    second.spriteIndex = 1;
    system.particles = {particleAt(0, 0), second, particleAt(0, 0)};
    for (int frame = 0; frame < 2; ++frame) {
        m_frames.next();
        system.render();
        const dslib::CommandBufferGLES& buffer = m_frames.buffer();
        ASSERT_EQ(buffer.getEntryCount(), 2u);
        const auto& a = buffer.getEntries()[0];
        const auto& b = buffer.getEntries()[1];
        EXPECT_EQ(a.flags, 7) << "textured, coloured, blended over, triangles";
        EXPECT_EQ(a.vertices, renderer->vertices.get());
        EXPECT_EQ(a.indices, renderer->animInfos[0].indices);
        ASSERT_EQ(a.indexCount, 12);
        ASSERT_EQ(b.indexCount, 6);
        const std::vector<uint16_t> first(a.indices, a.indices + 12);
        EXPECT_EQ(first, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2, 8, 9, 10, 9, 11, 10}));
        const std::vector<uint16_t> other(b.indices, b.indices + 6);
        EXPECT_EQ(other, (std::vector<uint16_t>{4, 5, 6, 5, 7, 6}));
        // The counters are back at zero after each render, which is why the second frame gives the
        // same entries as the first.
        EXPECT_EQ(renderer->nextVertex, 0u) << "every update starts from vertex 0";
        EXPECT_EQ(renderer->quadCount, 0u);
    }

    // Nothing to draw: no entry at all.
    m_frames.next();
    system.particles.clear();
    system.render();
    EXPECT_EQ(m_frames.buffer().getEntryCount(), 0u);
}

// The vertex buffer holds 256 quads: further particles still animate but are not drawn.
TEST_F(RendererTest, AtMostTheBufferFullOfQuadsPerFrame) {
    // 300 particles with the renderer's limit of kMaxQuads quads: the quads past the limit are
    // dropped, but every particle still steps to frame 0.
    ParticleSystem system(300, Ref<Renderer>(new AnimSpriteRenderer(cells(2), 0)), 0);
    system.particles.assign(300, particleAt(0, 0));
    system.render();
    EXPECT_EQ(m_frames.quads().size(), AnimSpriteRenderer::kMaxQuads);
    for (const Particle& p : system.particles) {
        ASSERT_EQ(p.frame, 0);
    }
}

}  // namespace
