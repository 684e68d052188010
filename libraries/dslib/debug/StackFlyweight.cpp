/*
 * Keeps stack records shared and reference counted in a single set ordered by frame content.
 * Copying shares a record and raises its count. Releasing lowers the count, and at zero it removes
 * the record from the set and frees it. recordStack only gives up the current record, so the
 * instance ends up holding none.
 */
#include "dslib/debug/StackFlyweight.h"

#include "dslib/core/Memory.h"
#include "dslib/debug/DebugAllocator.h"

#include <set>
#include <utility>

namespace dslib {

namespace {

struct RecordLess {
    bool operator()(const StackFlyweight::Record* a, const StackFlyweight::Record* b) const
    {
        return StackFlyweight::less(a, b);
    }
};

typedef std::set<StackFlyweight::Record*, RecordLess, DebugAllocator<StackFlyweight::Record*>> Storage;

// A function-local static is built on first use, whatever the order of static initialisation in
// other files.
Storage& sfStorage()
{
    static Storage s_sfStorage;
    return s_sfStorage;
}

}  // namespace

// A null record orders before any record. Otherwise frames are compared one by one, and a prefix
// comes first: [1,2] < [1,3] and [1,2] < [1,2,5].
bool StackFlyweight::less(const Record* a, const Record* b)
{
    if (a == nullptr || b == nullptr) {
        return a == nullptr && b != nullptr;
    }
    const uint32_t common = a->frameCount < b->frameCount ? a->frameCount : b->frameCount;
    for (uint32_t i = 0; i < common; ++i) {
        if (a->frames[i] != b->frames[i]) {
            return a->frames[i] < b->frames[i];
        }
    }
    return a->frameCount < b->frameCount;
}

std::size_t StackFlyweight::storedCount()
{
    return sfStorage().size();
}

StackFlyweight::StackFlyweight(const StackFlyweight& other) : m_pRecord(other.m_pRecord)
{
    if (m_pRecord != nullptr) {
        ++m_pRecord->refCount;
    }
}

StackFlyweight& StackFlyweight::operator=(const StackFlyweight& other)
{
    // Copying before swapping means a self-assignment takes an extra share before anything is
    // given up.
    StackFlyweight copy(other);
    swap(copy);
    return *this;
}

// The depth argument is unused; only the existing share is released.
void StackFlyweight::recordStack(int)
{
    release();
}

void StackFlyweight::swap(StackFlyweight& other)
{
    std::swap(m_pRecord, other.m_pRecord);
}

void StackFlyweight::release()
{
    Record* record = m_pRecord;
    if (record == nullptr) {
        return;
    }
    // The share is given up whatever the count: releasing twice must not count twice.
    m_pRecord = nullptr;
    if (--record->refCount != 0) {
        return;
    }
    Storage& storage = sfStorage();
    auto found = storage.find(record);
    // The set is searched by content, so an equal but different record could be found; only this
    // exact record is erased.
    if (found != storage.end() && *found == record) {
        storage.erase(found);
    }
    // The record is freed from heap id 2, whether or not it was found in the set.
    Memory::free(record, Memory::getHeapIds()[2]);
}

}  // namespace dslib
