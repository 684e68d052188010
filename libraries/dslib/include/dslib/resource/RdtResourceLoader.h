// Base of the loaders of resource-table records: the factory, the loader's own copy of the table file
// and the record's file offset.
#pragma once

#include <cstdint>

#include "dslib/core/file/File.h"
#include "dslib/resource/ResourceLoader.h"

namespace dslib {

class RdtResourceFactory;

class RdtResourceLoader : public ResourceLoader {
public:
    // Keeps a clone of the file (owned); the factory is not owned and may be null.
    RdtResourceLoader(RdtResourceFactory* factory, const File* file, unsigned offset, uint32_t dataKind);
    ~RdtResourceLoader() override;

    RdtResourceFactory* getFactory() const { return m_factory; }
    File* getFile() const { return m_file; }
    unsigned getOffset() const { return m_offset; }

private:
    RdtResourceFactory* m_factory;
    File* m_file;
    unsigned m_offset;
};

}  // namespace dslib
