#include "AllocationCount.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>

// The sanitizers' allocation hooks; absent (null) in a build without them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace runner {

namespace {

std::atomic<uint64_t> s_hooked{0};
uint64_t (*s_preloaded)() = nullptr;
uint64_t (*s_preloadedDriver)() = nullptr;

void onMalloc(const volatile void*, size_t) { s_hooked.fetch_add(1, std::memory_order_relaxed); }
void onFree(const volatile void*) {}

}  // namespace

bool startCountingAllocations() {
    if (s_preloaded) return true;
    if (&__sanitizer_install_malloc_and_free_hooks != nullptr) {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
        if (installed) return true;
    }
    s_preloaded = reinterpret_cast<uint64_t (*)()>(dlsym(RTLD_DEFAULT, "bowshop_allocation_count"));
    s_preloadedDriver = reinterpret_cast<uint64_t (*)()>(dlsym(RTLD_DEFAULT, "bowshop_driver_allocation_count"));
    return s_preloaded != nullptr;
}

uint64_t allocationCount() {
    return s_preloaded ? s_preloaded() : s_hooked.load(std::memory_order_relaxed);
}

bool countsDriverAllocations() { return s_preloaded && s_preloadedDriver; }

uint64_t driverAllocationCount() { return countsDriverAllocations() ? s_preloadedDriver() : 0; }

}  // namespace runner
