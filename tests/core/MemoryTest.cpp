#include "dslib/core/FixedPoolAllocator.h"
#include "dslib/core/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

namespace Memory = dslib::Memory;

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override { Memory::init(true); }
};

TEST_F(MemoryTest, OneHeapCoversEveryAddress)
{
    ASSERT_EQ(Memory::getHeapCount(), 1);
    const tagDMHeapId* ids = Memory::getHeapIds();
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], 0);
    int local = 0;
    void* block = Memory::alloc(16);
    const void* addresses[] = {
        &local, block, reinterpret_cast<const void*>(uintptr_t{1}),
        // Far above 4 GiB where pointers have 64 bits: such an address is on the heap too.
        reinterpret_cast<const void*>(static_cast<uintptr_t>(UINT64_C(0x7FFFFFFF00001000))),
        reinterpret_cast<const void*>(UINTPTR_MAX - 1),
    };
    for (const void* p : addresses) {
        EXPECT_TRUE(Memory::isOnHeap(p, 0)) << p;
        EXPECT_EQ(Memory::findHeapFor(p), 0) << p;
    }
    // Only the very last address is outside.
    EXPECT_FALSE(Memory::isOnHeap(reinterpret_cast<const void*>(UINTPTR_MAX), 0));
    EXPECT_FALSE(Memory::isOnHeap(block, 1));
    EXPECT_FALSE(Memory::isOnHeap(block, -1));
    Memory::free(block);
}

TEST_F(MemoryTest, AllocatesLikeTheCLibrary)
{
    void* zero = Memory::alloc(0);
    ASSERT_NE(zero, nullptr);
    void* plain = Memory::alloc(10, 4);
    ASSERT_NE(plain, nullptr);
    void* aligned = Memory::alloc(10, 32);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 32, 0u);
    void* aligned64 = Memory::alloc(0, 64, 0, 0);
    ASSERT_NE(aligned64, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned64) % 64, 0u);
    // Not a power of two: refused.
    EXPECT_EQ(Memory::alloc(10, 24), nullptr);
    void* shared = dslibAllocShared(0);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(shared) % 32, 0u);

    EXPECT_EQ(Memory::size(plain), 0u);
    EXPECT_EQ(Memory::size(nullptr), 0u);
    Memory::free(nullptr);
    Memory::free(nullptr, 0);
    dslibFreeShared(nullptr);
    // Every block goes back (AddressSanitizer reports a leak otherwise).
    Memory::free(zero);
    Memory::free(plain, 0);
    Memory::free(aligned);
    Memory::free(aligned64);
    dslibFreeShared(shared);
}

TEST_F(MemoryTest, HeapTableHoldsEightAndRefusesTheNinth)
{
    for (int i = 1; i < Memory::kMaxHeaps; ++i) {
        const Memory::HeapInfo heap{0, nullptr, uintptr_t(0x1000) * i, 0x100, 0xFFFFFFFFu};
        EXPECT_EQ(Memory::addHeap(heap), i);
    }
    EXPECT_EQ(Memory::getHeapCount(), 8);
    EXPECT_EQ(Memory::addHeap(Memory::HeapInfo{0, nullptr, 0x9000, 0x100, 0}), -1);
    EXPECT_EQ(Memory::getHeapCount(), 8);
    EXPECT_EQ(Memory::getHeapLowAddr(3), 0x3000u);
    EXPECT_EQ(Memory::getHeapPools(3), nullptr);
    // The last heap holding the address wins, searching down from the top.
    EXPECT_EQ(Memory::findHeapFor(reinterpret_cast<const void*>(uintptr_t{0x3010})), 3);
    EXPECT_EQ(Memory::findHeapFor(reinterpret_cast<const void*>(uintptr_t{0x3100})), 0);
    // init without clear adds its heap only while there is room; the ids stay usable.
    Memory::init(false);
    EXPECT_EQ(Memory::getHeapIds()[0], 0);
    void* block = Memory::alloc(8);
    Memory::free(block);
}

TEST(FixedPoolAllocator, ServesThePoolThenRunsDry)
{
    Memory::init(true);
    Memory::FixedPoolAllocator pools;
    const Memory::FixedPoolAllocator::PoolSpec specs[] = {{6, 3}};
    EXPECT_EQ(pools.addPools(specs, 1, nullptr), 1u);
    void* blocks[3];
    for (void*& block : blocks) {
        block = pools.allocate(5, 1, true);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(pools.size(block), 8u);
    }
    EXPECT_EQ(pools.allocate(5, 1, true), nullptr);
    // The elements come in address order.
    EXPECT_EQ(static_cast<char*>(blocks[1]) - static_cast<char*>(blocks[0]), 8);
    EXPECT_TRUE(pools.deallocate(blocks[1]));
    EXPECT_EQ(pools.allocate(7, 1, true), blocks[1]);

    int outside = 0;
    EXPECT_FALSE(pools.deallocate(&outside));
    EXPECT_FALSE(pools.deallocate(static_cast<char*>(blocks[0]) + 2));
    EXPECT_EQ(pools.size(nullptr), 0u);
    EXPECT_EQ(pools.size(&outside), 0u);
    EXPECT_EQ(pools.allocate(129, 1, true), nullptr);
    EXPECT_EQ(pools.allocate(5, 64, true), nullptr);
    EXPECT_EQ(pools.allocate(5, 1, false), nullptr);
    EXPECT_EQ(pools.getTotalPoolMisses(), 0u);
}

TEST(FixedPoolAllocator, AlignmentRaisesTheSizeClass)
{
    Memory::init(true);
    Memory::FixedPoolAllocator pools;
    EXPECT_TRUE(pools.addPool(16, 2, nullptr));
    EXPECT_FALSE(pools.addPool(8, 0, nullptr));
    EXPECT_FALSE(pools.addPool(129, 1, nullptr));
    // 5 bytes aligned to 16 come from the 16-byte chunk.
    void* block = pools.allocate(5, 16, true);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pools.size(block), 16u);
    EXPECT_TRUE(pools.deallocate(block));
}

TEST(PoolChunk, ChecksItsFreeList)
{
    Memory::init(true);
    alignas(8) unsigned char area[4 * 8];
    Memory::PoolChunk chunk;
    EXPECT_TRUE(chunk.check());
    EXPECT_TRUE(chunk.reinit(8, 4, area));
    EXPECT_EQ(chunk.getElementSize(), 8);
    EXPECT_TRUE(chunk.check());
    void* first = chunk.pop();
    EXPECT_EQ(first, area);
    // A link pointing outside the area is caught.
    const uint32_t bad = 0x7FFFFFF0u;
    std::memcpy(area + 8, &bad, sizeof bad);
    EXPECT_FALSE(chunk.check());
    // A loop back to an element already seen is caught.
    const uint32_t loop = 8 + 1;
    std::memcpy(area + 8, &loop, sizeof loop);
    EXPECT_FALSE(chunk.check());
    // Without an area and with nothing to allocate the chunk is empty.
    EXPECT_FALSE(chunk.reinit(8, 0, nullptr));
    EXPECT_EQ(chunk.pop(), nullptr);
    EXPECT_TRUE(chunk.check());
    // An owned area is freed on the next reinit and with the chunk.
    EXPECT_TRUE(chunk.reinit(12, 2, nullptr));
    EXPECT_TRUE(chunk.reinit(12, 2, nullptr));
}

}  // namespace
