// Loader of a palette record of the older palette-indexed sprites: 2^b 16-bit colours, shared through
// the table factory's cache under the record's offset.
#pragma once

#include <cstdint>

#include "dslib/resource/RdtResourceLoader.h"

namespace dslib {

class RdtPltResourceLoader : public RdtResourceLoader {
public:
    // bits: index bits b of the sprites using the palette (2, 3, 4, 5 or 8).
    RdtPltResourceLoader(RdtResourceFactory* factory, const File* file, unsigned offset, uint32_t bits);
    ~RdtPltResourceLoader() override;

    // The palette; null when the record does not fit its file, holds fewer colours than b asks for, or
    // b is none of the five index sizes.
    ResourceData* loadData() const override;

    uint32_t getBits() const { return m_bits; }

private:
    uint32_t m_bits;
};

}  // namespace dslib
