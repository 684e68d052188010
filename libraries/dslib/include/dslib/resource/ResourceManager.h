// The resource manager: a fixed cache of named resource loaders over an ordered chain of factories.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class NormalizedPathCandidates;
class ResourceFactory;

class ResourceManager {
public:
    static constexpr int kSlotCount = 512;
    static constexpr int kSlotMask = kSlotCount - 1;
    // Probes step back by this odd amount, so a probe sequence visits every slot once.
    static constexpr int kProbeStep = 89;
    // The placeholder sprite that get() hands out for a name nothing provides.
    static constexpr const char* kBrokenName = "tools/broken";

    ResourceManager() = default;
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // getNonSafe, or the placeholder "tools/broken" when that is empty; the name (and the placeholder,
    // when it is missing too) then goes to the platform's missing-data report.
    ResourceRef<ResourceData, 0> get(const std::string& name);
    // The resource of the first path candidate (localised, then plain) that is cached or provided. A
    // name missing is for the caller to report; one a factory lists but cannot give is damaged, and
    // goes to the missing-data report so.
    ResourceRef<ResourceData, 0> getNonSafe(const std::string& name);
    ResourceRef<ResourceData, 0> getNonSafeNormalized(const std::string& path);
    ResourceRef<ResourceData, 0> getBroken();

    int generateHash(const std::string& name) const;
    // Slot of the cached name; -1 when a free slot ends the probe, -2 after a full cycle. A negative
    // hash is computed from the name.
    int findUsed(const std::string& name, int hash) const;
    // First free slot along the probe sequence, -1 when none.
    int findUnused(int hash) const;
    void add(int hash, const ResourceRef<ResourceData, 0>& handle);
    void add(const std::string& name, const ResourceRef<ResourceData, 0>& handle);
    // Drops the cached entry of the name; a negative result of findUsed is passed back, else the slot.
    int remove(const std::string& name, int hash);
    // Sweeps from the cleaning cursor, dropping entries that only the cache holds.
    void clean(unsigned maxRemovals, unsigned maxSteps);
    // Drops every entry that only the cache holds.
    void clear();
    void addPermaResource(const std::string& name);

    // Appends a factory to the back of the chain; the manager owns it from then on.
    void appendFactory(ResourceFactory* factory);
    // Appends a resource-table factory over the file at path.
    void addRdtLoader(const std::string& path);
    // Deletes and unlinks the first factory of that name.
    void removeRdtLoader(const std::string& path);
    // Unlinks the factory without deleting it.
    void removeLoader(ResourceFactory* factory);
    void clearLoaders();
    void getLoaderResources(std::list<std::string>& names);
    void printResources() const {}

    // Whether the chain holds (and therefore owns) the factory.
    bool hasFactory(const ResourceFactory* factory) const;
    const std::list<ResourceFactory*>& getFactories() const { return m_factories; }

    int getCount() const { return m_count; }
    // Resources the factories created on cache misses, through any manager, since start. A frame that
    // creates one reads data in: the frame statistics keep such frames apart from steady ones.
    static uint32_t createdCount() { return s_created; }
    unsigned getCleaningCursor() const { return m_cleaningCursor; }
    const ResourceRef<ResourceData, 0>& getSlot(int index) const { return m_slots[index & kSlotMask]; }

    // The slot after `slot` along a probe sequence.
    static int nextProbe(int slot) { return (slot - kProbeStep) & kSlotMask; }

private:
    // Frees slot `hole` and moves later entries of its probe run back so every entry stays reachable.
    void closeHole(int hole);
    // Names the resource as damaged in the missing-data report when a factory lists one of its paths
    // but gave nothing for it.
    void reportListedButDamaged(const std::string& name, const NormalizedPathCandidates& candidates);

    static inline uint32_t s_created = 0;

    int32_t m_count = 0;
    uint32_t m_cleaningCursor = 0;
    std::list<ResourceFactory*> m_factories;
    ResourceRef<ResourceData, 0> m_slots[kSlotCount];
    std::list<ResourceRef<ResourceData, 1>> m_permanent;
};

}  // namespace dslib
