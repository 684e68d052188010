// A half-open range of integers: size members from start.
#pragma once

#include "sdk/os.h"

#include <limits>

namespace dslib {

// The two flags are part of the type as the game names it (both true); this build gives them no
// meaning.
template <typename T, bool Flag1 = true, bool Flag2 = true>
class Range {
public:
    constexpr Range() : m_start(0), m_size(0) {}

    // Requires that start + size does not overflow T. A range that would overflow (such counts can
    // come from level data) is reported and cut at the type's maximum instead of wrapping around.
    Range(T aStart, T aSize) : m_start(aStart), m_size(aSize) {
        if (!((std::numeric_limits<T>::max() - aSize) >= aStart)) {
            OSi_Warning(__FILE__, __LINE__, "%s", "( std::numeric_limits<T>::max() - aSize ) >= aStart");
            m_size = std::numeric_limits<T>::max() - aStart;
        }
    }

    T getStart() const { return m_start; }
    T getSize() const { return m_size; }
    // One past the last member.
    T getEnd() const { return m_start + m_size; }

private:
    T m_start;
    T m_size;
};

}  // namespace dslib
