// Base of the loaders of resource-table records: the factory, the loader's own copy of the table file
// and the record's file offset.
#pragma once

#include <cstdint>

#include "dslib/core/file/File.h"
#include "dslib/resource/ResourceLoader.h"

namespace dslib {

class RdtResourceFactory;
namespace sprite_codec {
struct Record;
}

class RdtResourceLoader : public ResourceLoader {
public:
    // Keeps a clone of the file (owned); the factory is not owned and may be null.
    RdtResourceLoader(RdtResourceFactory* factory, const File* file, unsigned offset, uint32_t dataKind);
    ~RdtResourceLoader() override;

    RdtResourceFactory* getFactory() const { return m_factory; }
    File* getFile() const { return m_file; }
    unsigned getOffset() const { return m_offset; }

protected:
    // Opens the file and reads the sprite record at the offset (its two offset tables). Null, with the
    // file closed and a message naming `who`, when there is no factory to share blocks through, no
    // file, or the record does not fit the file.
    File* openSpriteRecord(sprite_codec::Record& record, const char* who) const;
    // Names the table file itself in the missing-data report: a record or block that does not fit it
    // shows the file cut short or damaged, not only the one resource.
    void reportTableDamaged(const char* what) const;

private:
    RdtResourceFactory* m_factory;
    File* m_file;
    unsigned m_offset;
};

}  // namespace dslib
