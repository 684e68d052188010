/*
 * Loads a palette of 2, 3, 4, 5 or 8 index bits from a table block whose unpacked bytes are one
 * extra byte followed by 2 << bits colour bytes. The colours are shared through the factory cache
 * under the record offset, so loaders of one palette share a copy, and each PltResourceData made
 * here holds a reference its destructor releases.
 */
#include "dslib/resource/RdtPltResourceLoader.h"

#include <cstring>
#include <vector>

#include "dslib/resource/PltResourceData.h"
#include "dslib/resource/RdtResourceFactory.h"
#include "dslib/resource/SpriteFrameCodec.h"
#include "sdk/os.h"

namespace dslib {

RdtPltResourceLoader::RdtPltResourceLoader(RdtResourceFactory* factory, const File* file, unsigned offset,
                                           uint32_t bits)
    : RdtResourceLoader(factory, file, offset, ResourceData::KIND_PALETTE), m_bits(bits)
{
}

RdtPltResourceLoader::~RdtPltResourceLoader()
{
    deleteData();
}

ResourceData* RdtPltResourceLoader::loadData() const
{
    RdtResourceFactory* factory = getFactory();
    File* file = getFile();
    // Only the five index sizes have a format; other sizes would ask for up to 2 << 65535 bytes.
    if (PltResourceData::formatOfBits(m_bits) == 0 || factory == nullptr || file == nullptr ||
        (!file->isOpen() && !file->open(nullptr))) {
        OSi_Printf("RdtPltResourceLoader: no palette of %u index bits at %u\n", m_bits, getOffset());
        return nullptr;
    }
    // For 4 index bits this is 2 << 4 = 32 bytes.
    const uint32_t colourBytes = 2u << m_bits;
    std::vector<uint8_t> unpacked;
    const bool read = sprite_codec::readTableBlock(*file, getOffset(), unpacked) && unpacked.size() >= 1 + colourBytes;
    // Closed before the cache is touched; nothing below reads the file.
    file->close();
    if (!read) {
        OSi_Printf("RdtPltResourceLoader: palette record at %u does not fit its file\n", getOffset());
        return nullptr;
    }
    uint8_t* colours = factory->getFromCache(getOffset(), colourBytes);
    if (colours == nullptr) {
        // An entry of another size is refused, not replaced: addToCache would not take a second
        // block under a key in use.
        if (factory->isCached(getOffset())) {
            OSi_Printf("RdtPltResourceLoader: palette at %u is cached with another size\n", getOffset());
            return nullptr;
        }
        colours = new uint8_t[colourBytes];
        std::memcpy(colours, &unpacked[1], colourBytes);
        // The new block enters the cache with one reference, which this palette holds.
        factory->addToCache(getOffset(), colours, colourBytes);
    }
    PltResourceData* data = new PltResourceData();
    data->m_colourBytes = colourBytes;
    data->m_offset = getOffset();
    data->m_colours = colours;
    data->m_factory = factory;
    data->m_format = PltResourceData::formatOfBits(m_bits);
    data->m_extra = unpacked[0];
    return data;
}

}  // namespace dslib
