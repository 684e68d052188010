/*
 * Maps case-folded state names to resource entries that each carry a numeric id, and each id
 * belongs to at most one name. Adding looks the resource up by path and keeps the path even when
 * it is missing, so reportMissing can name it later. Caching takes an extra load on the entry's
 * resource, which release gives back. detach hands the whole map to the caller, which must then
 * release it itself.
 */
#include "dslib/scene/SpriteStateTable.h"

#include <cctype>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/resource/ResourceLoader.h"
#include "dslib/resource/ResourceManager.h"
#include "dslibi/dslibi.h"

namespace dslib {

// Drops leading non-alphanumeric characters and lowercases the rest, while inner punctuation
// stays: "  Walk-1" becomes "walk-1".
std::string SpriteStateTable::sanitize(std::string const& name) {
    std::string out;
    bool started = false;
    for (char c : name) {
        unsigned char const u = static_cast<unsigned char>(c);
        if (!started && std::isalnum(u) == 0) {
            continue;
        }
        started = true;
        out += static_cast<char>(asciiToLower(u));
    }
    return out;
}

void SpriteStateTable::release(ResourceInfo& entry) {
    // A cached state holds a load of its own; dropping the state without it would keep the resource
    // loaded for good.
    if (entry.cached && entry.resource) {
        entry.resource.getLoader()->unload();
    }
    entry.cached = false;
    entry.resource.reset();
}

void SpriteStateTable::release(Map& entries) {
    for (auto& entry : entries) {
        release(entry.second);
    }
    entries.clear();
}

// Leaves the table empty without releasing anything, so any cached loads travel with the returned
// map.
SpriteStateTable::Map SpriteStateTable::detach() {
    Map out;
    out.swap(m_entries);
    return out;
}

bool SpriteStateTable::add(std::string const& name, std::string const& path, unsigned id) {
    std::string const key = sanitize(name);
    ResourceManager* manager = theDSLib.m_pResourceManager;
    // The resource is looked up before any entry changes.
    ResourceRef<ResourceData, 0> const found =
        manager != nullptr ? manager->getNonSafe(path) : ResourceRef<ResourceData, 0>();
    // An id belongs to one name, so the entry holding it, under any name, is released and erased
    // first.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.id == id) {
            release(it->second);
            m_entries.erase(it);
            break;
        }
    }
    ResourceInfo& entry = m_entries[key];
    entry.id = id;
    // Releasing a reused entry gives back its cached load before the new resource replaces it.
    release(entry);
    entry.resource = found;
    entry.path = path;
    // True only when the path resolved to a resource.
    return static_cast<bool>(found);
}

namespace {

void reportMissingState(SpriteStateTable::ResourceInfo const& entry) {
    // Reports only entries that have a path but no resource.
    if (!entry.resource && !entry.path.empty()) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_RESOURCE, entry.path.c_str(), "not found");
    }
}

}  // namespace

void SpriteStateTable::reportMissing(uint32_t id) const {
    for (auto const& entry : m_entries) {
        if (entry.second.id == id) {
            reportMissingState(entry.second);
        }
    }
}

void SpriteStateTable::reportMissing(std::string const& name) const {
    auto const it = m_entries.find(sanitize(name));
    if (it != m_entries.end()) {
        reportMissingState(it->second);
    }
}

bool SpriteStateTable::add(std::string const& name, std::string const& path) {
    auto const it = m_entries.find(sanitize(name));
    // An existing name keeps its id, and a new name takes the next counter value.
    unsigned const id = it != m_entries.end() ? it->second.id : m_nextId++;
    return add(name, path, id);
}

bool SpriteStateTable::cache(std::string const& name) {
    // An unknown name gets a new entry here. The cached flag makes release undo this extra load.
    ResourceInfo& entry = m_entries[sanitize(name)];
    entry.cached = true;
    entry.resource.getLoader()->load();
    return true;
}

}  // namespace dslib
