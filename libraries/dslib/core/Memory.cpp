/*
 * Routes the engine's allocation calls to the C library while keeping a small table of address
 * ranges, the heaps, that frees and size queries check pointers against. init sets up the mutex
 * and registers one catch-all heap that all three default heap ids point at; more heaps can be
 * added up to kMaxHeaps. Allocation ignores heap ids and extra arguments and uses malloc or
 * posix_memalign; only free checks the heap, ignoring pointers outside it.
 */
#include "dslib/core/Memory.h"

#include "sdk/os.h"

#include <pthread.h>

#include <cstdint>
#include <cstdlib>

namespace dslib {
namespace Memory {

namespace {

struct AllocatorState {
    int initialised;
    int nesting;
    int heapCount;
    // The default heap ids: index 0 serves plain free and size, index 1 the frees of shared
    // blocks.
    tagDMHeapId heapIds[3];
    HeapInfo heaps[kMaxHeaps];
    pthread_mutexattr_t mutexAttributes;
    pthread_mutex_t mutex;
};

AllocatorState s_state;

// Raised on entry and lowered on exit of every allocation, free and size query.
struct Nesting {
    Nesting() { ++s_state.nesting; }
    ~Nesting() { --s_state.nesting; }
};

bool onHeap(const void* p, tagDMHeapId id)
{
    if (id < 0 || id >= s_state.heapCount) {
        return false;
    }
    const HeapInfo& heap = s_state.heaps[id];
    // One unsigned comparison covers both bounds, because an address below lowAddress wraps to a
    // huge difference. With lowAddress 0x1000 and size 0x100, 0x10FF is on the heap, while 0x1100
    // and 0x0FFF are not.
    return reinterpret_cast<uintptr_t>(p) - heap.lowAddress < heap.size;
}

void* allocAligned(unsigned size, unsigned align)
{
    Nesting nesting;
    // A zero-byte request still gets a real one-byte block.
    const std::size_t bytes = size == 0 ? 1 : size;
    // Alignments up to 4 are left to malloc's own alignment.
    if (align < 5) {
        return std::malloc(bytes);
    }
    // posix_memalign refuses such an alignment anyway; asking it would trip the sanitizers.
    if ((align & (align - 1)) != 0 || align % sizeof(void*) != 0) {
        // For example an alignment of 12 is not a power of two, so the request returns null
        // without allocating.
        return nullptr;
    }
    void* block = nullptr;
    if (posix_memalign(&block, align, bytes) != 0) {
        return nullptr;
    }
    return block;
}

}  // namespace

void init(bool clear)
{
    // With clear false the existing heaps stay and the catch-all heap is appended again, so each
    // such call takes one more table entry.
    if (clear) {
        s_state.heapCount = 0;
    }
    // A repeated init destroys the old mutex and attributes first, so they are never initialised
    // twice.
    if (s_state.initialised != 0) {
        pthread_mutex_destroy(&s_state.mutex);
        pthread_mutexattr_destroy(&s_state.mutexAttributes);
    }
    pthread_mutexattr_init(&s_state.mutexAttributes);
    pthread_mutexattr_settype(&s_state.mutexAttributes, PTHREAD_MUTEX_NORMAL);
    pthread_mutex_init(&s_state.mutex, &s_state.mutexAttributes);
    pthread_mutex_lock(&s_state.mutex);
    s_state.initialised = 1;
    // One heap from address 0 over every address but the very last, 64-bit addresses included.
    const tagDMHeapId heap = addHeap(HeapInfo{0, nullptr, 0, UINTPTR_MAX, 0xFFFFFFFFu});
    // A full table keeps the ids it had, so frees still find their heap.
    if (heap >= 0) {
        s_state.heapIds[0] = heap;
        s_state.heapIds[1] = heap;
        s_state.heapIds[2] = heap;
    }
    pthread_mutex_unlock(&s_state.mutex);
}

void* alloc(unsigned size)
{
    Nesting nesting;
    return std::malloc(size == 0 ? 1 : size);
}

void* alloc(unsigned size, unsigned align)
{
    return allocAligned(size, align);
}

void* alloc(unsigned size, unsigned align, unsigned)
{
    return allocAligned(size, align);
}

void* alloc(unsigned size, unsigned align, unsigned, tagDMHeapId)
{
    return allocAligned(size, align);
}

void free(const void* p)
{
    free(p, s_state.heapIds[0]);
}

void free(const void* p, tagDMHeapId id)
{
    Nesting nesting;
    // A pointer outside the given heap is ignored and never passed to std::free.
    if (p != nullptr && onHeap(p, id)) {
        std::free(const_cast<void*>(p));
    }
}

unsigned size(const void* p)
{
    return size(p, s_state.heapIds[0]);
}

unsigned size(const void* p, tagDMHeapId id)
{
    Nesting nesting;
    if (p != nullptr && onHeap(p, id)) {
        OSi_Printf("dslibMSizeOnHeap returning 0 for %p", p);
    }
    // Always 0: the block size is never looked up, only logged when the pointer lies on the heap.
    return 0;
}

tagDMHeapId findHeapFor(const void* p)
{
    // Searched newest first, so where ranges overlap the most recently added heap wins.
    for (tagDMHeapId id = s_state.heapCount - 1; id >= 0; --id) {
        if (onHeap(p, id)) {
            return id;
        }
    }
    return -1;
}

bool isOnHeap(const void* p, tagDMHeapId id)
{
    return onHeap(p, id);
}

tagDMHeapId addHeap(const HeapInfo& info)
{
    // The table has room for 8 heaps: a ninth is refused rather than written past the table.
    if (s_state.heapCount >= kMaxHeaps) {
        return -1;
    }
    s_state.heaps[s_state.heapCount] = info;
    return s_state.heapCount++;
}

tagDMHeapId* getHeapIds()
{
    return s_state.heapIds;
}

FixedPoolAllocator* getHeapPools(tagDMHeapId id)
{
    return (id >= 0 && id < s_state.heapCount) ? s_state.heaps[id].pools : nullptr;
}

uintptr_t getHeapLowAddr(tagDMHeapId id)
{
    return (id >= 0 && id < s_state.heapCount) ? s_state.heaps[id].lowAddress : 0;
}

int getHeapCount()
{
    return s_state.heapCount;
}

void oom(unsigned, tagDMHeapId, tagDMHeapId) {}

void printMemStats(bool) {}

}  // namespace Memory
}  // namespace dslib

void* dslibAllocShared(int size)
{
    void* block = nullptr;
    const std::size_t bytes = size == 0 ? 1 : static_cast<unsigned>(size);
    if (posix_memalign(&block, 32, bytes) != 0) {
        return nullptr;
    }
    return block;
}

void dslibFreeShared(const void* p)
{
    // Shared blocks go back through the second default heap id, so they are only freed if they lie
    // in that heap's range.
    dslib::Memory::free(p, dslib::Memory::getHeapIds()[1]);
}
