#include "dslib/resource/ResourceManager.h"

#include "dslib/resource/ResourceFactory.h"

#include <algorithm>

namespace dslib {

ResourceManager::~ResourceManager()
{
    for (ResourceFactory* factory : m_factories) {
        delete factory;
    }
}

void ResourceManager::appendFactory(ResourceFactory* factory)
{
    if (factory != nullptr) {
        m_factories.push_back(factory);
    }
}

void ResourceManager::addRdtLoader(const std::string& path)
{
    // The resource-table factory does not exist yet: a factory named after the file holds its place.
    m_factories.push_back(new ResourceFactory(path));
}

bool ResourceManager::hasFactory(const ResourceFactory* factory) const
{
    return std::find(m_factories.begin(), m_factories.end(), factory) != m_factories.end();
}

}  // namespace dslib
