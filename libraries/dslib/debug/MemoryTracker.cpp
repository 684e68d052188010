/*
 * The tracker owns its implementation record and deletes it on destruction. Every setting and
 * report does nothing while no record exists. reportDefault runs dump, then stats, then clear,
 * each according to the record's flags. stats books each allocation's size against the frames of
 * its stack record, prints one sorted row per frame address, and can erase allocations as it goes.
 */
#include "dslib/debug/MemoryTracker.h"

#include "MemoryTrackerImpl.h"
#include "sdk/os.h"

#include <algorithm>
#include <cinttypes>
#include <map>
#include <vector>

namespace dslib {

// The lock level is static, so all trackers share it; it starts at 0.
int32_t MemoryTrackerLock::ms_lockLevel = 0;

MemoryTracker::~MemoryTracker()
{
    delete m_pImpl;
}

void MemoryTracker::setClear(bool clear)
{
    if (m_pImpl != nullptr) {
        m_pImpl->clearAfterStats = clear;
    }
}

void MemoryTracker::setDump(bool dump, bool secondOption)
{
    if (m_pImpl != nullptr) {
        m_pImpl->dumpOnReport = dump;
        m_pImpl->secondDumpOption = secondOption;
    }
}

// Dump comes first, so it sees the allocations before stats or clear can remove them.
void MemoryTracker::reportDefault()
{
    if (m_pImpl == nullptr) {
        return;
    }
    if (m_pImpl->dumpOnReport) {
        dump();
    }
    if (m_pImpl->statsOnReport) {
        stats(m_pImpl->clearAfterStats);
    }
    if (m_pImpl->clearAfterStats) {
        clear();
    }
}

void MemoryTracker::stats(bool clear)
{
    if (m_pImpl == nullptr) {
        return;
    }
    // The lock is held for the whole walk, sort and printout.
    MemoryTrackerLock lock;
    std::map<uintptr_t, AllocStats> byAddress;
    auto& allocations = m_pImpl->allocations;
    for (auto it = allocations.begin(); it != allocations.end();) {
        const AllocationInfo& info = it->second;
        bool owned = false;
        const StackFlyweight::Record* record = info.stack.get();
        if (record != nullptr) {
            // Frames are walked from the highest index down, and zero frames are skipped. Every
            // nonzero frame gets the total figures, and the first one met also gets the self
            // figures. For frames [A, B, 0], B gets self and total, and A gets total only. A frame
            // that repeats in a stack is counted once per appearance.
            for (uint32_t i = record->frameCount; i-- > 0;) {
                const uintptr_t frame = record->frames[i];
                if (frame == 0) {
                    continue;
                }
                AllocStats& figures = byAddress[frame];
                figures.totalCount += 1;
                figures.totalBytes += info.size;
                if (!owned) {
                    figures.selfCount += 1;
                    figures.selfBytes += info.size;
                    owned = true;
                }
            }
        }
        // An allocation with no record, or with only zero frames, is booked under its caller
        // address.
        if (!owned) {
            OSi_Printf("No owning frame found for alloc, adding as address 0x%08" PRIXPTR, info.callerAddress);
            AllocStats& figures = byAddress[info.callerAddress];
            figures.selfCount += 1;
            figures.selfBytes += info.size;
            figures.totalCount += 1;
            figures.totalBytes += info.size;
        }
        // When clearing, erase returns the next entry; otherwise the iterator just advances.
        it = clear ? allocations.erase(it) : std::next(it);
    }

    std::vector<NamedAllocStats> rows;
    rows.reserve(byAddress.size());
    for (const auto& entry : byAddress) {
        rows.push_back(NamedAllocStats{entry.first, entry.second});
    }
    // Rows are sorted by self bytes, largest first, with ties broken by the higher address. The
    // map keys are unique, so the order is fully determined.
    std::sort(rows.begin(), rows.end(), [](const NamedAllocStats& a, const NamedAllocStats& b) {
        if (a.stats.selfBytes != b.stats.selfBytes) {
            return a.stats.selfBytes > b.stats.selfBytes;
        }
        return a.functionAddress > b.functionAddress;
    });

    OSi_Printf("%s", "\n---- ALLOCATION STATS ----");
    OSi_Printf("\n%u records total.", static_cast<unsigned>(rows.size()));
    OSi_Printf("%s", "\nself bytes\tself#\ttotal bytes\ttotal#\tfunction");
    for (const NamedAllocStats& row : rows) {
        OSi_Printf("\n%9u\t%7u\t%9u\t%7u\t0x%08" PRIXPTR, row.stats.selfBytes, row.stats.selfCount,
                   row.stats.totalBytes, row.stats.totalCount, row.functionAddress);
    }
    OSi_Printf("%s", "\n=======================================================\n");
}

}  // namespace dslib
