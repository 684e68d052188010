// Shared records of call stacks, each distinct stack held once. Nothing records a stack on this
// platform, so every flyweight stays empty; the sharing and release rules are kept.
#pragma once

#include <cstdint>

namespace dslib {

class StackFlyweight {
public:
    struct Record {
        uint32_t refCount;
        uint32_t frameCount;
        uintptr_t frames[1];    // frameCount entries
    };

    StackFlyweight() = default;
    ~StackFlyweight() { release(); }
    StackFlyweight(const StackFlyweight& other);
    StackFlyweight& operator=(const StackFlyweight& other);

    // Records nothing: the flyweight becomes empty.
    void recordStack(int skipFrames);
    void swap(StackFlyweight& other);
    // Gives up this flyweight's share; the last share takes the record out of the shared store
    // and frees it.
    void release();

    const Record* get() const { return m_pRecord; }

    // Ordering of the shared store: frame lists compared as unsigned values, a prefix first, a
    // missing record before any record.
    static bool less(const Record* a, const Record* b);
    // The number of records in the shared store.
    static std::size_t storedCount();

private:
    Record* m_pRecord = nullptr;
};

}  // namespace dslib
