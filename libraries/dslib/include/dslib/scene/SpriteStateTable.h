// The named animation states of a world sprite: each name (stored sanitised) is tied to a numeric id, a
// sprite resource and whether that resource is kept loaded for as long as the state stays registered.
// Resources registered by suffix are found under the table's base name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class SpriteStateTable {
public:
    struct ResourceInfo {
        uint32_t id = 0;
        ResourceRef<ResourceData, 0> resource;  // empty when nothing provides the resource
        std::string path;                        // the resource asked for, for the missing-data report
        // The table holds a load of this state's resource for as long as it keeps the state.
        bool cached = false;
    };
    // Byte-wise name order, shorter first on a common prefix.
    using Map = std::map<std::string, ResourceInfo>;

    // firstId: the id the first name registered without one gets.
    SpriteStateTable(std::string base, uint32_t firstId) : m_base(std::move(base)), m_nextId(firstId) {}
    ~SpriteStateTable() { release(m_entries); }
    SpriteStateTable(SpriteStateTable const&) = delete;
    SpriteStateTable& operator=(SpriteStateTable const&) = delete;

    // 'A'..'Z' lowered, from the first letter or digit on; empty without one.
    static std::string sanitize(std::string const& name);

    // Registers the state with the resource found at path (no placeholder when none is): the state
    // that had the id before gives it up and goes, and a name registered before takes the new id and
    // resource. True when the resource exists.
    bool add(std::string const& name, std::string const& path, unsigned id);
    // The same with the id the name already has, or for a new name the next free id.
    bool add(std::string const& name, std::string const& path);
    bool addBySuffix(std::string const& name, std::string const& suffix, unsigned id) {
        return add(name, m_base + suffix, id);
    }
    bool addBySuffix(std::string const& name, std::string const& suffix) { return add(name, m_base + suffix); }
    // As addBySuffix; when the resource exists it is loaded at once and stays loaded while registered.
    bool addCachedBySuffix(std::string const& name, std::string const& suffix, unsigned id) {
        return addBySuffix(name, suffix, id) && cache(name);
    }
    bool addCachedBySuffix(std::string const& name, std::string const& suffix) {
        return addBySuffix(name, suffix) && cache(name);
    }

    // A switch to a state found no resource: names the resources of the states registered under the
    // id (or the name) that nothing provides in the platform's missing-data report. A state is only
    // reported when it is switched to, since an object may register states it never enters.
    void reportMissing(uint32_t id) const;
    void reportMissing(std::string const& name) const;

    // Hands the entries over (the table is left empty); the caller releases them with release.
    Map detach();
    // Gives back each entry's resource, and the load a cached entry held.
    static void release(Map& entries);

    Map const& entries() const { return m_entries; }
    std::string const& getBase() const { return m_base; }
    void setBase(std::string const& base) { m_base = base; }
    uint32_t getNextId() const { return m_nextId; }

private:
    bool cache(std::string const& name);
    static void release(ResourceInfo& entry);

    Map m_entries;
    std::string m_base;
    uint32_t m_nextId;
};

}  // namespace dslib
