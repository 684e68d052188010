/*
 * Turns paths containing CARVOSSASYS_PREFIX into sprite loaders built from PNG art, and hands each
 * loader a texture key. Each factory reserves its own block of kTexKeyRange keys when it is built,
 * so loaders from different factories do not share keys.
 */
#include "dslib/resource/CarvossaSystemResourceFactory.h"

#include <memory>

#include "Graphics2D.h"
#include "SystemData.h"
#include "dslib/resource/CarvossaSystemSpriteResourceLoader.h"
#include "sdk/os.h"

namespace dslib {

uint32_t CarvossaSystemResourceFactory::ms_lastTexKeyOffset = 0;

CarvossaSystemResourceFactory::CarvossaSystemResourceFactory() : ResourceFactory("CarvossaSystemResource")
{
    // The counter is shared by all factories: the first gets offset kTexKeyRange, the second twice
    // that.
    ms_lastTexKeyOffset += kTexKeyRange;
    m_texKeyOffset = ms_lastTexKeyOffset;
}

uint32_t CarvossaSystemResourceFactory::nextTextureKey()
{
    // 1 to kTexKeyRange - 1, then round again: far more system sprites than ever live at once.
    m_lastKey = m_lastKey + 1 < kTexKeyRange ? m_lastKey + 1 : 1;
    return m_texKeyOffset + m_lastKey;
}

ResourceRef<ResourceData, 0> CarvossaSystemResourceFactory::create(const std::string& path)
{
    // The prefix may appear anywhere in the path; only the text after it names the art.
    const size_t at = path.find(CARVOSSASYS_PREFIX);
    if (at == std::string::npos) {
        return ResourceRef<ResourceData, 0>();
    }
    const std::string image = path.substr(at + sizeof(CARVOSSASYS_PREFIX) - 1) + PNG_SUFFIX;
    const Glib::ustring file = CSystemData::Instance()->FindArt(Glib::ustring(image));
    const std::unique_ptr<CTexturePNG> png(new CTexturePNG(file, false, true, true));
    const int format = png->getFormat();
    const uint32_t width = png->getWidth(), height = png->getHeight();
    // Unsupported formats and empty or oversized images are refused here, before any loader copies
    // pixels.
    if ((format != CTexturePNG::kFormatRGBA && format != CTexturePNG::kFormatRGB) || width == 0 || height == 0 ||
        width > kMaxSide || height > kMaxSide || png->getPixels() == nullptr) {
        OSi_Printf("CarvossaSystemResourceFactory: no usable system art %s\n", image.c_str());
        return ResourceRef<ResourceData, 0>();
    }
    // The loader copies the pixels, so freeing the PNG on return does not affect it.
    return ResourceRef<ResourceData, 0>(new CarvossaSystemSpriteResourceLoader(
        this, png->getPixels(), width, height, format == CTexturePNG::kFormatRGBA));
}

}  // namespace dslib
