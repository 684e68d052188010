// Storage for the JSON values' small parts (member-tree nodes, strings, arrays and member tables).
// A menu is thousands of such parts, made and freed together; taking them from per-size free lists
// instead of the general heap is most of what parsing a menu costs. Each thread has its own lists
// (no lock on the way), and blocks go back to the lists of the thread that frees them,
// never to the heap: the lists hold at most what the largest set of live values needed. Built with
// AddressSanitizer, every block comes from the heap as usual, so that its checks still see them.
#pragma once

#include <cstddef>
#include <new>

namespace dslib {
namespace Json {

namespace pool {

// A block of at least `size` bytes (size at most kMaxBlock), and its return.
void* take(std::size_t size);
void give(void* block, std::size_t size);

constexpr std::size_t kMaxBlock = 256;

} // namespace pool

// An allocator for standard containers over the pool: blocks up to kMaxBlock bytes (a tree node, a
// short vector) come from it, larger ones from the heap.
template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(PoolAllocator<U> const&) noexcept {}

    T* allocate(std::size_t n) {
        if (n <= pool::kMaxBlock / sizeof(T)) {
            return static_cast<T*>(pool::take(n * sizeof(T)));
        }
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n <= pool::kMaxBlock / sizeof(T)) {
            pool::give(p, n * sizeof(T));
        } else {
            ::operator delete(p);
        }
    }

    template <class U>
    bool operator==(PoolAllocator<U> const&) const noexcept { return true; }
    template <class U>
    bool operator!=(PoolAllocator<U> const&) const noexcept { return false; }
};

// new and delete of one object over the pool.
template <class T, class... Args>
T* poolNew(Args&&... args) {
    static_assert(sizeof(T) <= pool::kMaxBlock, "pooled objects are small");
    void* block = pool::take(sizeof(T));
    try {
        return new (block) T(static_cast<Args&&>(args)...);
    } catch (...) {
        pool::give(block, sizeof(T));
        throw;
    }
}

template <class T>
void poolDelete(T* object) noexcept {
    if (object != nullptr) {
        object->~T();
        pool::give(object, sizeof(T));
    }
}

} // namespace Json
} // namespace dslib
