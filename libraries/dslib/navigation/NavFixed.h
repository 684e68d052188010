// 20.12 helpers shared by the navigation sources. Every result wraps to 32 bits as the device's
// arithmetic does; nothing traps.
#pragma once

#include "dslib/core/math/Vector.h"
#include "libraries/dslib/gfx/FixedMath.h"

#include <cstdint>

namespace dslib {
namespace nav {

using gfx_fx::kOne;
using gfx_fx::mulRound;
using gfx_fx::wrap32;

// Truncating product.
inline int32_t mulTrunc(int32_t a, int32_t b) { return gfx_fx::mul(a, b); }

// The 20.12 square root of a 20.12 value: floor(sqrt(v * 4096)); 0 for v <= 0.
inline int32_t sqrtFx(int32_t v)
{
    return v <= 0 ? 0 : static_cast<int32_t>(gfx_fx::isqrt64(static_cast<uint64_t>(v) << 12));
}

inline basic_uVector<int> ground(basic_uVector<int> v)
{
    v.y = 0;
    return v;
}

inline basic_uVector<int> unit(basic_uVector<int> v)
{
    v.normalize();
    return v;
}

// Length in x and z only.
inline int32_t lengthXZ(const basic_uVector<int>& v) { return ground(v).getLen(); }

// Each coordinate (a + b) >> 1 without overflow.
inline basic_uVector<int> midpoint(const basic_uVector<int>& a, const basic_uVector<int>& b)
{
    return basic_uVector<int>(wrap32((int64_t(a.x) + b.x) >> 1), wrap32((int64_t(a.y) + b.y) >> 1),
                              wrap32((int64_t(a.z) + b.z) >> 1));
}

// 64-bit floor division; the divisor is never 0 where it is used.
inline int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace nav
}  // namespace dslib
