// A resource's loader: found by a factory, cached by the manager, produces the data on the first load
// and drops it on the last unload.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/resource/ResourceData.h"

namespace dslib {

// Names a resource in the platform's missing-data report as damaged ("damaged: why").
void reportDamagedResource(const std::string& name, const std::string& why);

class ResourceLoader {
public:
    // Loaders that do not know in advance what their data will be.
    static constexpr uint32_t KIND_UNKNOWN = 0xFFFFFFFFu;

    explicit ResourceLoader(uint32_t dataKind = KIND_UNKNOWN) : m_dataKind(dataKind) {}
    // Derived destructors delete data that is still present, whatever the load count.
    virtual ~ResourceLoader() = default;
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // A new data object, owned by the loader once stored; null when the data cannot be made.
    virtual ResourceData* loadData() const = 0;

    void load();
    void unload();

    ResourceData* getData() const { return m_data; }
    int32_t getHash() const { return m_hash; }
    const std::string& getName() const { return m_name; }
    void setHash(int32_t hash) { m_hash = hash; }
    void setName(const std::string& name) { m_name = name; }
    uint32_t getHandleCount() const { return m_handleCount; }
    uint32_t getLoadCount() const { return m_loadCount; }
    // The kind of data this loader makes (KIND_UNKNOWN when it cannot tell before loading).
    uint32_t getDataKind() const { return m_dataKind; }

    // Handle bookkeeping for ResourceRef: the count reaching 0 deletes the loader.
    void addHandle() { ++m_handleCount; }
    void releaseHandle();

protected:
    // For derived destructors: deletes the data whatever the load count.
    void deleteData();
    // Names this loader's resource in the platform's missing-data report as damaged ("damaged: why");
    // a loader that was never cached under a name is named by `where`.
    void reportDamaged(const char* why, const char* where = "") const;

private:
    ResourceData* m_data = nullptr;
    int32_t m_hash = 0;
    std::string m_name;
    // Counts are 32 bits wide: a 16-bit count that wrapped would free a loader still in use.
    uint32_t m_handleCount = 0;
    uint32_t m_loadCount = 0;
    uint32_t m_dataKind;
};

}  // namespace dslib
