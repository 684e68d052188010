// A preload library that counts heap allocations for bowshop-host --frame-stats (LD_PRELOAD), split
// by who asked: the GL driver's own (the libraries of GL, EGL and the driver, which the module cannot
// change) apart from everything else (the module, the stand-in and the libraries they call). Each
// allocation function counts one by the object its caller lives in and hands the call to the C
// library's own allocator. operator new is replaced too, so that its caller, not the C++ library,
// decides the side.
//
// With BOWSHOP_ALLOC_TRACE=1 in the environment it also writes to stderr, for each allocation it
// counts as not the driver's, the call chain as "object+offset" lines (for addr2line), and a mark at
// each read of the count, so that a trace pairs with --frame-stats: the host reads the count before
// and after each Update, so the allocations between the two marks of a pair are that frame's.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Read once, at the first allocation: getenv itself does not allocate.
bool tracing() {
    static const bool on = [] {
        const char* value = std::getenv("BOWSHOP_ALLOC_TRACE");
        return value && value[0] == '1';
    }();
    return on;
}

// Formatted on the stack and written whole: stdio could allocate, and lines must not interleave.
void writeLine(const char* text, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(2, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void traceAllocation(uint64_t ordinal) {
    void* frames[24];
    const int depth = backtrace(frames, 24);
    char line[512];
    int n = std::snprintf(line, sizeof line, "alloc %llu\n", static_cast<unsigned long long>(ordinal));
    writeLine(line, static_cast<size_t>(n));
    for (int i = 1; i < depth; ++i) {  // frame 0 is this library's own
        Dl_info info;
        if (dladdr(frames[i], &info) != 0 && info.dli_fname) {
            const char* base = std::strrchr(info.dli_fname, '/');
            // The return address less one: the call itself, not the line after it.
            n = std::snprintf(line, sizeof line, "  %s+0x%lx\n", base ? base + 1 : info.dli_fname,
                              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(frames[i]) -
                                                         reinterpret_cast<uintptr_t>(info.dli_fbase) - 1));
        } else {
            n = std::snprintf(line, sizeof line, "  %p\n", frames[i]);
        }
        if (n > 0) writeLine(line, static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
    }
}

void count(void* caller) {
    if (t_inside) return;  // dladdr's and the tracer's own needs are not the caller's
    t_inside = true;
    Dl_info info;
    const bool driver = dladdr(caller, &info) != 0 && info.dli_fname && isDriver(info.dli_fname);
    const uint64_t ordinal = (driver ? s_driver : s_ours).fetch_add(1, std::memory_order_relaxed) + 1;
    if (!driver && tracing()) traceAllocation(ordinal);
    t_inside = false;
}

}  // namespace

#define BOWSHOP_EXPORT extern "C" __attribute__((visibility("default")))

BOWSHOP_EXPORT uint64_t bowshop_allocation_count(void) {
    const uint64_t ours = s_ours.load(std::memory_order_relaxed);
    if (tracing()) {
        char line[48];
        const int n = std::snprintf(line, sizeof line, "read %llu\n", static_cast<unsigned long long>(ours));
        writeLine(line, static_cast<size_t>(n));
    }
    return ours;
}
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
