// Loader of a system-art sprite: one RGBA 8888 frame made from the platform's decoded picture, uploaded
// at load, with synthesised parameters (centre at the corner, bounds the picture).
#pragma once

#include <cstdint>
#include <memory>

#include "dslib/resource/ResourceLoader.h"

namespace dslib {

class CarvossaSystemResourceFactory;

class CarvossaSystemSpriteResourceLoader : public ResourceLoader {
public:
    // Copies the picture: width x height pixels of 4 bytes (R, G, B, A) with alpha, 3 (R, G, B)
    // without, rows top to bottom without gaps. The factory gives the texture key.
    CarvossaSystemSpriteResourceLoader(CarvossaSystemResourceFactory* factory, const uint8_t* pixels, uint32_t width,
                                       uint32_t height, bool hasAlpha);
    ~CarvossaSystemSpriteResourceLoader() override;

    ResourceData* loadData() const override;

    CarvossaSystemResourceFactory* getFactory() const { return m_factory; }
    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }
    bool hasAlpha() const { return m_hasAlpha; }
    uint32_t getTextureKey() const { return m_textureKey; }

private:
    CarvossaSystemResourceFactory* m_factory;
    std::unique_ptr<uint8_t[]> m_pixels;
    uint32_t m_width;
    uint32_t m_height;
    bool m_hasAlpha;
    uint32_t m_textureKey;
};

}  // namespace dslib
