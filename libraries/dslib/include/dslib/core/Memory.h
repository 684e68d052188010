// The engine's allocator layer. Every request is served by the C library; a small table of heap
// descriptions keeps code written for several heaps working, and a fixed-size pool allocator is
// available (nothing sets one up in this system).
#pragma once

#include <cstddef>
#include <cstdint>

typedef int tagDMHeapId;

namespace dslib {
namespace Memory {

class FixedPoolAllocator;

// An address p is on a heap when (p - lowAddress), taken as unsigned, is below size.
struct HeapInfo {
    uint32_t first;                 // 0 for the one heap here; not read
    FixedPoolAllocator* pools;      // null here
    uintptr_t lowAddress;
    uintptr_t size;
    uint32_t last;                  // all ones here; not read
};

constexpr int kMaxHeaps = 8;

// With clear, empties the heap table. Registers the one heap, which covers every address but the
// very last, and makes it the current, shared and third heap.
void init(bool clear);

// Size 0 is served as 1 byte.
void* alloc(unsigned size);
// Alignment below 5 uses malloc; 5 or more posix_memalign (null unless a power of two that is a
// multiple of the pointer size).
void* alloc(unsigned size, unsigned align);
void* alloc(unsigned size, unsigned align, unsigned);
void* alloc(unsigned size, unsigned align, unsigned, tagDMHeapId);

// Frees p when it is not null and lies on the current (or given) heap.
void free(const void* p);
void free(const void* p, tagDMHeapId id);

// Always 0 (the C library does not tell); prints a note for a pointer on the heap.
unsigned size(const void* p);
unsigned size(const void* p, tagDMHeapId id);

// The last heap (searching from the highest index down) holding p, or -1.
tagDMHeapId findHeapFor(const void* p);
bool isOnHeap(const void* p, tagDMHeapId id);
// Appends the record and returns its index; -1 when the table already holds 8 heaps.
tagDMHeapId addHeap(const HeapInfo& info);
// The current, shared and third heap ids, in that order.
tagDMHeapId* getHeapIds();
FixedPoolAllocator* getHeapPools(tagDMHeapId id);
uintptr_t getHeapLowAddr(tagDMHeapId id);
int getHeapCount();

void oom(unsigned, tagDMHeapId, tagDMHeapId);
void printMemStats(bool);

}  // namespace Memory
}  // namespace dslib

extern "C" {
// 32-byte aligned blocks; size 0 is served as 1 byte.
void* dslibAllocShared(int size);
// Frees p when it is not null and lies on the shared heap.
void dslibFreeShared(const void* p);
}
