// Sole owner of one array made with new[] (or of nothing): replacing or going away deletes the old
// array with delete[], which destroys every element.
#pragma once

#include <cstddef>

namespace dslib {

template <typename T>
class ScopedArray {
public:
    ScopedArray() : m_array(nullptr) {}
    explicit ScopedArray(T* array) : m_array(array) {}
    ~ScopedArray() { delete[] m_array; }

    ScopedArray(const ScopedArray&) = delete;
    ScopedArray& operator=(const ScopedArray&) = delete;

    void reset(T* array = nullptr) {
        if (array != m_array) {
            T* old = m_array;
            m_array = array;
            delete[] old;
        }
    }

    T* get() const { return m_array; }
    T& operator[](std::size_t index) const { return m_array[index]; }
    explicit operator bool() const { return m_array != nullptr; }

private:
    T* m_array;
};

}  // namespace dslib
