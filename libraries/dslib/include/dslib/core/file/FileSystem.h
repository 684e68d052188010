// A small cache from file name to binary resource: a name is asked of the resource manager once and
// its reference kept while the bytes are loaded. Nothing in the game builds one; it is the engine's
// convenience for code that wants plain bytes by name.
#pragma once

#include <map>
#include <string>

#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class FileSystem {
public:
    bool hasResource(const std::string& name) const;
    // The loaded bytes of the named resource (loaded once more per call), or null with size 0.
    const void* loadResource(const std::string& name, unsigned& size);
    const void* loadResource(const std::string& name);
    // Unloads the named resource once; the entry goes when nothing holds a load any more.
    void freeResource(const std::string& name);
    // The same for the entry whose loaded bytes are at that address; nothing for an unknown one.
    void freeResourceSlow(const void* bytes);

    size_t entryCount() const { return m_table.size(); }

private:
    using Table = std::map<std::string, ResourceRef<BinaryResourceData, 0>>;
    void release(Table::iterator entry);

    Table m_table;
};

}  // namespace dslib
