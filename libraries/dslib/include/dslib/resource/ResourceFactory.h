// A resource factory: recognises resource names and makes loaders for them.
#pragma once

#include <string>

namespace dslib {

// Least form: a named, polymorphic factory.
class ResourceFactory {
public:
    explicit ResourceFactory(const std::string& name) : m_name(name) {}
    virtual ~ResourceFactory() = default;
    ResourceFactory(const ResourceFactory&) = delete;
    ResourceFactory& operator=(const ResourceFactory&) = delete;

    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
};

}  // namespace dslib
