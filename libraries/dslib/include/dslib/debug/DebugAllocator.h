// A standard allocator over the third heap, for the debugging aids' own bookkeeping.
#pragma once

#include "dslib/core/Memory.h"

#include <cstddef>
#include <new>

namespace dslib {

template <typename T>
class DebugAllocator {
public:
    typedef T value_type;

    DebugAllocator() = default;
    template <typename U>
    DebugAllocator(const DebugAllocator<U>&) {}

    T* allocate(std::size_t n)
    {
        // Rejects any count whose byte size would not fit in 32 bits before the multiplication can
        // wrap; with an 8-byte T, the largest accepted count is 536870911.
        if (n > 0xFFFFFFFFu / sizeof(T)) {
            throw std::bad_alloc();
        }
        void* block = Memory::alloc(static_cast<unsigned>(n * sizeof(T)), alignof(T));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(block);
    }

    // The element count is ignored; the block is freed by pointer with heap id index 2.
    void deallocate(T* p, std::size_t) { Memory::free(p, Memory::getHeapIds()[2]); }

    // Holding no state, every instance can free any other's blocks, so all compare equal.
    template <typename U>
    bool operator==(const DebugAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const DebugAllocator<U>&) const { return false; }
};

}  // namespace dslib
