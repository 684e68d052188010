// Helpers of the graphics tests: a global-table slot set for one test and restored after it.
#pragma once

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/ScreenSize.h"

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

// The display size for one test, restored after it. A 2D camera's clamp keeps the half size of its
// first use for the whole run, so every test that clamps a camera runs at this one size.
class ScopedDisplaySize {
public:
    explicit ScopedDisplaySize(int width = 320, int height = 240)
        : m_saved{dslib::LCD_WIDTH, dslib::LCD_HEIGHT, dslib::LCD_WIDTH_HALF, dslib::LCD_HEIGHT_HALF}
    {
        dslib::LCD_WIDTH = width;
        dslib::LCD_HEIGHT = height;
        dslib::LCD_WIDTH_HALF = width / 2;
        dslib::LCD_HEIGHT_HALF = height / 2;
    }
    ~ScopedDisplaySize()
    {
        dslib::LCD_WIDTH = m_saved[0];
        dslib::LCD_HEIGHT = m_saved[1];
        dslib::LCD_WIDTH_HALF = m_saved[2];
        dslib::LCD_HEIGHT_HALF = m_saved[3];
    }
    ScopedDisplaySize(const ScopedDisplaySize&) = delete;
    ScopedDisplaySize& operator=(const ScopedDisplaySize&) = delete;

private:
    int m_saved[4];
};

}  // namespace gfx_test
