// The system-art factory: any resource name containing "carvossasys" names a picture of the platform's
// own art, found and decoded by the platform and served as a one-frame sprite.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/resource/ResourceFactory.h"

namespace dslib {

constexpr char CARVOSSASYS_PREFIX[] = "carvossasys";
constexpr char PNG_SUFFIX[] = ".png";

class CarvossaSystemResourceFactory : public ResourceFactory {
public:
    // Each factory gets its own range of texture keys of this size.
    static constexpr uint32_t kTexKeyRange = 0x400000u;
    // Pictures wider or higher than this are refused: their texture could not be made.
    static constexpr uint32_t kMaxSide = 4096;

    CarvossaSystemResourceFactory();

    // A system sprite loader for a path containing the prefix whose picture the platform has: the rest
    // of the path after the prefix, with ".png", names the picture. Empty otherwise.
    ResourceRef<ResourceData, 0> create(const std::string& path) override;

    uint32_t getTexKeyOffset() const { return m_texKeyOffset; }
    // The texture key of a new system sprite. A counter within the factory's range stands in for the
    // address of the sprite's pixel copy, which would not fit a key on a 64-bit build.
    uint32_t nextTextureKey();

    static uint32_t ms_lastTexKeyOffset;

private:
    uint32_t m_texKeyOffset;
    uint32_t m_lastKey = 0;
};

}  // namespace dslib
