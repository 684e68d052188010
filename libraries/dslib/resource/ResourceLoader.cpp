#include "dslib/resource/ResourceLoader.h"

#include "dslibi/dslibi.h"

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

namespace dslib {

void reportDamagedResource(const std::string& name, const std::string& why)
{
    DSLIBI_ReportMissingData(DSLIBI_DATA_RESOURCE, name.c_str(), ("damaged: " + why).c_str());
}

void ResourceLoader::reportDamaged(const char* why, const char* where) const
{
    reportDamagedResource(m_name.empty() ? std::string(where) : m_name, why);
}

}  // namespace dslib
