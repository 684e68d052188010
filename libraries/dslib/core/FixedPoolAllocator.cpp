/*
 * Pool allocator for small fixed sizes: each PoolChunk hands out elements of one size, rounded up
 * to 4 bytes, from a contiguous area. Free elements form a singly linked list whose links are
 * stored in the first four bytes of each free element. A link is the element's byte offset plus 1,
 * so 0 ends the list, and a head of 0 means the list is empty. FixedPoolAllocator maps a request
 * size to chunk (size - 1) / 4, so chunk k serves sizes up to 4k + 4; allocate pops from that
 * chunk, and deallocate finds the chunk by address range and pushes the element back. An area is
 * either passed in, allocated and freed by its chunk, or allocated for a whole addPools call and
 * freed by the allocator's destructor.
 */
#include "dslib/core/FixedPoolAllocator.h"

#include "dslib/core/Memory.h"
#include "sdk/os.h"

#include <cstring>

namespace dslib {
namespace Memory {

namespace {

unsigned roundUp(unsigned value, unsigned multiple)
{
    // roundUp(10, 4) = 12; exact multiples stay as they are.
    return (value + multiple - 1) / multiple * multiple;
}

}  // namespace

PoolChunk::~PoolChunk()
{
    if (m_ownsArea) {
        dslibFreeShared(m_area);
    }
}

// Frees any area the chunk owns and rebuilds the free list over count elements; with no area
// given, it allocates one and owns it. Returns false, leaving the chunk empty, when no area is
// available or the rounded size is 0.
bool PoolChunk::reinit(unsigned size, unsigned short count, unsigned char* area)
{
    if (m_ownsArea) {
        dslibFreeShared(m_area);
    }
    m_area = nullptr;
    m_ownsArea = false;
    m_freeHead = 0;
    m_areaSize = 0;
    // A size of 5 becomes 8, so every element can hold the 4-byte link.
    m_elementSize = static_cast<unsigned short>(roundUp(size, 4));
    if (area == nullptr && m_elementSize != 0 && count != 0) {
        area = static_cast<unsigned char*>(dslibAllocShared(static_cast<int>(m_elementSize) * count));
        m_ownsArea = area != nullptr;
    }
    // Elements of size 0 would all share one address and link to themselves.
    if (area == nullptr || m_elementSize == 0) {
        return false;
    }
    m_area = area;
    m_areaSize = static_cast<uintptr_t>(m_elementSize) * count;
    // Link every element in address order; the last one's link is 0.
    for (unsigned i = 0; i < count; ++i) {
        // For element size 8 and count 3, the links are 9, 17 and 0: offset 8 plus 1, offset 16
        // plus 1, then the end.
        const uint32_t next = (i + 1 < count) ? (i + 1) * m_elementSize + 1 : 0;
        // memcpy stores the link without assuming the area is aligned for uint32_t.
        std::memcpy(m_area + static_cast<uintptr_t>(i) * m_elementSize, &next, sizeof next);
    }
    m_freeHead = count != 0 ? 1 : 0;
    return true;
}

// Walks the free list and returns false, after printing, on a link that is not an element start
// within the area, or on more links than there are elements, which by counting needs a loop; an
// empty list or zero size passes.
bool PoolChunk::check() const
{
    if (m_elementSize == 0 || m_freeHead == 0) {
        return true;
    }
    const uintptr_t n = m_areaSize / m_elementSize;
    uint32_t link = m_freeHead;
    const void* linkAddress = &m_freeHead;
    for (uintptr_t seen = 0; link != 0; ++seen) {
        if (n == 0 || seen >= n) {
            OSi_Printf("PoolChunk: FREE LIST LOOP (pool for size %u)\n", static_cast<unsigned>(m_elementSize));
            return false;
        }
        const uintptr_t offset = link - 1u;
        if (offset >= m_areaSize || offset % m_elementSize != 0) {
            OSi_Printf("PoolChunk: BAD FREE LIST @ 0x%08lx: 0x%08x (pool for size %u)\n",
                       static_cast<unsigned long>(reinterpret_cast<uintptr_t>(linkAddress)), link,
                       static_cast<unsigned>(m_elementSize));
            return false;
        }
        linkAddress = m_area + offset;
        std::memcpy(&link, m_area + offset, sizeof link);
    }
    return true;
}

bool PoolChunk::holds(const void* p) const
{
    // One unsigned comparison checks both ends: a p below m_area wraps to a huge difference and
    // fails.
    return m_area != nullptr && reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m_area) < m_areaSize;
}

bool PoolChunk::isElementStart(const void* p) const
{
    return holds(p) && (reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m_area)) % m_elementSize == 0;
}

void* PoolChunk::pop()
{
    if (m_freeHead == 0) {
        return nullptr;
    }
    // The head minus 1 is the element's offset; the link stored in that element becomes the new
    // head.
    unsigned char* element = m_area + (m_freeHead - 1u);
    std::memcpy(&m_freeHead, element, sizeof m_freeHead);
    return element;
}

void PoolChunk::push(void* p)
{
    unsigned char* element = static_cast<unsigned char*>(p);
    std::memcpy(element, &m_freeHead, sizeof m_freeHead);
    // The freed element goes to the front and stores the old head, so the element freed most
    // recently is reused first.
    m_freeHead = static_cast<uint32_t>(element - m_area) + 1u;
}

// Frees only the areas made by addPools; chunks free their own areas in their destructors.
FixedPoolAllocator::~FixedPoolAllocator()
{
    for (unsigned char* area : m_areas) {
        dslibFreeShared(area);
    }
}

bool FixedPoolAllocator::addPool(unsigned size, unsigned short count, unsigned char* area)
{
    if (count == 0 || size > kMaxSize) {
        return false;
    }
    // A size of 12 uses chunk 2, which serves 9 to 12 bytes; reinit replaces any pool the chunk
    // already had.
    const unsigned chunk = size == 0 ? 0 : (size - 1) / 4;
    return m_chunks[chunk].reinit(size, count, area);
}

unsigned FixedPoolAllocator::addPools(const PoolSpec* specs, unsigned n, unsigned char* area)
{
    if (area == nullptr) {
        uint64_t total = 0;
        for (unsigned i = 0; i < n; ++i) {
            total += roundUp(static_cast<unsigned>(specs[i].size) * specs[i].count, 32);
        }
        // A total too large for the int size argument, or a failed allocation, leaves area null.
        area = total <= INT32_MAX ? static_cast<unsigned char*>(dslibAllocShared(static_cast<int>(total))) : nullptr;
        if (area != nullptr) {
            m_areas.push_back(area);
        }
    }
    // Counts the pools set up; place still advances past a pool that failed.
    unsigned made = 0;
    unsigned char* place = area;
    for (unsigned i = 0; i < n; ++i) {
        // Without an area each chunk gets one of its own.
        if (addPool(specs[i].size, specs[i].count, place)) {
            ++made;
        }
        if (place != nullptr) {
            place += roundUp(static_cast<unsigned>(specs[i].size) * specs[i].count, 32);
        }
    }
    return made;
}

void* FixedPoolAllocator::allocate(unsigned size, unsigned align, bool allowed)
{
    // An alignment up to 32 rounds size up first: 6 bytes at align 8 become 8, served by chunk 1
    // (5 to 8 bytes).
    if (align != 0 && align <= 32) {
        size = roundUp(size, align);
    }
    // Larger alignments, sizes past kMaxSize and allowed false give null, as does an exhausted
    // chunk.
    if (size > kMaxSize || align > 32 || !allowed) {
        return nullptr;
    }
    const unsigned chunk = size == 0 ? 0 : (size - 1) / 4;
    return m_chunks[chunk].pop();
}

PoolChunk* FixedPoolAllocator::chunkHolding(const void* p)
{
    for (PoolChunk& chunk : m_chunks) {
        if (chunk.holds(p)) {
            return &chunk;
        }
    }
    return nullptr;
}

const PoolChunk* FixedPoolAllocator::chunkHolding(const void* p) const
{
    for (const PoolChunk& chunk : m_chunks) {
        if (chunk.holds(p)) {
            return &chunk;
        }
    }
    return nullptr;
}

bool FixedPoolAllocator::deallocate(const void* p)
{
    // chunkHolding returns the first chunk whose area contains p; null or foreign pointers return
    // false and change nothing.
    PoolChunk* chunk = chunkHolding(p);
    // Only an element's own address goes back: a pointer into the middle of one would break the list.
    if (chunk == nullptr || !chunk->isElementStart(p)) {
        return false;
    }
    chunk->push(const_cast<void*>(p));
    return true;
}

// Returns the largest size served by the holding chunk's class, 4k + 4 for chunk k, or 0 for null
// or foreign pointers.
unsigned FixedPoolAllocator::size(const void* p) const
{
    if (p == nullptr) {
        return 0;
    }
    for (unsigned k = 0; k < kChunkCount; ++k) {
        if (m_chunks[k].holds(p)) {
            return 4 * k + 4;
        }
    }
    return 0;
}

}  // namespace Memory
}  // namespace dslib
