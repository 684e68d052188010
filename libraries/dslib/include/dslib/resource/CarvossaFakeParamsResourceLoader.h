// The parameters of a system-art sprite, made rather than read: "center" at (0, 0) and "bounds" the
// whole picture, both for the whole sprite.
#pragma once

#include <cstdint>

#include "dslib/resource/ResourceLoader.h"

namespace dslib {

class CarvossaFakeParamsResourceLoader : public ResourceLoader {
public:
    CarvossaFakeParamsResourceLoader(uint32_t width, uint32_t height);
    ~CarvossaFakeParamsResourceLoader() override;

    ResourceData* loadData() const override;

private:
    uint32_t m_width;
    uint32_t m_height;
};

}  // namespace dslib
