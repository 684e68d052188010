// The memory tracker: allocations by address with the stack that made them. Nothing is recorded on
// this platform and nothing creates a tracking record; the report over one is kept.
#pragma once

#include "dslib/debug/StackFlyweight.h"

#include <cstdint>

namespace dslib {

struct AllocationInfo {
    uint32_t size;
    uintptr_t callerAddress;    // used when no stack frame is known
    StackFlyweight stack;
};

struct AllocStats {
    uint32_t selfCount;
    uint32_t selfBytes;
    uint32_t totalCount;
    uint32_t totalBytes;
};

struct NamedAllocStats {
    uintptr_t functionAddress;
    AllocStats stats;
};

// Raised while the tracker works, so that its own allocations are not recorded.
struct MemoryTrackerLock {
    MemoryTrackerLock() { ++ms_lockLevel; }
    ~MemoryTrackerLock() { --ms_lockLevel; }
    static int32_t ms_lockLevel;
};

class MemoryTracker {
public:
    class MemoryTrackerImpl;

    MemoryTracker() = default;
    // Frees the tracking record, if any.
    ~MemoryTracker();
    MemoryTracker(const MemoryTracker&) = delete;
    MemoryTracker& operator=(const MemoryTracker&) = delete;

    void add(const void*, unsigned, unsigned) {}
    void remove(const void*) {}
    void dump(const void*) {}
    void dump() {}
    void clear() {}
    void registerWithPropertyManager() {}
    bool size(const void*, unsigned&) const { return false; }
    unsigned getNumAllocations() const { return 0; }

    // These act on the tracking record only; without one they do nothing.
    void setClear(bool clear);
    void setDump(bool dump, bool secondOption);
    void reportDefault();
    // Prints per-function allocation figures, largest self bytes first.
    void stats(bool clear);

protected:
    // For a build that tracks: takes the record over.
    explicit MemoryTracker(MemoryTrackerImpl* impl) : m_pImpl(impl) {}

private:
    MemoryTrackerImpl* m_pImpl = nullptr;
};

}  // namespace dslib
