/*
 * Provides 20.12 fixed-point helpers: quadratic and cubic Bezier points, a scalar cubic Bezier
 * weight used for easing, and a bounded random draw. Point curves use the rounding product, while
 * the easing weight uses the truncating one, so the two kinds of result round differently. All
 * sums go through add32, so overflow wraps instead of being undefined.
 */
#include "dslib/core/math/Math.h"

#include <cstdlib>

namespace dslib {
namespace Math {

namespace {

// The engine's rounded product ((a * b + 2048) >> 12 in 64 bits).
int mulRound(int a, int b) {
    return X<int, 12u>::mulRound(a, b);
}

// The truncating product ((a * b) >> 12 in 64 bits), used by the easing curve.
int mulTrunc(int a, int b) {
    // The shift on the signed 64-bit product rounds toward minus infinity, so mulTrunc(-1, 1)
    // gives -1 rather than 0; only the low 32 bits are kept.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>((int64_t(a) * b) >> 12)));
}

// Adding as unsigned makes overflow wrap, which signed addition would leave undefined.
int add32(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// The weights are (1-t)^2, 2t(1-t) and t^2 in units of 4096; for t = 2048 they come to 1024, 2048
// and 1024, which sum to exactly 1.0.
BezierPoint bezier(const BezierPoint& p0, const BezierPoint& p1, const BezierPoint& p2, int t) {
    const int u = 4096 - t;
    const int w0 = mulRound(u, u);
    const int w1 = mulRound(2 * t, u);
    const int w2 = mulRound(t, t);
    BezierPoint r;
    r.x = add32(add32(mulRound(p0.x, w0), mulRound(p1.x, w1)), mulRound(p2.x, w2));
    r.y = add32(add32(mulRound(p0.y, w0), mulRound(p1.y, w1)), mulRound(p2.y, w2));
    return r;
}

// The weights are u^3, 3tu^2, 3t^2u and t^3, each rounded twice. At t = 0 the first is 4096 and
// the rest are 0, so the result is p0.
BezierPoint bezier(const BezierPoint& p0, const BezierPoint& p1, const BezierPoint& p2,
                   const BezierPoint& p3, int t) {
    const int u = 4096 - t;
    const int w0 = mulRound(mulRound(u, u), u);
    const int w1 = mulRound(mulRound(u, 3 * t), u);
    const int w2 = mulRound(mulRound(3 * t, t), u);
    const int w3 = mulRound(mulRound(t, t), t);
    BezierPoint r;
    r.x = add32(add32(mulRound(p0.x, w0), mulRound(p1.x, w1)), add32(mulRound(p2.x, w2), mulRound(p3.x, w3)));
    r.y = add32(add32(mulRound(p0.y, w0), mulRound(p1.y, w1)), add32(mulRound(p2.y, w2), mulRound(p3.y, w3)));
    return r;
}

// Because every product truncates, the order of multiplication decides the low bits; for example,
// the c1 term multiplies t last.
X<int, 12u> bezierWeight(X<int, 12u> c0, X<int, 12u> c1, X<int, 12u> c2, X<int, 12u> c3, X<int, 12u> t) {
    const int u = 4096 - t.raw;
    const int three = 3 * 4096;
    int r = 0;
    // A zero control value adds nothing; its term is skipped.
    if (c0.raw != 0) {
        r = mulTrunc(c0.raw, mulTrunc(mulTrunc(u, u), u));
    }
    if (c1.raw != 0) {
        r = add32(r, mulTrunc(c1.raw, mulTrunc(t.raw, mulTrunc(mulTrunc(three, u), u))));
    }
    if (c2.raw != 0) {
        r = add32(r, mulTrunc(c2.raw, mulTrunc(mulTrunc(mulTrunc(three, u), t.raw), t.raw)));
    }
    if (c3.raw != 0) {
        r = add32(r, mulTrunc(c3.raw, mulTrunc(mulTrunc(t.raw, t.raw), t.raw)));
    }
    return X<int, 12u>::fromRaw(r);
}

X<int, 12u> bezierPercentageDecrease(X<int, 12u> a, X<int, 12u> b, X<int, 12u> t) {
    // t is clamped to 0..4096 before weighting.
    const int tt = t.raw < 0 ? 0 : (t.raw > 4096 ? 4096 : t.raw);
    // The first control value 1.0 leaves its term exact.
    return bezierWeight(X<int, 12u>::fromRaw(4096), a, b, X<int, 12u>(), X<int, 12u>::fromRaw(tt));
}

X<int, 12u> bezierPercentageIncrease(X<int, 12u> a, X<int, 12u> b, X<int, 12u> t) {
    // Returns the complement 1.0 minus the decreasing curve, so the two always sum to 4096.
    return X<int, 12u>::fromRaw(4096) - bezierPercentageDecrease(a, b, t);
}

// When n is zero, the unreduced std::rand value is returned; otherwise the result lies in 0..n-1.
int rand(unsigned n) {
    const int value = std::rand();
    if (n == 0) {
        return value;
    }
    return static_cast<int>(static_cast<unsigned>(value) % n);
}

}  // namespace Math
}  // namespace dslib
