#include "dslib/resource/RdtResourceLoader.h"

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

}  // namespace dslib
