// What the 2D primitives queue into the draw batcher (nothing is issued to GL here).
#include "GfxTestSupport.h"

#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/Primitives.h"

#include <gtest/gtest.h>

namespace {

using dslib::CommandBufferGLES;
using gfx_test::ScopedSlot;

// Installs m_buffer in the global command-buffer slot for the test's lifetime, so every primitive
// call queues into it.
class PrimitivesTest : public ::testing::Test {
protected:
    // No bounds check: callers must know the buffer holds entry i.
    const CommandBufferGLES::CommandEntry& entry(uint32_t i) const { return m_buffer.getEntries()[i]; }

    CommandBufferGLES m_buffer;
    ScopedSlot<CommandBufferGLES> m_slot{theDSLib.m_pCommandBuffer, &m_buffer};
};

TEST_F(PrimitivesTest, SolidQuadVerticesColourAndAlpha)
{
    // The quad at 10,20, 30 wide and 40 high, has corners x 10 to 40 and y 20 to 60. Five-bit
    // values expand as (v << 3) | (v >> 2): alpha 16 gives 128 | 4 = 132, and 31 gives 255.
    dslib::drawSolidQuad(10, 20, 30, 40, 0, 0x7FFF, 16, 0);
    ASSERT_EQ(m_buffer.getEntryCount(), 1u);
    const auto& e = entry(0);
    // 0x06 marks a blended quad, against 0x02 for the opaque one below. Six indices with no index
    // array.
    EXPECT_EQ(e.flags, 0x06);
    EXPECT_EQ(e.indexCount, 6);
    EXPECT_EQ(e.indices, nullptr);
    const float expected[4][2] = {{10, 20}, {10, 60}, {40, 20}, {40, 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(e.vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(e.vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(e.vertices[i].r, 255);
        EXPECT_EQ(e.vertices[i].g, 255);
        EXPECT_EQ(e.vertices[i].b, 255);
        EXPECT_EQ(e.vertices[i].a, 132);
    }
}

TEST_F(PrimitivesTest, ChannelsExpandFromFiveBits)
{
    // Red in the low bits: red 1, green 16, blue 31.
    dslib::drawSolidQuad(0, 0, 1, 1, 0, static_cast<unsigned short>(1 | (16 << 5) | (31 << 10)), 31, 0);
    const auto& v = entry(0).vertices[0];
    EXPECT_EQ(v.r, 8);
    EXPECT_EQ(v.g, 132);
    EXPECT_EQ(v.b, 255);
    EXPECT_EQ(v.a, 255);
    EXPECT_EQ(entry(0).flags, 0x02);  // opaque: not blended
}

TEST_F(PrimitivesTest, AlphaZeroDrawsTheOutline)
{
    // Alpha 0 queues four lines around the quad instead of a fill. Its corners are (1,2), (1,6),
    // (4,6) and (4,2), each line with 2 indices.
    dslib::drawSolidQuad(1, 2, 3, 4, 0, 0x001F, 0, 0);
    ASSERT_EQ(m_buffer.getEntryCount(), 4u);
    const int ends[4][4] = {{1, 2, 1, 6}, {1, 6, 4, 6}, {4, 6, 4, 2}, {4, 2, 1, 2}};
    for (uint32_t i = 0; i < 4; ++i) {
        const auto& e = entry(i);
        EXPECT_EQ(e.flags, 0x22) << i;
        EXPECT_EQ(e.indexCount, 2) << i;
        EXPECT_EQ(e.indices, dslib::LINE_INDICES) << i;
        EXPECT_FLOAT_EQ(e.vertices[0].x, static_cast<float>(ends[i][0])) << i;
        EXPECT_FLOAT_EQ(e.vertices[0].y, static_cast<float>(ends[i][1])) << i;
        EXPECT_FLOAT_EQ(e.vertices[1].x, static_cast<float>(ends[i][2])) << i;
        EXPECT_FLOAT_EQ(e.vertices[1].y, static_cast<float>(ends[i][3])) << i;
        EXPECT_FLOAT_EQ(e.vertices[0].depth, -0.1f);
    }
}

TEST_F(PrimitivesTest, WideLines)
{
    // Equal end points: no direction, all four corners at the pixel centre.
    dslib::drawLine(7, 9, 7, 9, 0, 0x7FFF, 31, 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(entry(0).vertices[i].x, 7.5f);
        EXPECT_FLOAT_EQ(entry(0).vertices[i].y, 9.5f);
    }
    EXPECT_EQ(entry(0).flags, 0x02);

    // Horizontal, width 4: centre line at y 0.5, offset +-2.
    dslib::drawLine(0, 0, 10, 0, 0, 0x7FFF, 31, 4);
    const auto& e = entry(1);
    const float xs[4] = {0.5f, 10.5f, 0.5f, 10.5f};
    const float ys[4] = {-1.5f, -1.5f, 2.5f, 2.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(e.vertices[i].x, xs[i], 1.0 / 1024) << i;
        EXPECT_NEAR(e.vertices[i].y, ys[i], 1.0 / 1024) << i;
    }

    // Diagonal, width 2: the offset is perpendicular to the line and one pixel long.
    dslib::drawLine(0, 0, 3, 4, 0, 0x7FFF, 16, 2);
    const auto& d = entry(2);
    EXPECT_EQ(d.flags, 0x06);
    const float nx = d.vertices[2].x - d.vertices[0].x;
    const float ny = d.vertices[2].y - d.vertices[0].y;
    EXPECT_NEAR(nx * nx + ny * ny, 4.0f, 0.01f);  // P0 + n minus P0 - n
    // The direction is (3,4). A zero dot product means the offset is perpendicular, and the
    // squared length 4 spans vertex 0 to vertex 2 across a width of 2.
    EXPECT_NEAR(nx * 3.0f + ny * 4.0f, 0.0f, 0.01f);

    // Ends far off the screen on either side (as a debug overlay may give): queued, nothing traps.
    dslib::drawLine(-500000, 3, 500000, -400000, 0, 0x7FFF, 31, 2);
    // Four entries: the three lines above plus this one.
    EXPECT_EQ(m_buffer.getEntryCount(), 4u);
}

TEST_F(PrimitivesTest, PointIsACentredSquare)
{
    // Size 3 at 5,5 covers 4 to 7 on each axis.
    dslib::drawPoint(5, 5, 0, 0x7FFF, 31, 3);
    const auto& e = entry(0);
    EXPECT_FLOAT_EQ(e.vertices[0].x, 4.0f);
    EXPECT_FLOAT_EQ(e.vertices[0].y, 4.0f);
    EXPECT_FLOAT_EQ(e.vertices[3].x, 7.0f);
    EXPECT_FLOAT_EQ(e.vertices[3].y, 7.0f);
}

TEST_F(PrimitivesTest, AutomaticDepthAdvancesTheRenderDepth)
{
    const int32_t saved = dslib::Camera3D::ms_renderDepth;
    dslib::Camera3D::ms_renderDepth = -1024;
    // A depth of -4096 asks for the automatic depth: each quad advances ms_renderDepth by 2, and
    // the vertex depth reads 1020 / 4096 after the second.
    dslib::drawSolidQuad(0, 0, 1, 1, -4096, 0, 31, 0);
    EXPECT_EQ(dslib::Camera3D::ms_renderDepth, -1022);
    dslib::drawSolidQuad(0, 0, 1, 1, -4096, 0, 31, 0);
    EXPECT_EQ(dslib::Camera3D::ms_renderDepth, -1020);
    EXPECT_FLOAT_EQ(entry(1).vertices[0].depth, 1020.0f / 4096.0f);
    dslib::drawSolidQuad(0, 0, 1, 1, 8192, 0, 31, 0);  // an explicit depth leaves it alone
    EXPECT_EQ(dslib::Camera3D::ms_renderDepth, -1020);
    // The explicit 8192 becomes -8192 / 4096 = -2.
    EXPECT_FLOAT_EQ(entry(2).vertices[0].depth, -2.0f);
    // Restores the global so later tests see their own depth.
    dslib::Camera3D::ms_renderDepth = saved;
}

}  // namespace
