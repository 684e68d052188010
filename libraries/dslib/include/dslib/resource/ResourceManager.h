// The resource manager: a cache of named resources over an ordered chain of factories.
#pragma once

#include <list>
#include <string>

namespace dslib {

class ResourceFactory;

// Least form: the factory chain. The list owns its factories and deletes them with the manager.
class ResourceManager {
public:
    ResourceManager() = default;
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Appends a factory to the back of the chain; the manager owns it from then on.
    void appendFactory(ResourceFactory* factory);
    // Appends a factory for the resource-table file at path.
    void addRdtLoader(const std::string& path);
    // Whether the chain holds (and therefore owns) the factory.
    bool hasFactory(const ResourceFactory* factory) const;
    const std::list<ResourceFactory*>& getFactories() const { return m_factories; }

private:
    std::list<ResourceFactory*> m_factories;
};

}  // namespace dslib
