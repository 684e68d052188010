// Bezier weights, easing curves and paths.
#include <gtest/gtest.h>

#include "dslib/core/math/Bezier.h"
#include "dslib/core/math/Math.h"

namespace {

using dslib::BezierPoint;

const BezierPoint P0 = {1000, -2000};
const BezierPoint P1 = {12288, 777};
const BezierPoint P2 = {-8192, 20480};
const BezierPoint P3 = {12345, -54321};

TEST(Bezier, QuadraticAndCubicExamples) {
    // The parameter has 12 fraction bits, so 1000 is about 0.244 and 4096 is the end; these exact
    // values fix the library's rounding bit for bit.
    const BezierPoint q = dslib::Math::bezier(P0, P1, P2, 1000);
    EXPECT_EQ(q.x, 4619);
    EXPECT_EQ(q.y, 364);
    const BezierPoint c = dslib::Math::bezier(P0, P1, P2, P3, 1000);
    EXPECT_EQ(c.x, 4649);
    EXPECT_EQ(c.y, 1430);
}

// At t = 0 and t = 4096, both the quadratic and the cubic return exactly their first and last
// control points.
TEST(Bezier, CubicEndsExactlyOnItsEndPoints) {
    const BezierPoint start = dslib::Math::bezier(P0, P1, P2, P3, 0);
    EXPECT_EQ(start.x, P0.x);
    EXPECT_EQ(start.y, P0.y);
    const BezierPoint end = dslib::Math::bezier(P0, P1, P2, P3, 4096);
    EXPECT_EQ(end.x, P3.x);
    EXPECT_EQ(end.y, P3.y);
    const BezierPoint quadEnd = dslib::Math::bezier(P0, P1, P2, 4096);
    EXPECT_EQ(quadEnd.x, P2.x);
    EXPECT_EQ(quadEnd.y, P2.y);
}

struct EaseCase {
    int a, b, t;
    int decrease;
};

TEST(Bezier, PercentageEasing) {
    // A t outside 0 to 4096 is clamped: -5 gives the full 4096 and 9000 gives 0. Increase mirrors
    // decrease as 4096 minus it.
    const EaseCase cases[] = {
        {0, 0, 1000, 1768},
        {2000, 3000, 1000, 3009},
        {100, 200, -5, 4096},
        {100, 200, 9000, 0},
        {0, 0, 0, 4096},
        {0, 0, 4096, 0},
    };
    using F = X<int, 12u>;
    for (const EaseCase& c : cases) {
        const F a = F::fromRaw(c.a);
        const F b = F::fromRaw(c.b);
        const F t = F::fromRaw(c.t);
        EXPECT_EQ(dslib::Math::bezierPercentageDecrease(a, b, t).raw, c.decrease) << c.a << "," << c.b << "," << c.t;
        EXPECT_EQ(dslib::Math::bezierPercentageIncrease(a, b, t).raw, 4096 - c.decrease);
    }
    // 1087 is 4096 - 3009, the second case's decrease.
    EXPECT_EQ(dslib::Math::bezierPercentageIncrease(F::fromRaw(2000), F::fromRaw(3000), F::fromRaw(1000)).raw, 1087);
}

TEST(BezierPath, FewerThanFourPointsIsEmpty) {
    const BezierPoint points[] = {P0, P1, P2};
    // Zero to three points, the zero case passed as a null pointer, give no sections and a path
    // that evaluates to the origin.
    for (unsigned count = 0; count < 4; ++count) {
        const dslib::Bezier4Path path(count == 0 ? nullptr : points, count == 3 ? 3 : count);
        EXPECT_EQ(path.getNumSections(), 0);
        EXPECT_EQ(path(2048), dslib::basic_Vector<int>(0, 0, 0));
    }
}

TEST(BezierPath, TheParameterSpansAllSections) {
    const BezierPoint points[] = {P0, P1, P2, P3, {0, 0}, {4096, 4096}, {8192, 0}};
    // Seven points make two cubic sections that share P3, points 0 to 3 and 3 to 6; the parameter
    // splits evenly at 2048 per section, so 1024 is local 2048 of the first section.
    const dslib::Bezier4Path path(points, 7);
    EXPECT_EQ(path.getNumSections(), 2);
    EXPECT_EQ(path(0), dslib::basic_Vector<int>(P0.x, P0.y, 0));
    // Half way is the end of the first section (and the start of the second).
    EXPECT_EQ(path(2048), dslib::basic_Vector<int>(P3.x, P3.y, 0));
    EXPECT_EQ(path(4096), dslib::basic_Vector<int>(8192, 0, 0));
    // A quarter is the middle of the first section.
    const BezierPoint mid = dslib::Math::bezier(P0, P1, P2, P3, 2048);
    EXPECT_EQ(path(1024), dslib::basic_Vector<int>(mid.x, mid.y, 0));
    // Outside 0 to 1.0 the path stays at its ends.
    EXPECT_EQ(path(-100), path(0));
    EXPECT_EQ(path(5000), path(4096));

    const dslib::Bezier4Path single(points, 4);
    EXPECT_EQ(single.getNumSections(), 1);
    const BezierPoint c = dslib::Math::bezier(P0, P1, P2, P3, 1000);
    // With four points the single section takes the parameter unchanged.
    EXPECT_EQ(single(1000), dslib::basic_Vector<int>(c.x, c.y, 0));
}

TEST(BezierPath, CacheKeepsTheFirstAnswerUntilCleared) {
    BezierPoint points[] = {P0, P1, P2, P3};
    // The path reads the caller's array, as the recompute after clearCache shows, yet a parameter
    // already asked keeps its first answer until the cache is cleared.
    dslib::CachedBezier4Path path(points, 4);
    const dslib::basic_sVector<int> first = path(3000);
    // The cache answers even after the points change under it ...
    points[3] = {0, 0};
    EXPECT_EQ(path(3000), first);
    // ... and recomputes once cleared.
    path.clearCache();
    const BezierPoint now = dslib::Math::bezier(P0, P1, P2, points[3], 3000);
    EXPECT_EQ(path(3000), dslib::basic_Vector<int>(now.x, now.y, 0));

    const dslib::CachedBezier4Path empty(points, 2);
    // Two points leave the cached path empty as well.
    EXPECT_EQ(empty(1), dslib::basic_Vector<int>(0, 0, 0));
}

}  // namespace
