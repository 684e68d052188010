// X<T, F>: the engine's fixed-point number, a raw integer with F fraction bits. The engine uses only
// X<int, 12u> (20.12, 4096 = 1.0). Positions, collisions and effect paths depend on its rounding bit
// for bit: a product rounds halves toward +infinity, a quotient truncates toward zero (through the
// emulated divider), the whole part rounds toward -infinity. Nothing saturates: every result is the
// low bits of its computation.
#pragma once

#include "sdk/cp.h"

#include <cstdint>
#include <type_traits>

// Warning hook of the fixed-point type; it does nothing on this platform.
void X_Warning(const char* text);

template <typename T, unsigned F>
class X {
public:
    static constexpr T ONE = T(1) << F;

    T raw;

    constexpr X() : raw(0) {}

    static constexpr X fromRaw(T value) {
        X x;
        x.raw = value;
        return x;
    }
    static constexpr X fromInt(T whole) { return fromRaw(wrap(static_cast<int64_t>(whole) * ONE)); }

    // Arithmetic shift: -0.5 gives -1.
    constexpr T toInt() const { return raw >> F; }
    float toFloat() const { return static_cast<float>(raw) * (1.0f / static_cast<float>(ONE)); }

    friend constexpr X operator+(X a, X b) { return fromRaw(wrap(static_cast<int64_t>(a.raw) + b.raw)); }
    friend constexpr X operator-(X a, X b) { return fromRaw(wrap(static_cast<int64_t>(a.raw) - b.raw)); }
    constexpr X operator-() const { return fromRaw(wrap(-static_cast<int64_t>(raw))); }

    // (a * b + half) >> F in 64 bits: halves round toward +infinity (-1/4096 * 0.5 is 0).
    friend constexpr X operator*(X a, X b) { return fromRaw(mulRound(a.raw, b.raw)); }

    // (a << F) / b on the emulated divider, truncated toward zero; a zero divisor gives 0.
    friend X operator/(X a, X b) {
        CP_SetDiv64_32(static_cast<int64_t>(a.raw) * ONE, b.raw);
        return fromRaw(static_cast<T>(CP_GetDivResult64()));
    }

    X& operator+=(X b) { return *this = *this + b; }
    X& operator-=(X b) { return *this = *this - b; }
    X& operator*=(X b) { return *this = *this * b; }
    X& operator/=(X b) { return *this = *this / b; }

    friend constexpr bool operator==(X a, X b) { return a.raw == b.raw; }
    friend constexpr bool operator!=(X a, X b) { return a.raw != b.raw; }
    friend constexpr bool operator<(X a, X b) { return a.raw < b.raw; }
    friend constexpr bool operator<=(X a, X b) { return a.raw <= b.raw; }
    friend constexpr bool operator>(X a, X b) { return a.raw > b.raw; }
    friend constexpr bool operator>=(X a, X b) { return a.raw >= b.raw; }

    // The rounded product of two raw values, shared with the vector operations.
    static constexpr T mulRound(T a, T b) {
        return static_cast<T>(wrap((static_cast<int64_t>(a) * b + (int64_t(1) << (F - 1))) >> F));
    }

private:
    // Two's-complement wrap to the raw type, without relying on signed overflow.
    static constexpr T wrap(int64_t value) {
        return static_cast<T>(static_cast<typename std::make_unsigned<T>::type>(value));
    }
};
