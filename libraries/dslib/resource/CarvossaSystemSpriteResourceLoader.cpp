/*
 * Builds a one-frame sprite from RGB or RGBA pixels. The constructor copies the pixels and takes a
 * texture key. loadData widens the rows into a padded RGBA texture and uploads it to the texture
 * manager under that key. It then attaches and loads a params resource that gives the sprite's
 * centre and bounds.
 */
#include "dslib/resource/CarvossaSystemSpriteResourceLoader.h"

#include <cstring>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/resource/CarvossaFakeParamsResourceLoader.h"
#include "dslib/resource/CarvossaSystemResourceFactory.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/SpriteFrameCodec.h"
#include "dslib/resource/SpriteResourceData.h"

namespace dslib {

namespace {

constexpr uint32_t kRGBA8888 = 3;

}  // namespace

CarvossaSystemSpriteResourceLoader::CarvossaSystemSpriteResourceLoader(CarvossaSystemResourceFactory* factory,
                                                                       const uint8_t* pixels, uint32_t width,
                                                                       uint32_t height, bool hasAlpha)
    : ResourceLoader(ResourceData::KIND_SPRITE),
      m_factory(factory),
      m_width(width),
      m_height(height),
      m_hasAlpha(hasAlpha),
      m_textureKey(factory != nullptr ? factory->nextTextureKey() : 0)
{
    // 3 or 4 bytes per pixel. At least one byte is allocated, so an empty image still has a
    // buffer.
    const size_t bytes = size_t(width) * height * (hasAlpha ? 4 : 3);
    m_pixels.reset(new uint8_t[bytes != 0 ? bytes : 1]);
    std::memcpy(m_pixels.get(), pixels, bytes);
}

CarvossaSystemSpriteResourceLoader::~CarvossaSystemSpriteResourceLoader()
{
    deleteData();
}

ResourceData* CarvossaSystemSpriteResourceLoader::loadData() const
{
    const uint32_t textureWidth = sprite_codec::textureSide(m_width);
    const uint32_t textureHeight = sprite_codec::textureSide(m_height);
    const uint32_t textureBytes = textureWidth * textureHeight * 4;
    // The trailing () zero-fills the texture, so the padding past the image stays all-zero, alpha
    // included.
    uint8_t* texture = new uint8_t[textureBytes]();
    for (uint32_t y = 0; y < m_height; ++y) {
        uint8_t* row = texture + size_t(y) * textureWidth * 4;
        if (m_hasAlpha) {
            // RGBA rows are copied whole; the source stride is m_width * 4 and the texture stride
            // is textureWidth * 4.
            std::memcpy(row, m_pixels.get() + size_t(y) * m_width * 4, size_t(m_width) * 4);
            continue;
        }
        const uint8_t* from = m_pixels.get() + size_t(y) * m_width * 3;
        for (uint32_t x = 0; x < m_width; ++x) {
            row[4 * x] = from[3 * x];
            row[4 * x + 1] = from[3 * x + 1];
            row[4 * x + 2] = from[3 * x + 2];
            // RGB pixels get full alpha, 255.
            row[4 * x + 3] = 255;
        }
    }

    SpriteResourceData* data = new SpriteResourceData();
    data->m_format = kRGBA8888;
    // The sprite owns its texture; the texture cache keeps a pointer to it, and the cache's texture is
    // removed when the last copy of the sprite goes.
    data->m_pixelOwner = std::shared_ptr<uint8_t>(texture, std::default_delete<uint8_t[]>());
    data->m_frames = new SpriteResourceData::Frame[1];
    data->m_frameCount = 1;
    SpriteResourceData::Frame& frame = data->m_frames[0];
    frame.pixels = texture;
    frame.textureKey = m_textureKey;
    frame.flags = SpriteResourceData::FRAME_GEOMETRY;
    // Values are in 12-bit fixed point: a 32-pixel width becomes 32 << 12 = 131072. size is the
    // image and dataSize is the padded texture.
    frame.size.set(int(m_width << 12), int(m_height << 12), 0);
    frame.dataSize.set(int(textureWidth << 12), int(textureHeight << 12), 0);
    frame.offset.set(0, 0, 0);

    TextureVramManager* textures = theDSLib.m_pTextureVramManager;
    // The upload happens only when textureLoadedGLES reports 0 for this key, so a second load
    // under the same key does not upload again.
    if (textures != nullptr && textures->textureLoadedGLES(m_textureKey) == 0) {
        textures->addGLES(m_textureKey, texture, textureBytes, nullptr,
                          TextureVramManager::convertToNativeTextureFormat(kRGBA8888), textureWidth, textureHeight,
                          false);
    }

    data->m_params = ResourceRef<ParamsResourceData, 0>(new CarvossaFakeParamsResourceLoader(m_width, m_height));
    // Loaded at once so the centre and bounds are ready with the sprite.
    data->m_params.getLoader()->load();
    return data;
}

}  // namespace dslib
