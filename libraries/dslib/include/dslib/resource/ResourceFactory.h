// A resource factory: recognises resource names and makes loaders for them.
#pragma once

#include <list>
#include <string>

#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

// Called once per name by the factories' name walks.
class VirtualVoidFunctorBase {
public:
    virtual ~VirtualVoidFunctorBase() = default;
    virtual void operator()(const std::string& name) = 0;
};

// Forwards each name to a functor held by value.
template <class F>
class VisitStringFunctor : public VirtualVoidFunctorBase {
public:
    explicit VisitStringFunctor(F functor) : m_functor(functor) {}
    void operator()(const std::string& name) override { m_functor(name); }
    const F& getFunctor() const { return m_functor; }

private:
    F m_functor;
};

// Appends each name to a list.
struct AddStringToListFunctor {
    explicit AddStringToListFunctor(std::list<std::string>& names) : m_names(&names) {}
    void operator()(const std::string& name) const { m_names->push_back(name); }
    std::list<std::string>* m_names;
};

class ResourceFactory {
public:
    explicit ResourceFactory(const std::string& name) : m_name(name) {}
    virtual ~ResourceFactory() = default;
    ResourceFactory(const ResourceFactory&) = delete;
    ResourceFactory& operator=(const ResourceFactory&) = delete;

    // A new loader for the normalised path, or an empty handle when this factory does not provide it.
    virtual ResourceRef<ResourceData, 0> create(const std::string& path) = 0;
    // Why create gives nothing for a normalised path this factory lists (its record is damaged), worded
    // for the missing-data report after "damaged: "; empty when the factory does not list the path.
    virtual std::string whyNotCreated(const std::string& path) {
        (void)path;
        return std::string();
    }
    // Appends every name the factory provides.
    virtual void getResourceList(std::list<std::string>& names) { (void)names; }
    // Calls the visitor once per provided name that starts with the prefix; the number of names visited.
    virtual unsigned visitNamesMatchingPrefixHelper(const std::string& prefix, VirtualVoidFunctorBase& visitor) {
        (void)prefix;
        (void)visitor;
        return 0;
    }

    template <class F>
    unsigned visitNamesMatchingPrefix(const std::string& prefix, F functor) {
        VisitStringFunctor<F> visitor(functor);
        return visitNamesMatchingPrefixHelper(prefix, visitor);
    }

    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
};

}  // namespace dslib
