// Counts the process's heap allocations, so that the host can say how many an Update made.
//
// Two counters serve: under AddressSanitizer its allocation hook, and otherwise the small library
// libbowshop-alloccount.so when it is preloaded (LD_PRELOAD), as the frame benchmark does. Without
// either there is no count: a plain run pays nothing for it.
#pragma once
#include <cstdint>

namespace runner {

// Starts counting if a counter is there; true when one is.
bool startCountingAllocations();
// Allocations (malloc, calloc, realloc, the aligned forms and operator new) since counting started.
// With the preloaded counter these leave out the GL driver's own, which driverAllocationCount counts;
// the sanitizer's hook cannot tell them apart and counts them all here.
uint64_t allocationCount();
// The GL driver's allocations, when the counter can tell them apart.
bool countsDriverAllocations();
uint64_t driverAllocationCount();

}  // namespace runner
