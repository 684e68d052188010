// The engine's small maths functions: CRC-32 table, Bezier weights and easing, random numbers.
#pragma once

#include "dslib/core/math/Bezier.h"
#include "dslib/core/math/FixedPoint.h"

#include <cstdint>

namespace dslib {
namespace Math {

// The engine's CRC-32 table, filled at start-up (initCRC32Table) before any use.
extern uint32_t g_crc32Table[256];
void initCRC32Table();

// Quadratic and cubic Bezier at t (0 = p0, 4096 = the last point; t is not clamped), with rounded
// products.
BezierPoint bezier(const BezierPoint& p0, const BezierPoint& p1, const BezierPoint& p2, int t);
BezierPoint bezier(const BezierPoint& p0, const BezierPoint& p1, const BezierPoint& p2,
                   const BezierPoint& p3, int t);

// The cubic Bezier of four 20.12 control values at t (Bernstein form, u = 1.0 - t), every product
// truncated ((a * b) >> 12 in 64 bits) as soon as it is formed; t is not clamped.
X<int, 12u> bezierWeight(X<int, 12u> c0, X<int, 12u> c1, X<int, 12u> c2, X<int, 12u> c3, X<int, 12u> t);

// A cubic ease from 1.0 down to 0 with the inner control values a and b (t clamped to 0..1.0),
// evaluated with truncating products; and its mirror 1.0 - decrease.
X<int, 12u> bezierPercentageDecrease(X<int, 12u> a, X<int, 12u> b, X<int, 12u> t);
X<int, 12u> bezierPercentageIncrease(X<int, 12u> a, X<int, 12u> b, X<int, 12u> t);

// The C library's rand(), modulo n unless n is 0. Seeded once at start-up.
int rand(unsigned n);

}  // namespace Math
}  // namespace dslib
