// Helpers of the graphics tests: a global-table slot set for one test and restored after it.
#pragma once

#include "dslib/core/GlobalTable.h"

namespace gfx_test {

// Puts an object of the test's own into a slot of the global table and puts the old one back.
template <typename T>
class ScopedSlot {
public:
    ScopedSlot(T*& slot, T* object) : m_slot(slot), m_previous(slot) { m_slot = object; }
    ~ScopedSlot() { m_slot = m_previous; }
    ScopedSlot(const ScopedSlot&) = delete;
    ScopedSlot& operator=(const ScopedSlot&) = delete;

private:
    T*& m_slot;
    T* m_previous;
};

constexpr int kOne = 4096;

}  // namespace gfx_test
