/*
 * Loads named binary resources through the resource manager and keeps one table entry per loaded
 * name, so repeated loads share one loader and its load count. Each `loadResource` call creates
 * the entry on first use and loads once more. The free methods unload once and drop the entry when
 * its count reaches zero.
 */
#include "dslib/core/file/FileSystem.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/ResourceManager.h"

namespace dslib {

namespace {

// Data that is not there gives size 0 and a null pointer.
const void* bytesOf(const ResourceRef<BinaryResourceData, 0>& ref, unsigned& size) {
    const BinaryResourceData* data = ref.getData();
    if (data == nullptr) {
        size = 0;
        return nullptr;
    }
    size = data->size();
    return data->data();
}

}  // namespace

bool FileSystem::hasResource(const std::string& name) const {
    return theDSLib.m_pFileMan != nullptr && theDSLib.m_pFileMan->has(name);
}

const void* FileSystem::loadResource(const std::string& name, unsigned& size) {
    size = 0;
    auto entry = m_table.find(name);
    if (entry == m_table.end()) {
        if (theDSLib.m_pResourceManager == nullptr) return nullptr;
        // A name the manager does not know returns null and leaves no table entry.
        ResourceRef<BinaryResourceData, 0> ref(theDSLib.m_pResourceManager->getNonSafe(name));
        if (!ref) return nullptr;
        entry = m_table.emplace(name, ref).first;
    }
    entry->second.getLoader()->load();
    return bytesOf(entry->second, size);
}

const void* FileSystem::loadResource(const std::string& name) {
    unsigned size = 0;
    return loadResource(name, size);
}

void FileSystem::release(Table::iterator entry) {
    ResourceLoader* loader = entry->second.getLoader();
    // A count already at zero is left alone, so extra frees change nothing.
    if (loader->getLoadCount() == 0) return;
    loader->unload();
    if (loader->getLoadCount() == 0) m_table.erase(entry);
}

void FileSystem::freeResource(const std::string& name) {
    auto entry = m_table.find(name);
    if (entry != m_table.end()) release(entry);
}

void FileSystem::freeResourceSlow(const void* bytes) {
    for (auto entry = m_table.begin(); entry != m_table.end(); ++entry) {
        unsigned size = 0;
        // A linear search by data pointer in which a null pointer matches nothing. Only the first
        // matching entry is released.
        if (bytes != nullptr && bytesOf(entry->second, size) == bytes) {
            release(entry);
            return;
        }
    }
}

}  // namespace dslib
