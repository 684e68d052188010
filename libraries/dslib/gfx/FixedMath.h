// 20.12 helpers of the graphics area. Nothing traps: a zero divisor gives 0 and results wrap to 32
// bits as the device's arithmetic does.
#pragma once

#include <cstdint>

namespace dslib {
namespace gfx_fx {

constexpr int32_t kOne = 4096;

inline int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Truncating product.
inline int32_t mul(int32_t a, int32_t b) { return wrap32((static_cast<int64_t>(a) * b) >> 12); }
// Product taken to the nearest 20.12 value.
inline int32_t mulRound(int32_t a, int32_t b) { return wrap32((static_cast<int64_t>(a) * b + 2048) >> 12); }
// (a << 12) / b truncated toward zero; 0 for a zero divisor.
inline int32_t div(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    return wrap32((static_cast<int64_t>(a) * kOne) / b);
}

// Integer square root of an unsigned 64-bit value (the largest r with r * r <= v).
inline uint64_t isqrt64(uint64_t v)
{
    uint64_t r = 0;
    uint64_t bit = uint64_t(1) << 62;
    while (bit > v)
        bit >>= 2;
    while (bit != 0) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}

// Length of a vector of raw 20.12 components as a 20.12 value: the integer square root of the exact
// sum of the squares (each below 2^62, so the unsigned sum cannot overflow). Kept in 64 bits: a
// vector with components near the 32-bit limits is longer than a 32-bit length can say.
inline uint64_t length64(int32_t x, int32_t y, int32_t z)
{
    return isqrt64(static_cast<uint64_t>(int64_t(x) * x) + static_cast<uint64_t>(int64_t(y) * y) +
                   static_cast<uint64_t>(int64_t(z) * z));
}

}  // namespace gfx_fx
}  // namespace dslib
