// The draw batcher and the GL state cache on a real GL context, counted through the dispatch layer.
#include "RenderSupport.h"

#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/Primitives.h"
#include "dslib/gfx/StateCache.h"

#include <algorithm>

namespace {

using dslib::CommandBufferGLES;
namespace gl = dslib::gl;
using gfx_render::Rgba;

class BatcherTest : public gfx_render::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Two 1x1 textures: red and green.
        const uint8_t red[4] = {255, 0, 0, 255};
        const uint8_t green[4] = {0, 255, 0, 255};
        glGenTextures(2, m_textures);
        for (int i = 0; i < 2; ++i) {
            statecache_glBindTexture(GL_TEXTURE_2D, m_textures[i]);
            glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, i == 0 ? red : green);
        }
        m_buffer.beginCommandBuffer();
    }
    void TearDown() override
    {
        statecache_InitGLESCache();
        glDeleteTextures(2, m_textures);
        RenderTest::TearDown();
    }

    // A textured quad as the sprite path writes one: vertices first, then the entry.
    CommandBufferGLES::CommandEntry* quad(float x, float y, float size, uint32_t texture, uint16_t flags)
    {
        CommandBufferGLES::Vertex* v = m_buffer.allocVertices(4);
        CommandBufferGLES::CommandEntry* e = m_buffer.allocCommandEntry();
        const float corners[4][2] = {{x, y}, {x + size, y}, {x, y + size}, {x + size, y + size}};
        for (int i = 0; i < 4; ++i) {
            v[i] = CommandBufferGLES::Vertex{corners[i][0], corners[i][1], 0.0f, 0.5f, 0.5f, 255, 255, 255, 255};
        }
        e->vertices = v;
        e->texture = texture;
        e->indexCount = 6;
        e->flags = flags;
        return e;
    }

    GLuint m_textures[2] = {0, 0};
};

TEST_F(BatcherTest, MergesQuadsOfOneTextureIntoOneDraw)
{
    // A red at the left, B green over the middle, C red overlapping B: C is drawn with A, before B.
    CommandBufferGLES::CommandEntry* a = quad(10, 10, 20, m_textures[0], 0x43);
    CommandBufferGLES::CommandEntry* b = quad(40, 10, 20, m_textures[1], 0x43);
    CommandBufferGLES::CommandEntry* c = quad(50, 10, 20, m_textures[0], 0x43);
    m_buffer.endCommandBuffer();

    EXPECT_EQ(gl::counters().draws, 2u);
    EXPECT_EQ(gl::counters().indices, 18u);
    EXPECT_EQ(a->indexCount, 12);
    EXPECT_EQ(c->indexCount, 0);
    EXPECT_EQ(b->indexCount, 6);
    // C's indices are offset by its distance from A in the vertex ring.
    const uint16_t expected[12] = {0, 1, 2, 1, 3, 2, 8, 9, 10, 9, 11, 10};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(a->indices[i], expected[i]) << i;

    expectPixel(15, 15, Rgba{255, 0, 0, 255});
    expectPixel(45, 15, Rgba{0, 255, 0, 255});
    expectPixel(55, 15, Rgba{0, 255, 0, 255});  // B over C: the merged C drew first
    expectPixel(65, 15, Rgba{255, 0, 0, 255});
}

TEST_F(BatcherTest, OnlyMergeableHeadsGather)
{
    // A non-mergeable quad of texture 1 does not take the later mergeable one.
    quad(10, 10, 10, m_textures[0], 0x03);
    quad(30, 10, 10, m_textures[0], 0x43);
    quad(50, 10, 10, m_textures[0], 0x03);
    m_buffer.endCommandBuffer();
    EXPECT_EQ(gl::counters().draws, 3u);
}

// Entries that follow one another with the same texture and the same drawing state are one draw, in
// their order; a different texture, blend or primitive between them parts the run.
TEST_F(BatcherTest, ConsecutiveDrawsOfOneTextureAndStateAreJoined)
{
    // Red, red over it (text-like: its own index list), green, then red twice with alpha blending.
    quad(10, 10, 20, m_textures[0], 0x03);
    static const uint16_t ownIndices[6] = {0, 1, 2, 1, 3, 2};
    CommandBufferGLES::CommandEntry* own = quad(20, 10, 20, m_textures[0], 0x03);
    own->indices = ownIndices;
    quad(25, 10, 10, m_textures[1], 0x03);  // green over the join, drawn after it
    quad(60, 10, 10, m_textures[0], 0x07);
    quad(70, 10, 10, m_textures[0], 0x07);
    const uint32_t before = m_buffer.getEntryCount();
    m_buffer.endCommandBuffer();

    EXPECT_EQ(before, 5u);
    EXPECT_EQ(gl::counters().draws, 3u);
    EXPECT_EQ(gl::counters().textureBinds, 3u) << "one bind per texture change, as many as draws";
    EXPECT_EQ(gl::counters().indices, 30u);
    expectPixel(15, 15, Rgba{255, 0, 0, 255});
    expectPixel(28, 15, Rgba{0, 255, 0, 255});  // the later green stays over the joined reds
    expectPixel(38, 15, Rgba{255, 0, 0, 255});
    expectPixel(65, 15, Rgba{255, 0, 0, 255});
    expectPixel(75, 15, Rgba{255, 0, 0, 255});

    // Untextured entries and strips draw one by one, as before.
    m_buffer.beginCommandBuffer();
    dslib::drawSolidQuad(0, 40, 4, 4, 0, 0x001F, 31, 0);
    dslib::drawSolidQuad(8, 40, 4, 4, 0, 0x001F, 31, 0);
    quad(20, 40, 4, m_textures[0], 0x13);
    quad(30, 40, 4, m_textures[0], 0x13);
    m_buffer.endCommandBuffer();
    EXPECT_EQ(gl::counters().draws, 4u);
}

TEST_F(BatcherTest, MergeGroupsHoldAtMostSixtyFourQuads)
{
    for (int i = 0; i < 70; ++i)
        quad(static_cast<float>(i % 30) * 10, static_cast<float>(i / 30) * 10 + 100, 8, m_textures[1], 0x43);
    m_buffer.endCommandBuffer();
    EXPECT_EQ(gl::counters().draws, 2u);
    EXPECT_EQ(gl::counters().indices, 70u * 6u);
    EXPECT_EQ(m_buffer.getEntries()[0].indexCount, 64 * 6);
    expectPixel(4 + 90, 124, Rgba{0, 255, 0, 255});  // quad 69, in the second group
}

TEST_F(BatcherTest, UntexturedEntriesTurnTexturingOff)
{
    dslib::drawSolidQuad(0, 0, 8, 8, 0, 0x001F, 31, 0);
    m_buffer.endCommandBuffer();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    expectPixel(4, 4, Rgba{255, 0, 0, 255});
}

TEST_F(BatcherTest, RingsRestartWithoutLosingDraws)
{
    // The vertex ring: a run that would reach vertex 1024 starts at 0.
    for (int i = 0; i < 255; ++i)
        m_buffer.allocVertices(4);
    EXPECT_EQ(m_buffer.getVertexCount(), 1020u);
    EXPECT_EQ(m_buffer.allocVertices(4), m_buffer.getVertices());
    EXPECT_EQ(m_buffer.getVertexCount(), 4u);

    // The entry ring: the 257th entry of a frame is the first again.
    m_buffer.beginCommandBuffer();
    const CommandBufferGLES::CommandEntry* first = m_buffer.allocCommandEntry();
    for (int i = 1; i < 256; ++i)
        m_buffer.allocCommandEntry();
    EXPECT_EQ(m_buffer.allocCommandEntry(), first);

    // 300 one-pixel quads pass both rings within a frame; every one reaches the screen.
    m_buffer.beginCommandBuffer();
    for (int i = 0; i < 300; ++i)
        dslib::drawSolidQuad((i % 100) * 3, (i / 100) * 3 + 50, 1, 1, 0, 0x7FFF, 31, 0);
    m_buffer.endCommandBuffer();
    EXPECT_EQ(gl::counters().draws, 300u);
    for (int i = 0; i < 300; ++i) {
        const Rgba p = pixel((i % 100) * 3, (i / 100) * 3 + 50);
        EXPECT_EQ(p.r, 255) << "quad " << i;
    }

    // Mergeable quads across a vertex-ring restart: none is merged backwards, none lost.
    m_buffer.beginCommandBuffer();
    for (int i = 0; i < 260; ++i)
        quad(static_cast<float>(i % 100) * 3, static_cast<float>(i / 100) * 3 + 150, 1, m_textures[1], 0x43);
    m_buffer.endCommandBuffer();
    EXPECT_EQ(gl::counters().indices, 260u * 6u);
    for (int i = 0; i < 260; ++i)
        EXPECT_EQ(pixel((i % 100) * 3, (i / 100) * 3 + 150).g, 255) << "quad " << i;
}

TEST_F(BatcherTest, BeginDrainsGLErrors)
{
    glEnable(0xFFFF);
    glEnable(0xFFFE);
    m_buffer.beginCommandBuffer();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BatcherTest, StateCacheKeepsRedundantChangesFromTheDriver)
{
    statecache_InitGLESCache();
    gl::resetCounters();
    statecache_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    statecache_glEnable(GL_BLEND);
    statecache_glEnableClientState(GL_VERTEX_ARRAY);
    statecache_glBindTexture(GL_TEXTURE_2D, 0);
    statecache_glBindBuffer(GL_ARRAY_BUFFER, 0);
    statecache_glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(gl::counters().stateChanges, 0u);

    statecache_glDisable(GL_BLEND);
    statecache_glDisable(GL_BLEND);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    statecache_glEnable(GL_BLEND);
    statecache_glEnable(GL_BLEND);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(gl::counters().stateChanges, 2u);

    // Uncached capabilities reach GL every time; unknown arrays and buffer targets are ignored.
    statecache_glEnable(GL_DITHER);
    statecache_glEnable(GL_DITHER);
    statecache_glEnableClientState(GL_NORMAL_ARRAY);
    statecache_glBindBuffer(GL_TEXTURE_2D, 5);
    EXPECT_EQ(gl::counters().stateChanges, 4u);
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));

    statecache_glBindTexture(GL_TEXTURE_2D, m_textures[0]);
    statecache_glBindTexture(GL_TEXTURE_2D, m_textures[0]);
    statecache_glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    statecache_glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(gl::counters().stateChanges, 6u);
    EXPECT_EQ(gl::counters().textureBinds, 1u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), m_textures[0]);

    // The reset sets GL as well as the cache.
    statecache_InitGLESCache();
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(BatcherTest, ColourAndAlphaExpansionOnScreen)
{
    struct Case {
        unsigned short colour;
        uint32_t alpha;
        Rgba expected;  // over black
    };
    const Case cases[] = {
        {static_cast<unsigned short>(31 | (16 << 5)), 31, {255, 132, 0, 255}},
        {static_cast<unsigned short>(1 << 10), 31, {0, 0, 8, 255}},
        {0x7FFF, 16, {132, 132, 132, 255}},  // alpha 132 of 255
        {0x7FFF, 1, {8, 8, 8, 255}},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        dslib::drawSolidQuad(static_cast<int>(i) * 20, 0, 10, 10, 0, cases[i].colour, cases[i].alpha, 0);
    m_buffer.endCommandBuffer();
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        expectPixel(static_cast<int>(i) * 20 + 5, 5, cases[i].expected);
}

TEST_F(BatcherTest, Primitives)
{
    dslib::drawLine(10, 100, 60, 100, 0, 0x03E0, 31, 1);   // one-pixel green line
    dslib::drawLine(10, 120, 60, 120, 0, 0x001F, 31, 5);   // five-pixel red band
    dslib::drawWireFrameQuad(100, 100, 40, 30, 0, 0x7C00);  // blue outline
    dslib::drawPoint(200, 100, 0, 0x7FFF, 31, 4);
    m_buffer.endCommandBuffer();

    // A one-pixel line on a pixel boundary lights the row on one side of it.
    EXPECT_EQ(std::max(pixel(30, 99).g, pixel(30, 100).g), 255);
    expectPixel(30, 102, Rgba{0, 0, 0, 255});
    for (int y = 118; y <= 122; ++y)
        expectPixel(30, y, Rgba{255, 0, 0, 255});
    expectPixel(30, 124, Rgba{0, 0, 0, 255});
    EXPECT_EQ(std::max(pixel(120, 99).b, pixel(120, 100).b), 255);
    EXPECT_EQ(std::max(pixel(99, 115).b, pixel(100, 115).b), 255);
    EXPECT_EQ(std::max(pixel(139, 115).b, pixel(140, 115).b), 255);
    expectPixel(120, 115, Rgba{0, 0, 0, 255});  // the inside stays empty
    expectPixel(199, 99, Rgba{255, 255, 255, 255});
    expectPixel(198, 98, Rgba{255, 255, 255, 255});
    expectPixel(197, 97, Rgba{0, 0, 0, 255});
    expectPixel(202, 102, Rgba{0, 0, 0, 255});
}

}  // namespace
