// The particle engine's 20.12 arithmetic. The rounding of each operation is part of how particles
// move and fade, so it is kept bit for bit: products round halves up, quotients carry 32 extra
// fraction bits and round down in the final shift. Nothing traps: a zero divisor gives 0, and every
// result is the low 32 bits of its computation.
#pragma once

#include <cstdint>

#include "dslib/core/math/AngleTables.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Math.h"
#include "dslib/core/math/Vector.h"
#include "libraries/dslib/gfx/FixedMath.h"

namespace dslib {
namespace particle {
namespace fx {

constexpr int32_t kOne = 4096;

inline int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
inline int32_t add(int32_t a, int32_t b) { return wrap(int64_t(a) + b); }
inline int32_t sub(int32_t a, int32_t b) { return wrap(int64_t(a) - b); }

// (a * b + 2048) >> 12.
inline int32_t mul(int32_t a, int32_t b) { return X<int, 12u>::mulRound(a, b); }

// (a * 2^32) / b truncated toward zero, then shifted right arithmetically by 20.
inline int32_t div(int32_t a, int32_t b) {
    if (b == 0) {
        return 0;
    }
    const int64_t numerator = int64_t(a) * (int64_t(1) << 32);
    // -2^63 / -1 does not fit: it wraps to itself, as the other quotients of -1 negate.
    const int64_t quotient = b == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(numerator)) : numerator / b;
    return wrap(quotient >> 20);
}

// Floor of the square root of the exact sum of the squared raw components: a 20.12 length.
inline int32_t mag(const basic_Vector<int>& v) { return v.getLen(); }

// The sine of a 16-bit angle (65536 steps per turn) from the 4096-entry table.
inline int32_t sin16(uint32_t angle) { return SinCosTable16[(angle & 0xFFFFu) >> 4][0]; }

inline basic_uVector<int> mulVec(const basic_Vector<int>& v, int32_t k) {
    return basic_uVector<int>(mul(v.x, k), mul(v.y, k), mul(v.z, k));
}

// Each difference of products is formed in 64 bits and rounded once.
inline basic_uVector<int> cross(const basic_Vector<int>& a, const basic_Vector<int>& b) {
    auto term = [](int32_t p, int32_t q, int32_t r, int32_t s) {
        const uint64_t d = static_cast<uint64_t>(int64_t(p) * q) - static_cast<uint64_t>(int64_t(r) * s);
        return wrap(static_cast<int64_t>(d + 2048) >> 12);
    };
    return basic_uVector<int>(term(a.y, b.z, a.z, b.y), term(a.z, b.x, a.x, b.z), term(a.x, b.y, a.y, b.x));
}

// A zero vector has no length to divide by: it stays zero.
inline basic_uVector<int> normalise(const basic_Vector<int>& d) { return mulVec(d, div(kOne, mag(d))); }

inline int32_t square(int32_t r) { return mul(r, r); }

// rand() % n, or a plain rand() for n = 0.
inline uint32_t randomBelow(uint32_t n) { return static_cast<uint32_t>(Math::rand(n)); }
// A fraction from 0 to 1.0 inclusive.
inline int32_t randomFraction() { return static_cast<int32_t>(randomBelow(kOne + 1)); }

inline uint64_t isqrt(uint64_t v) { return gfx_fx::isqrt64(v); }

}  // namespace fx
}  // namespace particle
}  // namespace dslib
