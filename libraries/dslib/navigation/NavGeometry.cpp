// Segment and circle crossings on the ground plane, shared by the path, jump and collision code.
#include "dslib/navigation/NavMesh.h"

#include "NavFixed.h"

namespace dslib {

using namespace nav;

// intersectSegments returns this point when the segments do not cross.
const basic_uVector<int> NO_INTERSECTION(kOne, kOne, kOne);

// Turns v a quarter turn in the ground plane: (x, z) becomes (−z, x), and y is dropped. For
// example, (1, 0, 0) becomes (0, 0, 1).
basic_uVector<int> NavMesh::perpXZ(const basic_uVector<int>& v)
{
    return basic_uVector<int>(wrap32(-int64_t(v.z)), 0, v.x);
}

basic_uVector<int> NavMesh::intersectSegments(basic_uVector<int> a, basic_uVector<int> b, basic_uVector<int> c,
                                              basic_uVector<int> d)
{
    // Heights are zeroed, so the crossing is found on the ground plane and the returned point has
    // y 0.
    a.y = b.y = c.y = d.y = 0;
    const basic_uVector<int> u = unit(b - a);
    const basic_uVector<int> v = unit(d - c);
    const basic_uVector<int> w = c - a;
    const int32_t denom = dot(u, perpXZ(v));
    // Parallel, or a segment of zero length.
    if (denom == 0) {
        return NO_INTERSECTION;
    }
    // This is the 20.12 reciprocal of denom, so mulTrunc by it divides. Perpendicular unit
    // directions give a denom of 4096, which gives an inverse of 4096 (1.0).
    const int32_t inverse = wrap32((int64_t(1) << 24) / denom);
    // Distances from a along u and from c along v.
    const int32_t t = mulTrunc(dot(w, perpXZ(v)), inverse);
    const int32_t s = mulTrunc(dot(w, perpXZ(u)), inverse);
    // Crossings at either segment's start are rejected, while crossings at either end are kept.
    if (t <= (b - a).getLen() && s <= (d - c).getLen() && t > 0 && s > 0) {
        return a + u * X<int, 12u>::fromRaw(t);
    }
    return NO_INTERSECTION;
}

// Returns the member vector, which each call overwrites. count is the number of crossings of the
// whole line, so it can exceed the points returned.
std::vector<basic_uVector<int>>& NavMesh::intersectSegmentCircle(uint8_t& count, const basic_uVector<int>& a,
                                                                 const basic_uVector<int>& b,
                                                                 const basic_uVector<int>& centre,
                                                                 X<int, 12u> radius, bool wholeLine)
{
    intersections.clear();
    count = 0;
    const basic_uVector<int> d = ground(b - a);
    const int32_t length = d.getLen();
    // A segment of zero length has no direction and therefore no line: no crossing.
    if (length == 0) {
        return intersections;
    }
    const basic_uVector<int> f = ground(a - centre);
    const int32_t distance = f.getLen();
    const basic_uVector<int> dir = unit(d);
    // p is the dot product of f and dir. Solving |f + t·dir| = r gives t = −p ± √(p² − (|f|² −
    // r²)). For example, with f = (−2, 0, 0), dir = (1, 0, 0) and r = 1, this gives p = −2 and
    // disc = 3, so t ≈ 0.27 and t ≈ 3.73.
    const int32_t p = wrap32((int64_t(f.x) * dir.x + int64_t(f.z) * dir.z + 2048) >> 12);
    const int32_t m = wrap32(-int64_t(p));
    const int32_t disc = wrap32(int64_t(mulTrunc(p, p)) -
                                (int64_t(mulTrunc(distance, distance)) - mulTrunc(radius.raw, radius.raw)));
    if (disc < 0) {
        return intersections;
    }
    int32_t roots[2] = {m, m};
    if (disc == 0) {
        count = 1;
    } else {
        count = 2;
        const int32_t h = sqrtFx(disc);
        roots[0] = wrap32(int64_t(m) - h);
        roots[1] = wrap32(int64_t(m) + h);
    }
    for (uint8_t i = 0; i < count; ++i) {
        const int32_t t = roots[i];
        // Because dir is a unit vector, t is a distance from a. Each point keeps a's height.
        if (wholeLine || (t >= 0 && t <= length)) {
            intersections.push_back(basic_uVector<int>(wrap32(int64_t(a.x) + mulRound(dir.x, t)), a.y,
                                                       wrap32(int64_t(a.z) + mulRound(dir.z, t))));
        }
    }
    return intersections;
}

}  // namespace dslib
