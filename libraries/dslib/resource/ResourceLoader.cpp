#include "dslib/resource/ResourceLoader.h"

namespace dslib {

void ResourceLoader::load()
{
    if (m_loadCount++ == 0) {
        m_data = loadData();
    }
}

void ResourceLoader::unload()
{
    // An unload without a load would otherwise wrap the count and leave the data for ever.
    if (m_loadCount == 0) {
        return;
    }
    if (--m_loadCount == 0) {
        deleteData();
    }
}

void ResourceLoader::releaseHandle()
{
    if (m_handleCount == 0) {
        return;
    }
    if (--m_handleCount == 0) {
        delete this;
    }
}

void ResourceLoader::deleteData()
{
    delete m_data;
    m_data = nullptr;
}

}  // namespace dslib
