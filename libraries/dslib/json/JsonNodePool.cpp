#include "dslib/json/JsonNodePool.h"

#include <atomic>
#include <cstdint>

namespace dslib {
namespace Json {
namespace pool {

// GCC names AddressSanitizer with a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define DSLIB_JSON_POOL_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DSLIB_JSON_POOL_ON_HEAP 1
#endif
#endif

#if defined(DSLIB_JSON_POOL_ON_HEAP)

void* take(std::size_t size) { return ::operator new(size); }
void give(void* block, std::size_t) { ::operator delete(block); }

#else

namespace {

// Blocks in steps of 16 bytes: one free list per step.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLists = kMaxBlock / kStep;
constexpr std::size_t kBlocksPerChunk = 64;

struct FreeBlock {
    FreeBlock* next;
};

// A chunk's first block links the chunks, so that the lists' memory stays reachable (a leak
// checker sees it held, not lost).
struct Chunk {
    Chunk* next;
};

// The free lists are each thread's own, so that taking and giving a block takes no lock: the
// engine parses on one thread, but a stray second one must not corrupt the lists. A block given
// back on another thread than the one that took it simply joins that thread's lists.
thread_local FreeBlock* t_free[kLists] = {};
// The chunks of every thread, for the leak checker's sake; only getting a chunk takes the lock.
Chunk* s_chunks = nullptr;
std::atomic_flag s_lock = ATOMIC_FLAG_INIT;

struct Lock {
    Lock() {
        while (s_lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Lock() { s_lock.clear(std::memory_order_release); }
};

std::size_t listOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

void refill(std::size_t list) {
    std::size_t const blockSize = (list + 1) * kStep;
    auto* bytes = static_cast<uint8_t*>(::operator new(kStep + blockSize * kBlocksPerChunk));
    auto* chunk = reinterpret_cast<Chunk*>(bytes);
    {
        Lock lock;
        chunk->next = s_chunks;
        s_chunks = chunk;
    }
    uint8_t* first = bytes + kStep;
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(first + i * blockSize);
        block->next = t_free[list];
        t_free[list] = block;
    }
}

} // namespace

void* take(std::size_t size) {
    std::size_t const list = listOf(size == 0 ? 1 : size);
    if (t_free[list] == nullptr) {
        refill(list);
    }
    FreeBlock* block = t_free[list];
    t_free[list] = block->next;
    return block;
}

void give(void* block, std::size_t size) {
    if (block == nullptr) {
        return;
    }
    std::size_t const list = listOf(size == 0 ? 1 : size);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = t_free[list];
    t_free[list] = freed;
}

#endif

} // namespace pool
} // namespace Json
} // namespace dslib
