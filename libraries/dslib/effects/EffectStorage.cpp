#include "dslib/effects/EffectStorage.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BOWSHOP_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BOWSHOP_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BOWSHOP_POISON(p, n) ((void)(p), (void)(n))
#define BOWSHOP_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace dslib {
namespace effect_storage {

namespace {

constexpr std::size_t kGrain = alignof(std::max_align_t);
// Larger effects (none of the engine's come near) go to the heap each time.
constexpr std::size_t kLargest = 512;
constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

FreeBlock* s_free[kClasses] = {};
bool s_closed = false;

// The kept blocks go back to the heap when the engine's library is unloaded (the host closes the
// module), or they would be lost with the list heads; an effect deleted after that frees its own.
struct Closer {
    ~Closer() {
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* block = s_free[c]) {
                s_free[c] = block->next;
                BOWSHOP_UNPOISON(block, (c + 1) * kGrain);
                ::operator delete(block);
            }
        }
        s_closed = true;
    }
} s_closer;

// 0 for 1..kGrain bytes, and so on; kClasses for sizes the pool does not keep.
std::size_t classOf(std::size_t size) {
    if (size == 0) size = 1;
    return size > kLargest ? kClasses : (size - 1) / kGrain;
}

std::size_t blockSize(std::size_t sizeClass) { return (sizeClass + 1) * kGrain; }

}  // namespace

void* take(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c == kClasses) return ::operator new(size);
    FreeBlock* block = s_free[c];
    if (block == nullptr) return ::operator new(blockSize(c));
    BOWSHOP_UNPOISON(block, blockSize(c));
    s_free[c] = block->next;
    return block;
}

void give(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    const std::size_t c = classOf(size);
    if (c == kClasses || s_closed) {
        ::operator delete(block);
        return;
    }
    FreeBlock* kept = static_cast<FreeBlock*>(block);
    kept->next = s_free[c];
    s_free[c] = kept;
    // Poisoned while it waits, so that a use after its effect ended is still caught; all but the
    // link, which the leak checker follows.
    BOWSHOP_POISON(kept + 1, blockSize(c) - sizeof(FreeBlock));
}

void reserve(std::size_t size, std::size_t count) {
    const std::size_t c = classOf(size);
    if (c == kClasses || s_closed) return;
    for (std::size_t kept = keptBlocks(size); kept < count; ++kept) {
        give(::operator new(blockSize(c)), size);
    }
}

std::size_t keptBlocks(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c == kClasses) return 0;
    std::size_t count = 0;
    for (FreeBlock* block = s_free[c]; block != nullptr; block = block->next) {
        ++count;
    }
    return count;
}

}  // namespace effect_storage
}  // namespace dslib
