// Counts the heap allocations the process makes, for tests that a path allocates nothing. The tests
// run under AddressSanitizer, whose allocation hook does the counting; in a build without it the
// count is unavailable and such tests skip.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace test_support {

inline std::atomic<uint64_t>& allocationTally() {
    static std::atomic<uint64_t> tally{0};
    return tally;
}

// True when allocations are counted (installed once per process).
inline bool countAllocations() {
    static const bool installed =
        &__sanitizer_install_malloc_and_free_hooks != nullptr &&
        __sanitizer_install_malloc_and_free_hooks(
            [](const volatile void*, size_t) { allocationTally().fetch_add(1, std::memory_order_relaxed); },
            [](const volatile void*) {}) != 0;
    return installed;
}

inline uint64_t allocationsSoFar() { return allocationTally().load(std::memory_order_relaxed); }

}  // namespace test_support
