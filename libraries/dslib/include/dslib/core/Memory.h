// The engine's allocator layer: one heap over the C library, a small heap table and pool allocators.
#pragma once

#include <cstdint>

typedef int tagDMHeapId;

namespace dslib {
namespace Memory {

class FixedPoolAllocator;

struct HeapInfo {
    uint32_t first;                 // not read
    FixedPoolAllocator* pools;      // null here
    uintptr_t lowAddress;
    uintptr_t size;
    uint32_t last;                  // all ones here, not read
};

void init(bool clear);

}  // namespace Memory
}  // namespace dslib
