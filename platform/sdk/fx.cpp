// Fixed-point reciprocal and division of the emulated SDK. Products are exact in 64 bits and
// truncated; nothing traps (a zero divisor gives 0, see divide()).
#include "sdk/fx.h"

namespace {

// The reciprocal and the asynchronous division share one cell, as on the device: read the result
// before the next operation.
fx64c s_invStore = 0;

// Signed 64-bit division truncated toward zero that never traps: 0 for a zero divisor, and the
// wrapped value for the most negative numerator over -1.
s64 divide(s64 numerator, s64 divisor) {
    if (divisor == 0) {
        return 0;
    }
    if (divisor == -1) {
        return static_cast<s64>(0 - static_cast<u64>(numerator));
    }
    return numerator / divisor;
}

}  // namespace

fx64c FX_InvFx64c(fx32 x) {
    return divide(s64{1} << 44, x);
}

void FX_InvAsync(fx32 x) {
    s_invStore = FX_InvFx64c(x);
}

void FX_InvAsyncImm(fx32 x) {
    s_invStore = FX_InvFx64c(x);
}

fx64c FX_GetInvResultFx64c(void) {
    return s_invStore;
}

fx32 FX_GetInvResult(void) {
    return static_cast<fx32>(s_invStore >> 20);
}

fx32 FX_GetDivResult(void) {
    return static_cast<fx32>(s_invStore >> 20);
}

fx32 FX_Div(fx32 a, fx32 b) {
    return static_cast<fx32>(divide(static_cast<s64>(a) * 4096, b));
}

void FX_DivAsyncImm(fx32 a, fx32 b) {
    // a * 2^32 fits: |a| <= 2^31.
    s_invStore = divide(static_cast<s64>(static_cast<u64>(static_cast<s64>(a)) << 32), b);
}

s32 FX_DivS32(s32 a, s32 b) {
    return static_cast<s32>(divide(a, b));
}

fx32 FX_Mul32x64c(fx32 a, fx64c b) {
    // Bits 32..63 of the product modulo 2^64: the multiplication wraps on purpose.
    const u64 product = static_cast<u64>(static_cast<s64>(a)) * static_cast<u64>(b);
    return static_cast<fx32>(static_cast<u32>(product >> 32));
}
