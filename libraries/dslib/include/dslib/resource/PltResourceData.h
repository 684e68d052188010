// A palette of the older palette-indexed sprites: 2^b 16-bit colours held in the table factory's
// block cache under the record's offset.
#pragma once

#include <cstdint>

#include "dslib/resource/ResourceData.h"

namespace dslib {

class RdtResourceFactory;

class PltResourceData : public ResourceData {
public:
    PltResourceData() : ResourceData(KIND_PALETTE) {}
    ~PltResourceData() override;

    static bool acceptsKind(uint32_t kind) { return kind == KIND_PALETTE; }
    // The format code of b index bits: 2, 3, 4, 5 and 8 give 1 to 5, anything else 0.
    static uint16_t formatOfBits(uint32_t bits);

    // Counts, offset, format and extra byte; neither colours nor factory.
    ResourceData* clone() const override;
    unsigned getTotalSize() const override;

    uint32_t m_colourBytes = 0;  // 2 << b
    uint32_t m_offset = 0;       // the record's offset, the colours' cache key
    uint8_t* m_colours = nullptr;  // in the factory's cache
    RdtResourceFactory* m_factory = nullptr;
    uint16_t m_format = 0;
    uint8_t m_extra = 0;
};

}  // namespace dslib
