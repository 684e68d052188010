#include "dslib/effects/EffectMath.h"

#include "dslib/core/math/AngleTables.h"
#include "sdk/cp.h"

namespace dslib {
namespace effect_math {

namespace {

int32_t wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// (counter - start) << 12 as the 32-bit value the device computes; it wraps past 2^19 frames.
int32_t framesFixed(uint32_t from, uint32_t to) {
    return static_cast<int32_t>((to - from) << 12);
}

} // namespace

int progress(uint32_t counter, uint32_t start, uint32_t end) {
    if (end == start) {
        return 4096;
    }
    int64_t const elapsed = framesFixed(start, counter);
    int64_t const num = static_cast<int64_t>(static_cast<uint64_t>(elapsed) << 32);
    int32_t const den = framesFixed(start, end);
    // The range's low 12 bits are zero, so the divisor is never -1; it is 0 only for a range of
    // 2^20 frames or a multiple, which gives 0 rather than trapping.
    if (den == 0) {
        return 0;
    }
    return wrap32((num / den) >> 20);
}

int progressOnDivider(uint32_t counter, uint32_t start, uint32_t end) {
    if (end == start) {
        return 4096;
    }
    CP_SetDiv64_32(static_cast<int64_t>(framesFixed(start, counter)) * 4096, framesFixed(start, end));
    return wrap32(CP_GetDivResult64());
}

int quotient(int a, int b) {
    if (b == 0) {
        return 0;
    }
    int64_t const num = int64_t(a) * (int64_t(1) << 32);
    // Only INT_MIN over -1 leaves 64 bits; it wraps as the device's division does.
    int64_t const q = b == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(num)) : num / b;
    return wrap32(q >> 20);
}

int sine(uint16_t angle) {
    return SinCosTable16[angle >> 4][0];
}

int interpolate(int from, int to, int p) {
    int const span = wrap32(int64_t(to) - from);
    return wrap32(int64_t(from) + X<int, 12u>::mulRound(span, p));
}

basic_uVector<int> stepOf(basic_uVector<int> const& delta, int length, int speed) {
    if (length == 0) {
        return basic_uVector<int>();
    }
    int const reach = speed < length ? speed : length;
    return delta * X<int, 12u>::fromRaw(quotient(reach, length));
}

} // namespace effect_math
} // namespace dslib
