// A set of option bits over an unsigned integer type, passed by value. Converts from the bare
// integer, so callers may pass a literal such as 4.
#pragma once

#include <type_traits>

namespace dslib {

template <typename T>
class Flags {
    static_assert(std::is_unsigned<T>::value, "option bits live in an unsigned integer");

public:
    constexpr Flags(T bits = 0) : m_bits(bits) {}

    constexpr T get() const { return m_bits; }
    // Whether any of the given bits is set.
    constexpr bool test(T bits) const { return (m_bits & bits) != 0; }
    void set(T bits) { m_bits = static_cast<T>(m_bits | bits); }
    void clear(T bits) { m_bits = static_cast<T>(m_bits & ~bits); }

private:
    T m_bits;
};

}  // namespace dslib
