// Ground-plane crossings of segments and of lines with circles.
#include "NavTestSupport.h"

namespace {

using dslib::NavMesh;
using dslib::NO_INTERSECTION;
using namespace nav_test;

// The expected values show the turn: at(1, 5, 2) becomes at(-2, 0, 1), so the new x is minus the
// old z, the new z is the old x, and the height is dropped to 0.
TEST(NavGeometryTest, PerpendicularTurnsARightAngleOnTheGround)
{
    const Vec p = NavMesh::perpXZ(at(1, 5, 2));
    EXPECT_EQ(p, at(-2, 0, 1));
    EXPECT_EQ(NO_INTERSECTION, at(1, 1, 1));
}

// Segment a-b is tested against segment c-d; point is checked only when crosses is true.
struct SegmentCase {
    const char* what;
    Vec a, b, c, d;
    bool crosses;
    Vec point;
};

TEST(NavGeometryTest, SegmentCrossings)
{
    const Vec none;
    // The cases pin down the ends: touching at a or c gives no crossing, while meeting at b or d
    // does. Overlapping collinear segments, a zero-length segment and segments given in reverse
    // are covered too.
    const SegmentCase cases[] = {
        {"crossing", ground(0, 0), ground(2, 0), ground(1, -1), ground(1, 1), true, ground(1, 0)},
        {"heights are ignored", at(0, 3, 0), at(2, 3, 0), at(1, 3, -1), at(1, 3, 1), true, ground(1, 0)},
        {"touching at a", ground(1, 0), ground(2, 0), ground(1, -1), ground(1, 1), false, none},
        {"touching at c", ground(0, 0), ground(2, 0), ground(1, 0), ground(1, 1), false, none},
        {"meeting at b", ground(0, 0), ground(1, 0), ground(1, -1), ground(1, 1), true, ground(1, 0)},
        {"meeting at d", ground(0, 0), ground(2, 0), ground(1, -1), ground(1, 0), true, ground(1, 0)},
        {"parallel", ground(0, 0), ground(2, 0), ground(0, 1), ground(2, 1), false, none},
        {"collinear and overlapping", ground(0, 0), ground(2, 0), ground(1, 0), ground(3, 0), false, none},
        {"short of the other", ground(0, 0), ground(0.5, 0), ground(1, -1), ground(1, 1), false, none},
        {"beyond the other's end", ground(0, 0), ground(2, 0), ground(1, 0.5), ground(1, 3), false, none},
        {"a segment of zero length", ground(1, 0), ground(1, 0), ground(1, -1), ground(1, 1), false, none},
        {"reversed direction", ground(2, 0), ground(0, 0), ground(1, 1), ground(1, -1), true, ground(1, 0)},
    };
    for (const SegmentCase& c : cases) {
        const Vec result = NavMesh::intersectSegments(c.a, c.b, c.c, c.d);
        if (c.crosses) {
            EXPECT_EQ(result, c.point) << c.what << ": " << show(result);
        } else {
            // Each missing crossing must come back as exactly the NO_INTERSECTION value, not as
            // some other out-of-range point.
            EXPECT_EQ(result, NO_INTERSECTION) << c.what << ": " << show(result);
        }
    }
    // Diagonals cross within the rounding of their unit vectors.
    EXPECT_TRUE(near(NavMesh::intersectSegments(ground(0, 0), ground(4, 4), ground(0, 4), ground(4, 0)), ground(2, 2), 8));
}

// count is checked on its own, apart from points. The cases show it counts crossings of the whole
// line even when points keeps only those inside the segment.
struct CircleCase {
    const char* what;
    Vec a, b, centre;
    double radius;
    bool wholeLine;
    int count;
    std::vector<Vec> points;
};

TEST(NavGeometryTest, LineAndCircleCrossings)
{
    // Only the scratch vector and the static-free circle query are used here, so a mesh built from
    // two null pointers is enough.
    NavMesh mesh(nullptr, nullptr);
    const CircleCase cases[] = {
        {"through the middle", ground(0, 0), ground(10, 0), ground(5, 0), 1, false, 2, {ground(4, 0), ground(6, 0)}},
        {"tangent", ground(0, 0), ground(10, 0), ground(3, 4), 4, false, 1, {ground(3, 0)}},
        {"past the segment's end", ground(0, 0), ground(3, 0), ground(5, 0), 1, false, 2, {}},
        {"past the end, whole line", ground(0, 0), ground(3, 0), ground(5, 0), 1, true, 2, {ground(4, 0), ground(6, 0)}},
        {"one point on the segment", ground(0, 0), ground(5, 0), ground(5, 0), 1, false, 2, {ground(4, 0)}},
        {"behind the start", ground(5, 0), ground(10, 0), ground(0, 0), 1, false, 2, {}},
        {"missing", ground(0, 0), ground(10, 0), ground(5, 3), 1, true, 0, {}},
        {"points keep a's height", at(0, 2, 0), at(10, 7, 0), ground(5, 0), 1, false, 2, {at(4, 2, 0), at(6, 2, 0)}},
        {"along z", ground(0, 0), ground(0, 10), ground(0, 5), 2, false, 2, {ground(0, 3), ground(0, 7)}},
        {"a segment of zero length", ground(5, 0), ground(5, 0), ground(5, 0), 1, true, 0, {}},
    };
    for (const CircleCase& c : cases) {
        // The count starts at 99 so that a result of 0 proves the call wrote it.
        uint8_t count = 99;
        const std::vector<Vec>& result = mesh.intersectSegmentCircle(count, c.a, c.b, c.centre, Fx::fromRaw(fx(c.radius)), c.wholeLine);
        // The result is the mesh's own intersections member, reused on every call, so each case is
        // checked before the next call overwrites it.
        EXPECT_EQ(&result, &mesh.intersections) << c.what;
        // For example, the segment from (0, 0) to (5, 0) against a unit circle at (5, 0) crosses
        // the line at x = 4 and x = 6. The count is 2, but only (4, 0) is kept as a point.
        EXPECT_EQ(count, c.count) << c.what;
        ASSERT_EQ(result.size(), c.points.size()) << c.what;
        for (size_t i = 0; i < result.size(); ++i) EXPECT_TRUE(near(result[i], c.points[i], 1)) << c.what << " point " << i;
    }
}

}  // namespace
