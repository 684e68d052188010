// The system-art factory: serves the platform's own art as sprites.
#pragma once

#include "dslib/resource/ResourceFactory.h"

#include <string>

namespace dslib {

// Least form: the named factory with its texture-key offset; it recognises no name yet.
class CarvossaSystemResourceFactory : public ResourceFactory {
public:
    // Texture keys of system art start here, clear of the resource table's key range.
    static constexpr unsigned kTextureKeyOffset = 0x400000u;

    CarvossaSystemResourceFactory(const std::string& name, unsigned textureKeyOffset)
        : ResourceFactory(name), m_textureKeyOffset(textureKeyOffset) {}

    ResourceRef<ResourceData, 0> create(const std::string& path) override;

    unsigned getTextureKeyOffset() const { return m_textureKeyOffset; }

private:
    unsigned m_textureKeyOffset;
};

}  // namespace dslib
