/*
 * Describes a palette whose colour bytes are shared through the factory cache under the record
 * offset; a clone copies the description but not the colours or factory, so only the original
 * releases a cache reference and counts the colour bytes in its size.
 */
#include "dslib/resource/PltResourceData.h"

#include "dslib/resource/RdtResourceFactory.h"

namespace dslib {

PltResourceData::~PltResourceData()
{
    if (m_factory != nullptr && m_colours != nullptr) {
        m_factory->removeFromCache(m_offset, 0);
    }
}

uint16_t PltResourceData::formatOfBits(uint32_t bits)
{
    switch (bits) {
    // Index bits 2, 3, 4, 5 and 8 give formats 1 to 5; 0 means no format.
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 8: return 5;
    default: return 0;
    }
}

ResourceData* PltResourceData::clone() const
{
    PltResourceData* copy = new PltResourceData();
    copy->m_colourBytes = m_colourBytes;
    copy->m_offset = m_offset;
    copy->m_format = m_format;
    copy->m_extra = m_extra;
    return copy;
}

unsigned PltResourceData::getTotalSize() const
{
    return (m_colours != nullptr ? m_colourBytes : 0) + static_cast<unsigned>(sizeof(*this));
}

}  // namespace dslib
