// An allocator for the nodes of a node-based container whose size has a usual bound: blocks for
// that many nodes are set aside with the first node, and a node's block goes back to them when it
// is erased, so that adding a node in a steady frame takes nothing from the heap. Past the bound a
// further batch is set aside. Blocks are kept for the life of the process; one container per type.
#pragma once
#include <cstddef>
#include <new>

namespace standin {

template <typename T, size_t Batch>
class KeptNodes {
public:
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = KeptNodes<U, Batch>;
    };

    KeptNodes() = default;
    template <typename U>
    KeptNodes(const KeptNodes<U, Batch>&) {}

    T* allocate(size_t n) {
        if (n != 1) {
            return static_cast<T*>(::operator new(n * sizeof(T)));
        }
        Block*& free = freeBlocks();
        if (free == nullptr) {
            setAside(free);
        }
        Block* block = free;
        free = block->next;
        return reinterpret_cast<T*>(block->bytes);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        Block* block = reinterpret_cast<Block*>(p);
        block->next = freeBlocks();
        freeBlocks() = block;
    }

    template <typename U>
    bool operator==(const KeptNodes<U, Batch>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const KeptNodes<U, Batch>&) const {
        return false;
    }

private:
    union Block {
        Block* next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    // Each batch's first block links the batches, so that the leak checker sees them all held.
    static Block*& freeBlocks() {
        static Block* free = nullptr;
        return free;
    }
    static void setAside(Block*& free) {
        static Block* batches = nullptr;
        Block* batch = static_cast<Block*>(::operator new(sizeof(Block) * (Batch + 1)));
        batch[0].next = batches;
        batches = batch;
        for (size_t i = Batch; i >= 1; --i) {
            batch[i].next = free;
            free = &batch[i];
        }
    }
};

}  // namespace standin
