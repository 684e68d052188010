#include "dslib/gfx/BGLayer.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/StateCache.h"
#include "dslib/gfx/TextureVramManager.h"
#include "sdk/g2.h"

namespace dslib {

namespace bg {

const uint8_t* searchOrderForMode(uint32_t mode, uint32_t& count)
{
    static const uint8_t kAny[4] = {0, 1, 2, 3};
    static const uint8_t kAffine[2] = {2, 3};
    static const uint8_t kExtended[2] = {3, 2};
    static const uint8_t kLarge[1] = {2};
    switch (mode) {
    case BG_MODE_TEXT:
    case BG_MODE_GL_PICTURE:
    case BG_MODE_GL_BMP: count = 4; return kAny;
    case BG_MODE_AFFINE: count = 2; return kAffine;
    case BG_MODE_AFFINE_EXTENDED: count = 2; return kExtended;
    case BG_MODE_LARGE_BMP: count = 1; return kLarge;
    default: count = 0; return nullptr;
    }
}

}  // namespace bg

namespace {

struct SizeClass {
    uint16_t width, height;
};

// The four size classes of a mode, or null for a mode without screen data tables.
const SizeClass* sizeClasses(BGMode mode, BGAffineExtendedMode extended)
{
    static const SizeClass kText[4] = {{256, 256}, {512, 256}, {256, 512}, {512, 512}};
    static const SizeClass kAffine[4] = {{128, 128}, {256, 256}, {512, 512}, {1024, 1024}};
    static const SizeClass kBitmap[4] = {{128, 128}, {256, 256}, {512, 256}, {512, 512}};
    static const SizeClass kLarge[4] = {{512, 1024}, {1024, 512}, {0, 0}, {0, 0}};
    switch (mode) {
    case BG_MODE_TEXT: return kText;
    case BG_MODE_AFFINE: return kAffine;
    case BG_MODE_AFFINE_EXTENDED:
        if (extended == BG_EXT_AFFINE_16) return kAffine;
        if (extended == BG_EXT_BMP_8 || extended == BG_EXT_BMP_16) return kBitmap;
        return nullptr;
    case BG_MODE_LARGE_BMP:
    case BG_MODE_GL_PICTURE:
    case BG_MODE_GL_BMP: return kLarge;
    default: return nullptr;
    }
}

bool bitmapExtended(BGAffineExtendedMode extended) { return extended == BG_EXT_BMP_8 || extended == BG_EXT_BMP_16; }

}  // namespace

BGLayer::BGLayer(unsigned index)
    : m_screenBuffer(new uint8_t[4]()), m_vertices(new Vertex[6]()), m_index(index)
{
}

bool BGLayer::isText() const
{
    return m_mode == BG_MODE_TEXT || m_mode == BG_MODE_AFFINE || m_mode == BG_MODE_GL_PICTURE ||
           (m_mode == BG_MODE_AFFINE_EXTENDED && m_extendedMode == BG_EXT_AFFINE_16);
}

bool BGLayer::isAffine() const
{
    return m_mode == BG_MODE_AFFINE || m_mode == BG_MODE_AFFINE_EXTENDED || m_mode == BG_MODE_LARGE_BMP;
}

bool BGLayer::isBmp() const
{
    return m_mode == BG_MODE_LARGE_BMP || m_mode == BG_MODE_GL_BMP ||
           (m_mode == BG_MODE_AFFINE_EXTENDED && bitmapExtended(m_extendedMode));
}

unsigned BGLayer::getBPP() const
{
    if (m_layerIndex < 2 || m_mode == BG_MODE_TEXT) return (m_control & 0x80u) ? 8u : 4u;
    if ((m_mode == BG_MODE_AFFINE_EXTENDED && m_extendedMode == BG_EXT_BMP_16) || m_mode == BG_MODE_GL_PICTURE ||
        m_mode == BG_MODE_GL_BMP) {
        return 16;
    }
    return 8;
}

unsigned BGLayer::getScreenAlignment() const
{
    if (isText()) return 2048;
    return m_mode == BG_MODE_LARGE_BMP ? 0x80000u : 0x4000u;
}

void BGLayer::priority(unsigned p)
{
    if (p < 4) setBitsShifted(0x3u, p);
}

void BGLayer::repeat(bool on)
{
    if (m_layerIndex >= 2) setBitsShifted(0x2000u, on ? 1 : 0);
}

bool BGLayer::configure(const BGSpec& spec)
{
    if (m_mode == BG_MODE_OFF) return true;
    priority(spec.m_priority);
    repeat(spec.m_repeat != 0);
    if (!calcScreenSize(spec.m_width, spec.m_height) || !calcCharSize(spec.m_bpp, spec.m_tileLimit)) return false;
    if (m_mode == BG_MODE_AFFINE_EXTENDED) {
        if (bitmapExtended(m_extendedMode)) {
            setBitsShifted(0x80u, 1);
            setBitsShifted(0x4u, spec.m_bpp == 16 ? 1 : 0);
        } else {
            setBitsShifted(0x80u, 0);
        }
    }
    return true;
}

bool BGLayer::calcScreenSize(unsigned w, unsigned h)
{
    if (w == 0 || h == 0) return false;
    if (m_mode == BG_MODE_OFF) return true;
    const SizeClass* classes = sizeClasses(m_mode, m_extendedMode);
    if (classes == nullptr) return false;
    for (unsigned i = 0; i < 4; ++i) {
        if (classes[i].width >= w && classes[i].height >= h) {
            setBitsShifted(0xC000u, i);
            return true;
        }
    }
    return false;
}

bool BGLayer::calcCharSize(unsigned bpp, unsigned tiles)
{
    m_characterDataSize = isText() ? tiles * 64u * bpp / 8u : 0u;
    return true;
}

void BGLayer::setTextureID(unsigned id, unsigned textureWidth, unsigned textureHeight, unsigned imageWidth,
                           unsigned imageHeight)
{
    m_textureID = id;
    m_textureWidth = textureWidth;
    m_textureHeight = textureHeight;
    m_imageWidth = imageWidth;
    m_imageHeight = imageHeight;
    // A texture of no size shows nothing rather than dividing by zero.
    m_uMax = textureWidth != 0 ? float(imageWidth) / float(textureWidth) : 0.0f;
    m_vMax = textureHeight != 0 ? float(imageHeight) / float(textureHeight) : 0.0f;
}

void BGLayer::switchToiPhoneBGMode(unsigned id, unsigned textureWidth, unsigned textureHeight, unsigned imageWidth,
                                   unsigned imageHeight)
{
    setTextureID(id, textureWidth, textureHeight, imageWidth, imageHeight);
    m_mode = BG_MODE_GL_PICTURE;
}

void BGLayer::freeTexture()
{
    if (m_textureID == 0) return;
    // At exit the texture cache may already be gone, and with it every texture.
    if (TextureVramManager* textures = theDSLib.m_pTextureVramManager) textures->removeGLES(getTextureKey(), true);
    m_textureID = 0;
}

void BGLayer::clearLayer()
{
    freeTexture();
    m_screenBuffer.reset();
    m_vertices.reset();
}

void BGLayer::vblank(unsigned short)
{
    if ((m_mode != BG_MODE_GL_PICTURE && m_mode != BG_MODE_GL_BMP) || m_textureID == 0 || !m_vertices) return;
    // Drawing counts as a use, so the cache keeps the texture while the layer shows it; one the cache
    // has let go of anyway is forgotten rather than drawn under a name GL may have handed out again.
    if (TextureVramManager* textures = theDSLib.m_pTextureVramManager) {
        if (textures->textureLoadedGLES(getTextureKey()) == 0) {
            m_textureID = 0;
            return;
        }
    }
    statecache_glDisable(GL_CULL_FACE);
    statecache_glDisable(GL_BLEND);
    statecache_glBindTexture(GL_TEXTURE_2D, m_textureID);
    statecache_glEnable(GL_TEXTURE_2D);

    gl::PushMatrix();
    // The priority register sets a depth GL does not test; it is kept inside the view's depth range
    // (-1 to 50), which three quarters of a pixel per step would leave from priority 2 on.
    const float depth = -0.25f * float(m_layerIndex < 4 ? DSLIBI_BGPriorities[m_layerIndex] & 3u : 0u);
    gl::Translatef(float(m_x), float(m_y), depth);
    gl::Scalef(1.0f, 1.0f, 1.0f);

    const float w = float(m_imageWidth);
    const float h = float(m_imageHeight);
    // The first texture row is shown at the bottom of the rectangle.
    Vertex* v = m_vertices.get();
    v[0] = {0.0f, h, 0.0f, 0.0f};
    v[1] = {0.0f, 0.0f, 0.0f, m_vMax};
    v[2] = {w, 0.0f, m_uMax, m_vMax};
    v[3] = {0.0f, h, 0.0f, 0.0f};
    v[4] = {w, h, m_uMax, 0.0f};
    v[5] = {w, 0.0f, m_uMax, m_vMax};

    gl::VertexPointer(2, GL_FLOAT, sizeof(Vertex), &v[0].x);
    statecache_glEnableClientState(GL_VERTEX_ARRAY);
    statecache_glDisableClientState(GL_COLOR_ARRAY);
    // Without a colour array GL takes the current colour, which the last coloured draw left behind.
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl::TexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v[0].u);
    statecache_glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl::DrawArrays(GL_TRIANGLES, 0, 6);
    gl::PopMatrix();
}

}  // namespace dslib
