// A preload library that counts heap allocations for bowshop-host --frame-stats (LD_PRELOAD), split
// by who asked: the GL driver's own (the libraries of GL, EGL and the driver, which the module cannot
// change) apart from everything else (the module, the stand-in and the libraries they call). Each
// allocation function counts one by the object its caller lives in and hands the call to the C
// library's own allocator. operator new is replaced too, so that its caller, not the C++ library,
// decides the side.
#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<uint64_t> s_ours{0};
std::atomic<uint64_t> s_driver{0};
thread_local bool t_inside = false;

bool isDriver(const char* path) {
    static const char* const kParts[] = {"libGL", "libEGL", "libgbm", "mesa", "dri", "gallium", "LLVM", "glapi", "libdrm",
                                         "libexpat", "libwayland", "libX", "libxcb"};
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    for (const char* part : kParts) {
        if (std::strstr(base, part)) return true;
    }
    return false;
}

void count(void* caller) {
    if (t_inside) return;  // dladdr's own needs are not the caller's
    t_inside = true;
    Dl_info info;
    const bool driver = dladdr(caller, &info) != 0 && info.dli_fname && isDriver(info.dli_fname);
    (driver ? s_driver : s_ours).fetch_add(1, std::memory_order_relaxed);
    t_inside = false;
}

}  // namespace

#define BOWSHOP_EXPORT extern "C" __attribute__((visibility("default")))

BOWSHOP_EXPORT uint64_t bowshop_allocation_count(void) { return s_ours.load(std::memory_order_relaxed); }
BOWSHOP_EXPORT uint64_t bowshop_driver_allocation_count(void) { return s_driver.load(std::memory_order_relaxed); }

BOWSHOP_EXPORT void* malloc(size_t size) {
    count(__builtin_return_address(0));
    return __libc_malloc(size);
}

BOWSHOP_EXPORT void* calloc(size_t n, size_t size) {
    count(__builtin_return_address(0));
    return __libc_calloc(n, size);
}

BOWSHOP_EXPORT void* realloc(void* p, size_t size) {
    count(__builtin_return_address(0));
    return __libc_realloc(p, size);
}

BOWSHOP_EXPORT void* memalign(size_t alignment, size_t size) {
    count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

BOWSHOP_EXPORT void* aligned_alloc(size_t alignment, size_t size) {
    count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

BOWSHOP_EXPORT int posix_memalign(void** out, size_t alignment, size_t size) {
    count(__builtin_return_address(0));
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    void* p = __libc_memalign(alignment, size);
    if (!p && size != 0) return 12;  // ENOMEM
    *out = p;
    return 0;
}

namespace {

void* newBlock(size_t size, void* caller) {
    count(caller);
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = __libc_malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

__attribute__((visibility("default"))) void* operator new(size_t size) { return newBlock(size, __builtin_return_address(0)); }
__attribute__((visibility("default"))) void* operator new[](size_t size) { return newBlock(size, __builtin_return_address(0)); }
__attribute__((visibility("default"))) void* operator new(size_t size, const std::nothrow_t&) noexcept {
    count(__builtin_return_address(0));
    return __libc_malloc(size ? size : 1);
}
__attribute__((visibility("default"))) void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    count(__builtin_return_address(0));
    return __libc_malloc(size ? size : 1);
}
__attribute__((visibility("default"))) void operator delete(void* p) noexcept { __libc_free(p); }
__attribute__((visibility("default"))) void operator delete[](void* p) noexcept { __libc_free(p); }
__attribute__((visibility("default"))) void operator delete(void* p, size_t) noexcept { __libc_free(p); }
__attribute__((visibility("default"))) void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
