// Fixed-size pools for blocks of up to 128 bytes, one chunk per 4-byte size class.
#pragma once

#include <cstdint>
#include <vector>

namespace dslib {
namespace Memory {

class PoolChunk {
public:
    PoolChunk() = default;
    ~PoolChunk();
    PoolChunk(const PoolChunk&) = delete;
    PoolChunk& operator=(const PoolChunk&) = delete;

    // Frees an owned area, then sets up count elements of size (raised to a multiple of 4) in the
    // given area, or in one of its own when area is null. False when the chunk ends up without one.
    bool reinit(unsigned size, unsigned short count, unsigned char* area);
    // Validates the free list: no loop, no link outside the area.
    bool check() const;

    bool holds(const void* p) const;
    bool isElementStart(const void* p) const;
    void* pop();
    void push(void* p);
    unsigned short getElementSize() const { return m_elementSize; }

private:
    unsigned char* m_area = nullptr;
    // Free list links are 32-bit: one past the element's offset in the area, 0 ending the list.
    // An address would not fit the 4-byte elements of the smallest size class on a 64-bit build.
    uint32_t m_freeHead = 0;
    uintptr_t m_areaSize = 0;
    unsigned short m_elementSize = 0;
    bool m_ownsArea = false;
};

class FixedPoolAllocator {
public:
    static constexpr unsigned kChunkCount = 32;
    static constexpr unsigned kMaxSize = 128;

    struct PoolSpec {
        uint16_t size;
        uint16_t count;
    };

    void init() {}
    // Sets up the chunk serving size (at most 128) with count elements.
    bool addPool(unsigned size, unsigned short count, unsigned char* area);
    // Sets up one pool per spec in one area (allocated when null); returns how many were set up.
    unsigned addPools(const PoolSpec* specs, unsigned n, unsigned char* area);
    void* allocate(unsigned size, unsigned align, bool allowed);
    // Returns a block to the chunk whose area holds it; false when none does.
    bool deallocate(const void* p);
    // The size class of the chunk holding p; 0 for null or an address in no chunk.
    unsigned size(const void* p) const;
    unsigned getTotalPoolMisses() const { return 0; }
    void printMemStats() const {}
    void printMemStatsFast() const {}

private:
    PoolChunk* chunkHolding(const void* p);
    const PoolChunk* chunkHolding(const void* p) const;

    // Chunk k serves blocks of 4k + 1 to 4k + 4 bytes.
    PoolChunk m_chunks[kChunkCount];
    // Areas addPools allocated itself (the chunks do not own them); freed with the allocator.
    std::vector<unsigned char*> m_areas;

public:
    FixedPoolAllocator() = default;
    ~FixedPoolAllocator();
    FixedPoolAllocator(const FixedPoolAllocator&) = delete;
    FixedPoolAllocator& operator=(const FixedPoolAllocator&) = delete;
};

}  // namespace Memory
}  // namespace dslib
