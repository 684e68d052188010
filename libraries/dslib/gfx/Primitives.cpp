/*
 * Queues screen-space primitives as vertices and command entries in the GLES command buffer.
 * One-pixel lines become two-vertex indexed entries, while wide lines and filled quads become
 * four-vertex entries with six indices. Colours are 5-bit components expanded to bytes, alpha
 * included, and any alpha below 255 selects the blended flags. A wide line is made by moving both
 * ends along a perpendicular of half the width, worked out in 20.12. A zero alpha turns a solid
 * quad into a wire frame, and a point is drawn as a solid square around it.
 */
#include "dslib/gfx/Primitives.h"

#include "FixedMath.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "sdk/g2.h"

namespace dslib {

using namespace gfx_fx;
using Vertex = CommandBufferGLES::Vertex;
using Entry = CommandBufferGLES::CommandEntry;

// Every thin line's entry points at this pair, so it has to outlive the frame's commands.
const uint16_t LINE_INDICES[2] = {0, 1};

namespace {

// Lines always use this depth and ignore their depth argument.
constexpr float kLineDepth = -0.1f;
// A quad depth equal to this takes the next shared render depth.
constexpr int kAutoDepth = -4096;

struct Colour {
    uint8_t r, g, b, a;
};

Colour expand(unsigned short colour, uint32_t alpha)
{
    return Colour{CommandBufferGLES::expand5(colour), CommandBufferGLES::expand5(colour >> 5u),
                  CommandBufferGLES::expand5(colour >> 10u), CommandBufferGLES::expand5(alpha)};
}

void setVertex(Vertex& v, float x, float y, float depth, const Colour& c)
{
    v.x = x;
    v.y = y;
    v.depth = depth;
    v.u = 0.0f;
    v.v = 0.0f;
    v.r = c.r;
    v.g = c.g;
    v.b = c.b;
    v.a = c.a;
}

// 6144 gives 1.5.
float toFloat(int32_t fx) { return static_cast<float>(fx) / 4096.0f; }

}  // namespace

void drawLine(int x0, int y0, int x1, int y1, int, unsigned short colour, uint32_t alpha, uint32_t width)
{
    CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer;
    if (!buffer)
        return;
    const Colour c = expand(colour, alpha);
    const bool blended = c.a < 255;
    Entry* entry = buffer->allocCommandEntry();

    if (width == 1) {
        Vertex* v = buffer->allocVertices(2);
        setVertex(v[0], static_cast<float>(x0), static_cast<float>(y0), kLineDepth, c);
        setVertex(v[1], static_cast<float>(x1), static_cast<float>(y1), kLineDepth, c);
        entry->vertices = v;
        entry->indices = LINE_INDICES;
        entry->indexCount = 2;
        // As with quads, the blended flags differ from the opaque ones only by bit 0x04.
        entry->flags = blended ? 0x26 : 0x22;
        return;
    }

    // End points at pixel centres, in 20.12.
    const int32_t px0 = wrap32(static_cast<int64_t>(x0) * kOne + kOne / 2);
    const int32_t py0 = wrap32(static_cast<int64_t>(y0) * kOne + kOne / 2);
    const int32_t px1 = wrap32(static_cast<int64_t>(x1) * kOne + kOne / 2);
    const int32_t py1 = wrap32(static_cast<int64_t>(y1) * kOne + kOne / 2);
    // Differences and corners wrap like the rest of the 20.12 maths: far off-screen ends must not trap.
    const int32_t dx = wrap32(static_cast<int64_t>(px1) - px0);
    // dy is start minus end, so (k * dy, k * dx) is perpendicular to the line.
    const int32_t dy = wrap32(static_cast<int64_t>(py0) - py1);
    // Each square is a 32-bit 20.12 value, and the sum is kept in 64 bits because two large
    // squares can pass 32 bits.
    const int64_t squared = static_cast<int64_t>(mulRound(dx, dx)) + mulRound(dy, dy);
    int32_t nx = 0;
    int32_t ny = 0;
    if (squared > 0) {
        // Length with 8 extra fraction bits (20.20), then k = (width / 2) / length in 20.12.
        const uint64_t length20 = isqrt64(static_cast<uint64_t>(squared) << 28);
        const int64_t halfWidth = static_cast<int64_t>(width) * (kOne / 2);
        const int32_t k = length20 ? wrap32((halfWidth << 20) / static_cast<int64_t>(length20)) : 0;
        nx = mulRound(k, dy);
        ny = mulRound(k, dx);
    }
    Vertex* v = buffer->allocVertices(4);
    // The offset is added in 64 bits, then wrapped to 32 before conversion.
    const auto corner = [](int32_t p, int64_t offset) { return toFloat(wrap32(p + offset)); };
    // The vertex order matches drawSolidQuad's: both ends on one side first, then both on the
    // other.
    setVertex(v[0], corner(px0, -int64_t(nx)), corner(py0, -int64_t(ny)), kLineDepth, c);
    setVertex(v[1], corner(px1, -int64_t(nx)), corner(py1, -int64_t(ny)), kLineDepth, c);
    setVertex(v[2], corner(px0, nx), corner(py0, ny), kLineDepth, c);
    setVertex(v[3], corner(px1, nx), corner(py1, ny), kLineDepth, c);
    entry->vertices = v;
    entry->indices = nullptr;
    entry->indexCount = 6;
    entry->flags = blended ? 0x06 : 0x02;
}

void drawSolidQuad(int x, int y, int w, int h, int depth, unsigned short colour, uint32_t alpha, uint32_t)
{
    // Zero alpha draws an outline instead of an invisible fill.
    if (alpha == 0) {
        drawWireFrameQuad(x, y, w, h, depth, colour);
        return;
    }
    CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer;
    if (!buffer)
        return;
    int32_t d = depth;
    // Auto depth advances the shared Camera3D depth by its step and uses the result, so successive
    // quads get distinct depths.
    if (depth == kAutoDepth) {
        Camera3D::ms_renderDepth += Camera3D::ms_renderDepthStep;
        d = Camera3D::ms_renderDepth;
    }
    // Each 4096 of depth lowers z by 1.0.
    const float z = -0.25f * static_cast<float>(DSLIBI_BGPriorities[0]) - static_cast<float>(d) / 4096.0f;
    const Colour c = expand(colour, alpha);

    Entry* entry = buffer->allocCommandEntry();
    Vertex* v = buffer->allocVertices(4);
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    // The far edges are summed in 64 bits, so x + w past the int range does not overflow before
    // conversion.
    const float right = static_cast<float>(static_cast<int64_t>(x) + w);
    const float bottom = static_cast<float>(static_cast<int64_t>(y) + h);
    setVertex(v[0], left, top, z, c);
    setVertex(v[1], left, bottom, z, c);
    setVertex(v[2], right, top, z, c);
    setVertex(v[3], right, bottom, z, c);
    entry->vertices = v;
    entry->indices = nullptr;
    entry->indexCount = 6;
    entry->flags = c.a < 255 ? 0x06 : 0x02;
}

void drawWireFrameQuad(int x, int y, int w, int h, int depth, unsigned short colour)
{
    // Four one-pixel lines with alpha 31. drawLine ignores the depth.
    drawLine(x, y, x, y + h, depth, colour, 31, 1);
    drawLine(x, y + h, x + w, y + h, depth, colour, 31, 1);
    drawLine(x + w, y + h, x + w, y, depth, colour, 31, 1);
    drawLine(x + w, y, x, y, depth, colour, 31, 1);
}

void drawPoint(int x, int y, int depth, unsigned short colour, uint32_t alpha, uint32_t size)
{
    // Size 5 gives a square from x - 2 to x + 3. With an even size such as 4, it runs from x - 2
    // to x + 2.
    const int half = static_cast<int>(size / 2u);
    drawSolidQuad(x - half, y - half, static_cast<int>(size), static_cast<int>(size), depth, colour, alpha, 0);
}

void drawQuad(int, int, int, int, int, const unsigned short*) {}

void drawGradientQuad(int, int, int, int, int, unsigned short, unsigned short, uint32_t) {}

void drawSolidTriangle(const basic_uVector<int>&, const basic_uVector<int>&, const basic_uVector<int>&, int,
                       unsigned short, uint32_t, uint32_t)
{
}

}  // namespace dslib
