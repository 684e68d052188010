// A word of option bits passed by value; built straight from its integer, so callers write the
// bits they want.
#pragma once

namespace dslib {

template <typename T>
class Flags {
public:
    constexpr Flags() = default;
    constexpr Flags(T bits) : m_bits(bits) {}

    // True when any of the bits given is set.
    constexpr bool test(T bits) const { return (m_bits & bits) != 0; }
    constexpr void set(T bits) { m_bits = static_cast<T>(m_bits | bits); }
    constexpr void clear(T bits) { m_bits = static_cast<T>(m_bits & ~bits); }
    constexpr T value() const { return m_bits; }

private:
    T m_bits = 0;
};

} // namespace dslib
