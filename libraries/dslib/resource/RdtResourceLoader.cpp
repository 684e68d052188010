/*
 * Base for loaders that read one record of a resource table file at a fixed offset. It keeps its
 * own clone of the file and opens it on demand, then reads the sprite record there. Damage is
 * reported both under the resource's name and to the factory that owns the table.
 */
#include "dslib/resource/RdtResourceLoader.h"

#include "dslib/resource/RdtResourceFactory.h"
#include "dslib/resource/SpriteFrameCodec.h"
#include "sdk/os.h"

#include <string>

namespace dslib {

RdtResourceLoader::RdtResourceLoader(RdtResourceFactory* factory, const File* file, unsigned offset,
                                     uint32_t dataKind)
    : ResourceLoader(dataKind), m_factory(factory), m_file(file ? file->clone() : nullptr), m_offset(offset)
{
}

RdtResourceLoader::~RdtResourceLoader()
{
    delete m_file;
}

File* RdtResourceLoader::openSpriteRecord(sprite_codec::Record& record, const char* who) const
{
    if (m_factory == nullptr || m_file == nullptr || (!m_file->isOpen() && !m_file->open(nullptr))) {
        OSi_Printf("%s: no table to read the sprite at %u from\n", who, m_offset);
        return nullptr;
    }
    if (!sprite_codec::readRecord(*m_file, m_offset, record)) {
        OSi_Printf("%s: sprite record at %u does not fit its file\n", who, m_offset);
        reportDamaged("the sprite record does not fit the resource table");
        reportTableDamaged("a sprite record");
        m_file->close();
        return nullptr;
    }
    // On success the file is left open and positioned past the record, and the caller must close
    // it.
    return m_file;
}

void RdtResourceLoader::reportTableDamaged(const char* what) const
{
    if (m_factory != nullptr) {
        m_factory->reportDamaged(std::string(what) + " at " + std::to_string(m_offset) + " does not fit it");
    }
}

}  // namespace dslib
