// A set of option bits passed by value.
#pragma once

namespace dslib {

template <typename T>
class Flags {
public:
    constexpr Flags(T bits = 0) : m_bits(bits) {}

    constexpr T value() const { return m_bits; }
    // Whether any of the bits given is set.
    constexpr bool any(T bits) const { return (m_bits & bits) != 0; }
    void set(T bits) { m_bits = static_cast<T>(m_bits | bits); }
    void clear(T bits) { m_bits = static_cast<T>(m_bits & ~bits); }

private:
    T m_bits;
};

}  // namespace dslib
