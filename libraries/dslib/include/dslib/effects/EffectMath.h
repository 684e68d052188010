// The 20.12 arithmetic that the frame-counted effects share: the rounded product, the quotient, the
// progress through a frame range, the sine of a 16-bit angle and straight interpolation. Effect
// paths depend on these roundings bit for bit. Nothing here traps: a zero divisor gives 0.
#pragma once

#include <cstdint>

#include "dslib/core/math/AngleTables.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Vector.h"

namespace dslib {
namespace effect_math {

constexpr int ONE = 4096;

// a × b rounded to nearest (halves up), 64-bit intermediate.
constexpr int mulFx(int a, int b) { return X<int, 12u>::mulRound(a, b); }

// ((a << 32) / b) >> 20 with a signed 64-bit division truncating toward zero, then an arithmetic
// shift (so a negative quotient rounds down). A zero divisor gives 0; the one overflowing division
// (INT64_MIN / -1) keeps INT64_MIN.
constexpr int divFx(int a, int b) {
    if (b == 0) {
        return 0;
    }
    int64_t const numerator = static_cast<int64_t>(a) * (int64_t(1) << 32);
    int64_t const quotient = (b == -1) ? static_cast<int64_t>(0 - static_cast<uint64_t>(numerator)) : numerator / b;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(quotient >> 20)));
}

// ⌊4096 · (counter − start) / (end − start)⌋ as the frame-range division computes it (exact while
// counter − start stays below 2^19). An empty range (end = start) counts as complete, 4096: its only
// run is its end frame, and it must not divide by zero.
constexpr int progress(uint32_t counter, uint32_t start, uint32_t end) {
    if (end == start) {
        return ONE;
    }
    return divFx(static_cast<int>((counter - start) << 12), static_cast<int>((end - start) << 12));
}

// The sine half of entry angle >> 4 of SinCosTable16: a 20.12 value for a 16-bit angle (65536 per
// turn; higher bits are dropped).
inline int sine16(uint32_t angle) { return SinCosTable16[(angle & 0xFFFFu) >> 4][0]; }

// from + (to − from) × fraction, wrapping in 32 bits.
constexpr int lerp(int from, int to, int fraction) {
    return static_cast<int>(static_cast<uint32_t>(from) +
                            static_cast<uint32_t>(mulFx(static_cast<int>(static_cast<uint32_t>(to) -
                                                                         static_cast<uint32_t>(from)),
                                                        fraction)));
}

// The same, component by component.
template <typename V>
V lerp(V const& from, basic_Vector<int> const& to, int fraction) {
    V result(from);
    result.set(lerp(from.x, to.x, fraction), lerp(from.y, to.y, fraction), lerp(from.z, to.z, fraction));
    return result;
}

}  // namespace effect_math
}  // namespace dslib
