// Counted handle of a resource loader. N = 0 only counts the loader; N = 1 also holds a load for the
// handle's lifetime. An empty handle means the resource is missing.
#pragma once

#include <type_traits>

#include "dslib/resource/ResourceLoader.h"

namespace dslib {

template <class T, int N>
class ResourceRef {
    static_assert(N == 0 || N == 1, "a resource handle counts (0) or counts and loads (1)");

public:
    ResourceRef() = default;

    // Takes a loader: a loader whose data is of another kind gives an empty handle.
    explicit ResourceRef(ResourceLoader* loader) { take(loader); }

    ResourceRef(const ResourceRef& other) { take(other.m_loader); }

    template <class U, int M>
    ResourceRef(const ResourceRef<U, M>& other) { take(other.getLoader()); }

    ResourceRef& operator=(const ResourceRef& other) { return assign(other.m_loader); }

    template <class U, int M>
    ResourceRef& operator=(const ResourceRef<U, M>& other) { return assign(other.getLoader()); }

    ~ResourceRef() { release(m_loader); }

    void reset() { assign(nullptr); }

    ResourceLoader* getLoader() const { return m_loader; }
    explicit operator bool() const { return m_loader != nullptr; }

    // The loaded data, null while not loaded or when it is not of the handle's class (a bare copy
    // that only carries a kind included): data of another class is missing, never reinterpreted.
    T* getData() const {
        if (m_loader == nullptr) return nullptr;
        return dynamic_cast<T*>(m_loader->getData());
    }
    T* operator->() const { return getData(); }

    template <class U, int M>
    bool operator==(const ResourceRef<U, M>& other) const { return m_loader == other.getLoader(); }
    template <class U, int M>
    bool operator!=(const ResourceRef<U, M>& other) const { return m_loader != other.getLoader(); }

private:
    static bool fits(const ResourceLoader* loader) {
        const uint32_t kind = loader->getDataKind();
        return kind == ResourceLoader::KIND_UNKNOWN || T::acceptsKind(kind);
    }

    void take(ResourceLoader* loader) {
        if (loader == nullptr || !fits(loader)) {
            m_loader = nullptr;
            return;
        }
        m_loader = loader;
        loader->addHandle();
        if (N == 1) loader->load();
    }

    static void release(ResourceLoader* loader) {
        if (loader == nullptr) return;
        if (N == 1) loader->unload();
        loader->releaseHandle();
    }

    // The new loader is taken before the old one goes, so assigning the loader already held keeps
    // its data loaded.
    ResourceRef& assign(ResourceLoader* loader) {
        ResourceLoader* old = m_loader;
        take(loader);
        release(old);
        return *this;
    }

    ResourceLoader* m_loader = nullptr;
};

}  // namespace dslib
