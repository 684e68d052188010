// The tracking record of the memory tracker (private to the debug area and its tests).
#pragma once

#include "dslib/debug/DebugAllocator.h"
#include "dslib/debug/MemoryTracker.h"

#include <functional>
#include <map>

namespace dslib {

class MemoryTracker::MemoryTrackerImpl {
public:
    typedef std::map<const void*, AllocationInfo, std::less<const void*>,
                     DebugAllocator<std::pair<const void* const, AllocationInfo>>>
        AllocationMap;

    AllocationMap allocations;
    bool dumpOnReport = false;
    bool statsOnReport = false;
    bool clearAfterStats = false;
    bool secondDumpOption = false;
};

}  // namespace dslib
