#include "dslib/gfx/NewSprite.h"

#include <GLES/gl.h>
#include <algorithm>

#include "FixedMath.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/AngleTables.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/PltResourceData.h"
#include "dslib/resource/SpriteResourceData.h"
#include "sdk/g2.h"
#include "sdk/mtx.h"

namespace dslib {

using namespace gfx_fx;

namespace {

// At or below this opacity (about 3 percent) a sprite is not drawn at all.
constexpr int16_t kMinOpacity = 132;

// The unit square's corners in the order the batcher's quad indices expect of a sprite.
constexpr int32_t kCorners[4][2] = {{0, kOne}, {kOne, kOne}, {0, 0}, {kOne, 0}};

// To the nearest whole pixel: a half is added and the fraction cleared.
float snapToPixel(int32_t v)
{
    const int32_t snapped = static_cast<int32_t>((static_cast<uint32_t>(v) + kOne / 2) & ~uint32_t(kOne - 1));
    return static_cast<float>(snapped / kOne);
}

// size / texture side as 20.12; a texture of no size gives 0 rather than a trap.
float textureRatio(int32_t size, uint32_t side)
{
    if (side == 0)
        return 0.0f;
    const int64_t ratio = (static_cast<int64_t>(size) * kOne) / (static_cast<int64_t>(side) * kOne);
    return static_cast<float>(wrap32(ratio)) / static_cast<float>(kOne);
}

uint32_t wholePart(int32_t fx) { return fx > 0 ? static_cast<uint32_t>(fx >> 12) : 0u; }

}  // namespace

// ---- BillboardNewSprite ----

BillboardNewSprite::BillboardNewSprite(const ResourceRef<SpriteResourceData, 0>& resource)
{
    setResource(resource);
}

BillboardNewSprite::~BillboardNewSprite() = default;

void BillboardNewSprite::setResource(const ResourceRef<SpriteResourceData, 0>& resource)
{
    m_frame = -1;
    m_texSize = 0;
    m_texWidth = 0;
    m_texHeight = 0;
    m_resource = resource;
    if (m_resource)
        setFrame(0);
}

void BillboardNewSprite::setFrame(uint32_t frame)
{
    const int16_t index = static_cast<int16_t>(frame);
    if (index == m_frame)
        return;
    m_frame = index;
    if (ScopedSkipAutoUpload::ms_skipLevel != 0) {
        // The stored texture size is the previous frame's: cleared, so that the next draw takes this
        // frame's even when its texture is already resident.
        m_texSize = 0;
        return;
    }
    prepareTexture(true);
}

void BillboardNewSprite::storeTextureSize(const SpriteResourceData& data, unsigned index)
{
    const basic_sVector<int>& dataSize = data.getDataSize(index);
    m_texWidth = wholePart(dataSize.x);
    m_texHeight = wholePart(dataSize.y);
    m_texSize = TextureVramManager::calcTexSize(data.getFormat(), m_texWidth, m_texHeight);
}

uint32_t BillboardNewSprite::uploadFrame(SpriteResourceData& data, unsigned index)
{
    TextureVramManager* cache = theDSLib.m_pTextureVramManager;
    const SpriteResourceData::Frame* frame = data.frame(index);
    uint8_t* decompressed = nullptr;
    const uint8_t* pixels = frame->pixels;
    if ((frame->flags & SpriteResourceData::FRAME_COMPRESSED) != 0) {
        decompressed = data.getDecompressedData(index);
        pixels = decompressed;
    }
    // Decompressing filled in the geometry, so this reads it without a second decode.
    storeTextureSize(data, index);
    uint32_t name = 0;
    if (pixels != nullptr) {
        name = cache->addGLES(frame->textureKey, pixels, m_texSize, nullptr,
                              TextureVramManager::convertToNativeTextureFormat(data.getFormat()), m_texWidth,
                              m_texHeight, false);
    }
    delete[] decompressed;
    return name;
}

uint32_t BillboardNewSprite::prepareTexture(bool refreshSize)
{
    SpriteResourceData* data = m_resource.getData();
    TextureVramManager* cache = theDSLib.m_pTextureVramManager;
    // -1 becomes 65535, past any frame count.
    const unsigned index = static_cast<uint16_t>(m_frame);
    if (data == nullptr || cache == nullptr || index >= data->getFrameCount())
        return 0;
    const uint32_t name = cache->textureLoadedGLES(data->frame(index)->textureKey);
    if (name == 0)
        return uploadFrame(*data, index);
    if (refreshSize || m_texSize == 0)
        storeTextureSize(*data, index);
    return name;
}

void BillboardNewSprite::render(const basic_sVector<int>& position, int depth)
{
    CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer;
    if (!m_resource || m_opacity <= kMinOpacity || buffer == nullptr)
        return;
    const SpriteResourceData* data = m_resource.getData();
    const uint32_t texture = prepareTexture(false);
    // A frame that does not exist or could not be uploaded draws nothing rather than an untextured box.
    if (texture == 0)
        return;
    const unsigned index = static_cast<uint16_t>(m_frame);

    // Opacity above 1.0 stays opaque instead of wrapping the alpha byte.
    const int32_t alpha = std::min((m_opacity >> 4) - 1, 255);
    const uint8_t r = CommandBufferGLES::expand5(m_color);
    const uint8_t g = CommandBufferGLES::expand5(m_color >> 5u);
    const uint8_t b = CommandBufferGLES::expand5(m_color >> 10u);

    uint16_t flags = CommandBufferGLES::FLAG_TEXTURED | CommandBufferGLES::FLAG_COLOURED;
    if (!m_opaque) {
        const uint32_t pixelType = TextureVramManager::convertToNativeTextureFormat(data->getFormat());
        // One-bit alpha at full opacity has nothing to blend but the cut-out: premultiplied does it.
        const bool alphaBlend = pixelType == GL_UNSIGNED_SHORT_4_4_4_4 || pixelType == GL_UNSIGNED_BYTE || alpha < 255;
        flags |= alphaBlend ? CommandBufferGLES::FLAG_BLEND_ALPHA : CommandBufferGLES::FLAG_BLEND_PREMULTIPLIED;
    }
    if (m_mergeable)
        flags |= CommandBufferGLES::FLAG_MERGEABLE;

    const float z = -0.25f * static_cast<float>(DSLIBI_BGPriorities[0]) + static_cast<float>(depth) / 4096.0f;

    CommandBufferGLES::Vertex* v = buffer->allocVertices(4);
    CommandBufferGLES::CommandEntry* entry = buffer->allocCommandEntry();
    entry->vertices = v;
    entry->texture = texture;
    entry->indexCount = 6;
    entry->flags = flags;

    // Row vectors, so each step below applies to a corner before the ones already in the matrix.
    const int32_t* global = buffer->getGlobalModelviewTranslate();
    FxMtx43 m;
    MTX_Identity43(&m);
    m.m[3][0] = wrap32(static_cast<int64_t>(position.x) + global[0]);
    m.m[3][1] = wrap32(static_cast<int64_t>(position.y) + global[1]);
    if ((m_flags & FLAG_ROTATED) != 0) {
        const uint16_t angle = static_cast<uint16_t>(0u - static_cast<uint32_t>(m_rotation.z >> 12));
        if (angle != 0) {
            FxMtx43 rotation;
            MTX_RotZ43(&rotation, SinCosTable16[angle >> 4][0], SinCosTable16[angle >> 4][1]);
            MTX_Concat43(&rotation, &m, &m);
        }
    }
    if ((m_flags & FLAG_SCALED) != 0)
        MTX_ScaleApply43(&m, &m, m_scale.x, m_scale.y, kOne);

    const basic_sVector<int>& size = data->getSize(index);
    const basic_sVector<int>& offset = data->getDataOffset(index);
    const int32_t w = m_size.x != 0 ? m_size.x : size.x;
    const int32_t h = m_size.y != 0 ? m_size.y : size.y;
    const bool mirrorX = (m_flags & FLAG_MIRROR_X) != 0;
    const bool mirrorY = (m_flags & FLAG_MIRROR_Y) != 0;
    // Mirrored, the frame lies on the other side of the pivot.
    const int32_t tx = mirrorX ? wrap32(int64_t(m_center.x) - offset.x - w) : wrap32(int64_t(offset.x) - m_center.x);
    const int32_t ty = mirrorY ? wrap32(int64_t(m_center.y) - offset.y - h) : wrap32(int64_t(offset.y) - m_center.y);
    MTX_TransApply43(&m, &m, tx, ty, 0);
    MTX_ScaleApply43(&m, &m, w, h, kOne);

    const float uEnd = textureRatio(w, m_texWidth);
    const float vEnd = textureRatio(h, m_texHeight);
    const float u[2] = {mirrorX ? uEnd : 0.0f, mirrorX ? 0.0f : uEnd};
    const float tv[2] = {mirrorY ? vEnd : 0.0f, mirrorY ? 0.0f : vEnd};

    for (int i = 0; i < 4; ++i) {
        const FxVec3 corner = {kCorners[i][0], kCorners[i][1], 0};
        FxVec3 p;
        MTX_MultVec43(&corner, &m, &p);
        const bool right = kCorners[i][0] != 0;
        const bool bottom = kCorners[i][1] != 0;
        v[i] = CommandBufferGLES::Vertex{snapToPixel(p.x), snapToPixel(p.y), z, u[right], tv[bottom],
                                         r, g, b, static_cast<uint8_t>(alpha)};
    }
}

void BillboardNewSprite::setPalette(const ResourceRef<BinaryResourceData, 1>& palette, uint32_t a, uint32_t b,
                                    uint32_t count)
{
    const BinaryResourceData* colours = palette.getData();
    if (colours == nullptr || count == 0)
        return;
    setPalette(reinterpret_cast<const uint16_t*>(colours->data()), a, b, count);
}

// ---- OamNewSprite ----

OamNewSprite::OamNewSprite(const ResourceRef<SpriteResourceData, 0>& resource)
{
    setResource(resource);
}

OamNewSprite::~OamNewSprite() = default;

void OamNewSprite::setResource(const ResourceRef<SpriteResourceData, 0>& resource)
{
    if (resource == m_resource)
        return;
    if (!resource) {
        clear();
        return;
    }
    const uint16_t* palette = nullptr;
    if (const SpriteResourceData* data = resource.getData(); data != nullptr && data->m_params) {
        // Sprite-table pieces take only these two texture formats.
        if (data->getFormat() != 3 && data->getFormat() != 5) {
            clear();
            return;
        }
        if (const PltResourceData* plt = data->m_palette.getData())
            palette = reinterpret_cast<const uint16_t*>(plt->m_colours);
    }
    m_palette = palette;
    m_resource = resource;
    createOamFrames();
    setFrame(0);
}

void OamNewSprite::clear()
{
    m_resource.reset();
    m_framePieces.clear();
    m_frame = -1;
    m_palette = nullptr;
}

}  // namespace dslib
