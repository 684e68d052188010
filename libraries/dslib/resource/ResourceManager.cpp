#include "dslib/resource/ResourceManager.h"

#include <algorithm>

#include "dslib/core/Utils.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/RdtResourceFactory.h"
#include "dslib/resource/ResourceFactory.h"
#include "dslib/resource/ResourceLoader.h"
#include "dslibi/dslibi.h"

namespace dslib {

namespace {

// 89 × 489 = 1 (mod 512): turns a slot difference into a count of probe steps.
constexpr int kInverseProbeStep = 489;
static_assert((ResourceManager::kProbeStep * kInverseProbeStep) % ResourceManager::kSlotCount == 1,
              "the inverse of the probe step");

// How many probe steps lead from home to slot.
int probeDistance(int home, int slot)
{
    return ((home - slot) * kInverseProbeStep) & ResourceManager::kSlotMask;
}

// Cleaning limits: a sweep once the cache holds more than this many entries, and the sweeps' sizes.
constexpr int kCleanThreshold = 64;
constexpr unsigned kRegularRemovals = 8;
constexpr unsigned kFullTableRemovals = 32;
constexpr unsigned kSweepSteps = ResourceManager::kSlotCount;

}  // namespace

ResourceManager::~ResourceManager()
{
    printResources();
    for (ResourceRef<ResourceData, 1>& handle : m_permanent) {
        handle.reset();
    }
    m_permanent.clear();
    for (int i = kSlotCount - 1; i >= 0; --i) {
        if (m_slots[i]) {
            m_slots[i].reset();
            --m_count;
        }
    }
    clearLoaders();
}

ResourceRef<ResourceData, 0> ResourceManager::get(const std::string& name)
{
    ResourceRef<ResourceData, 0> handle = getNonSafe(name);
    if (!handle) {
        // The safe lookup is the game's final word on a name: it shows the placeholder instead.
        DSLIBI_ReportMissingData(DSLIBI_DATA_RESOURCE, name.c_str(), "not found");
        handle = getBroken();
        if (!handle) {
            DSLIBI_ReportMissingData(DSLIBI_DATA_RESOURCE, kBrokenName, "not found");
        }
    }
    return handle;
}

ResourceRef<ResourceData, 0> ResourceManager::getNonSafe(const std::string& name)
{
    const NormalizedPathCandidates candidates(name.c_str(), static_cast<unsigned>(name.size()));
    for (const std::string& path : candidates) {
        ResourceRef<ResourceData, 0> handle = getNonSafeNormalized(path);
        if (handle) {
            return handle;
        }
    }
    reportListedButDamaged(name, candidates);
    return ResourceRef<ResourceData, 0>();
}

// A name that a factory lists but cannot give is damaged, not missing. It is reported under the name
// as asked, before any caller reports that name not found: the report keeps a name's first reason.
void ResourceManager::reportListedButDamaged(const std::string& name, const NormalizedPathCandidates& candidates)
{
    for (const std::string& path : candidates) {
        for (ResourceFactory* factory : m_factories) {
            const std::string why = factory->whyNotCreated(path);
            if (!why.empty()) {
                reportDamagedResource(name, why);
                return;
            }
        }
    }
}

ResourceRef<ResourceData, 0> ResourceManager::getNonSafeNormalized(const std::string& path)
{
    const int hash = generateHash(path);
    const int slot = findUsed(path, hash);
    if (slot >= 0) {
        return m_slots[slot];
    }
    for (ResourceFactory* factory : m_factories) {
        ResourceRef<ResourceData, 0> handle = factory->create(path);
        if (handle) {
            ++s_created;
            handle.getLoader()->setName(path);
            handle.getLoader()->setHash(hash);
            add(hash, handle);
            return handle;
        }
    }
    return ResourceRef<ResourceData, 0>();
}

ResourceRef<ResourceData, 0> ResourceManager::getBroken()
{
    return getNonSafe(kBrokenName);
}

int ResourceManager::generateHash(const std::string& name) const
{
    return static_cast<int>(dslib::generateHash(name) & kSlotMask);
}

int ResourceManager::findUsed(const std::string& name, int hash) const
{
    if (hash < 0) {
        hash = generateHash(name);
    }
    int slot = hash & kSlotMask;
    for (int probe = 0; probe < kSlotCount; ++probe) {
        const ResourceLoader* loader = m_slots[slot].getLoader();
        if (loader == nullptr) {
            return -1;
        }
        if (loader->getHash() == hash && loader->getName() == name) {
            return slot;
        }
        slot = nextProbe(slot);
    }
    return -2;
}

int ResourceManager::findUnused(int hash) const
{
    int slot = hash & kSlotMask;
    for (int probe = 0; probe < kSlotCount; ++probe) {
        if (!m_slots[slot]) {
            return slot;
        }
        slot = nextProbe(slot);
    }
    return -1;
}

void ResourceManager::add(int hash, const ResourceRef<ResourceData, 0>& handle)
{
    if (!handle) {
        return;
    }
    hash &= kSlotMask;
    // The removal repair finds an entry's home through its loader, so the two must agree.
    handle.getLoader()->setHash(hash);
    int slot = findUnused(hash);
    if (slot < 0) {
        clean(kFullTableRemovals, kSweepSteps);
        slot = findUnused(hash);
        if (slot < 0) {
            return;
        }
    }
    m_slots[slot] = handle;
    ++m_count;
    if (m_count > kCleanThreshold) {
        clean(kRegularRemovals, kSweepSteps);
    }
}

void ResourceManager::add(const std::string& name, const ResourceRef<ResourceData, 0>& handle)
{
    if (!handle) {
        return;
    }
    const int hash = generateHash(name);
    handle.getLoader()->setName(name);
    add(hash, handle);
}

int ResourceManager::remove(const std::string& name, int hash)
{
    const int slot = findUsed(name, hash);
    if (slot < 0) {
        return slot;
    }
    closeHole(slot);
    --m_count;
    return slot;
}

// Standard repair of open addressing, along our probe order: an entry behind the hole moves into it
// when the hole lies on its own probe path before its slot. Otherwise the free slot would end the
// probes of entries behind it, and the next lookup of their names would make a second loader.
void ResourceManager::closeHole(int hole)
{
    m_slots[hole].reset();
    int slot = hole;
    for (int step = 1; step < kSlotCount; ++step) {
        slot = nextProbe(slot);
        ResourceLoader* loader = m_slots[slot].getLoader();
        if (loader == nullptr) {
            return;
        }
        const int home = loader->getHash() & kSlotMask;
        if (probeDistance(home, hole) < probeDistance(home, slot)) {
            m_slots[hole] = m_slots[slot];
            m_slots[slot].reset();
            hole = slot;
        }
    }
}

void ResourceManager::clean(unsigned maxRemovals, unsigned maxSteps)
{
    if (maxRemovals == 0) {
        return;
    }
    unsigned removals = 0;
    for (unsigned steps = 0; steps < maxSteps;) {
        const ResourceLoader* loader = m_slots[m_cleaningCursor].getLoader();
        if (loader != nullptr && loader->getHandleCount() == 1) {
            // The name is the loader's own and dies with it: remove() must not read it afterwards.
            const std::string name = loader->getName();
            remove(name, loader->getHash());
            if (++removals == maxRemovals) {
                return;
            }
        }
        m_cleaningCursor = (m_cleaningCursor + 1) & kSlotMask;
        ++steps;
    }
}

void ResourceManager::clear()
{
    // A repair can move a not yet visited entry into a slot already passed, so sweep until a whole
    // pass drops nothing.
    bool removed = true;
    while (removed) {
        removed = false;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            while (m_slots[slot] && m_slots[slot].getLoader()->getHandleCount() < 2) {
                closeHole(slot);
                --m_count;
                removed = true;
            }
        }
    }
    m_cleaningCursor = 0;
}

void ResourceManager::addPermaResource(const std::string& name)
{
    m_permanent.emplace_back(getNonSafe(name));
}

void ResourceManager::appendFactory(ResourceFactory* factory)
{
    if (factory != nullptr) {
        m_factories.push_back(factory);
    }
}

void ResourceManager::addRdtLoader(const std::string& path)
{
    m_factories.push_back(new RdtResourceFactory(path));
}

void ResourceManager::removeRdtLoader(const std::string& path)
{
    for (auto it = m_factories.begin(); it != m_factories.end(); ++it) {
        if ((*it)->getName() == path) {
            ResourceFactory* factory = *it;
            m_factories.erase(it);
            delete factory;
            return;
        }
    }
}

void ResourceManager::removeLoader(ResourceFactory* factory)
{
    auto it = std::find(m_factories.begin(), m_factories.end(), factory);
    if (it != m_factories.end()) {
        m_factories.erase(it);
    }
}

void ResourceManager::clearLoaders()
{
    std::list<ResourceFactory*> factories;
    factories.swap(m_factories);
    for (ResourceFactory* factory : factories) {
        delete factory;
    }
}

void ResourceManager::getLoaderResources(std::list<std::string>& names)
{
    for (ResourceFactory* factory : m_factories) {
        factory->getResourceList(names);
    }
}

bool ResourceManager::hasFactory(const ResourceFactory* factory) const
{
    return std::find(m_factories.begin(), m_factories.end(), factory) != m_factories.end();
}

}  // namespace dslib
