// The arithmetic that object effects share: how far through its frame range an effect is, straight
// interpolation, the 16-bit sine and the wide 20.12 quotient. Results are the effects' positions,
// opacities and scales bit for bit, so the roundings below are kept exactly.
#pragma once

#include <cstdint>

#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Vector.h"

namespace dslib {
namespace effect_math {

// The 20.12 fraction of the range start..end at counter: ((counter - start) << 12 << 32) divided by
// (end - start) << 12 in 64 bits, then shifted right by 20, so floor(4096 (counter - start) /
// (end - start)). Exact while counter - start stays below 2^19. A range of zero length is complete at
// once (4096) instead of dividing by zero.
int progress(uint32_t counter, uint32_t start, uint32_t end);

// The same fraction as the emulated divider gives it: (counter - start) << 24 over (end - start) << 12,
// truncated. A range of zero length is complete at once (4096).
int progressOnDivider(uint32_t counter, uint32_t start, uint32_t end);

// ((a << 32) / b) >> 20: the 20.12 quotient with 32 extra fraction bits, truncated toward zero, then
// shifted arithmetically (so a negative quotient rounds toward -infinity). A zero divisor gives 0.
int quotient(int a, int b);

// The sine half of entry angle >> 4 of the 4096-entry table (65536 = one turn), 4096 = 1.0.
int sine(uint16_t angle);

// from + (to - from) x p with the rounded 20.12 product, wrapping in 32 bits.
int interpolate(int from, int to, int p);

template <typename V>
V interpolate(V const& from, basic_Vector<int> const& to, int p) {
    return from + (V(to) - from) * X<int, 12u>::fromRaw(p);
}

// One step along delta (whose length is length) of at most speed: delta x (min(length, speed) /
// length), so the whole delta once it is within reach. A zero length gives no step.
basic_uVector<int> stepOf(basic_uVector<int> const& delta, int length, int speed);

} // namespace effect_math
} // namespace dslib
