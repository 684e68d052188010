// A sprite resource: its frames (each a compressed block until drawn, or a finished texture), their
// geometry once decoded, the pixel format of all of them, and the parameter sub-resource.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class ParamsResourceData;
class PltResourceData;
class RdtResourceFactory;

class SpriteResourceData : public ResourceData {
public:
    enum : uint16_t {
        FRAME_COMPRESSED = 0x0001,  // pixels are the frame's compressed block
        FRAME_GEOMETRY = 0x8000,    // offset and both sizes are filled in
    };

    struct Frame {
        uint8_t* pixels = nullptr;      // compressed block or finished texture; not owned by the frame
        uint32_t textureKey = 0;
        basic_sVector<int> offset;      // drawing offset, 20.12
        basic_sVector<int> dataSize;    // texture width and height, 20.12
        basic_sVector<int> size;        // drawn width and height, 20.12
        uint16_t time = 0;              // display time in frames
        uint16_t flags = 0;
        uint32_t blockSize = 0;         // bytes of the compressed block
    };

    SpriteResourceData();
    ~SpriteResourceData() override;

    static bool acceptsKind(uint32_t kind) { return kind == KIND_SPRITE; }

    // Decodes frame i into a new[] texture (the caller frees it) and fills the frame's geometry. Null
    // when the frame does not exist, holds no compressed block or its block is damaged; a damaged
    // block names the resource in the missing-data report.
    uint8_t* getDecompressedData(unsigned i);
    // Geometry of frame i, decoded once when not yet known; zero vectors for a frame that does not
    // exist or cannot be decoded.
    const basic_sVector<int>& getSize(unsigned i) const;
    const basic_sVector<int>& getDataSize(unsigned i) const;
    const basic_sVector<int>& getDataOffset(unsigned i) const;
    // Where frame i is drawn: from its drawing offset to the offset plus its drawn size.
    basic_sBox<int> getFrameBox(unsigned i) const;

    ResourceData* clone() const override;
    unsigned getTotalSize() const override;

    // Field access.
    ResourceRef<ParamsResourceData, 0> m_params;
    ResourceRef<PltResourceData, 0> m_palette;
    // Holds every frame's cached block (one cache reference per frame that has pixels); null for
    // sprites whose textures are their own (system art).
    RdtResourceFactory* m_factory = nullptr;
    // Owns the finished textures of a sprite without a factory. Copies share it, and the frames' GL
    // textures are removed when the last copy goes, so no copy draws from freed pixels.
    std::shared_ptr<uint8_t> m_pixelOwner;
    Frame* m_frames = nullptr;  // owned array of m_frameCount entries
    uint16_t m_frameCount = 0;
    uint32_t m_format = 0;
    // The name the data was loaded under (its loader's), for the missing-data report.
    std::string m_name;

    // The parameter sub-resource's data, null when there is none.
    ParamsResourceData* params() const;
    const Frame* frame(unsigned i) const { return i < m_frameCount ? &m_frames[i] : nullptr; }
    Frame* frame(unsigned i) { return i < m_frameCount ? &m_frames[i] : nullptr; }
    uint16_t getFrameCount() const { return m_frameCount; }
    uint32_t getFormat() const { return m_format; }
    // Frames decoded only to learn their geometry, since start: a frame's first use decompresses it,
    // which the frame statistics count as reading data in.
    static uint32_t geometryDecodeCount() { return ms_geometryDecodes; }

private:
    // Decodes the frame's geometry when it is not yet known.
    void ensureGeometry(unsigned i) const;

    static inline uint32_t ms_geometryDecodes = 0;
};

// While the level is not 0, loading a sprite and choosing a frame upload no texture.
class ScopedSkipAutoUpload {
public:
    ScopedSkipAutoUpload() { ++ms_skipLevel; }
    ~ScopedSkipAutoUpload() { --ms_skipLevel; }
    ScopedSkipAutoUpload(const ScopedSkipAutoUpload&) = delete;
    ScopedSkipAutoUpload& operator=(const ScopedSkipAutoUpload&) = delete;

    static int32_t ms_skipLevel;
};

}  // namespace dslib
