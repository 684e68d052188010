/*
 * Defines the spatial domains: points, segments, boxes, discs, half-spaces and unions in 20.12
 * fixed point. Each can test whether a point is inside, return the nearest point on itself,
 * generate a random point, report a size used for weighting, and draw a debug shape. Box and disc
 * variants share private helpers (BoxShape, buildDisc and the disc templates). The plain variants
 * store their geometry, while the Bound variants read their referenced box, centre or object on
 * every call and so follow it as it moves. Union combines its members and weights random picks by
 * member size.
 */
#include "dslib/particle/ParticleDomains.h"

#include <cstdlib>

#include "ParticleMath.h"
#include "dslib/gfx/Primitives.h"
#include "dslib/scene/Object.h"

namespace dslib {
namespace particle {

using namespace fx;

namespace {

constexpr unsigned short kDebugColour = 0x03E0;
constexpr uint32_t kDebugAlpha = 31;
constexpr int kNextDepth = -4096;
// contains() of segments and discs allows this many raw units of error.
constexpr int64_t kTolerance = 4;

// The 12 fraction bits are dropped, so 6144 (1.5) becomes 1.
int whole(int v) { return v >> 12; }

int64_t absDiff(int64_t a, int64_t b) { return std::llabs(a - b); }

void drawDot(const basic_Vector<int>& p) {
    drawPoint(whole(p.x), whole(p.y), kNextDepth, kDebugColour, kDebugAlpha, 1);
}

void drawSegment(const basic_Vector<int>& from, const basic_Vector<int>& to) {
    drawLine(whole(from.x), whole(from.y), whole(to.x), whole(to.y), kNextDepth, kDebugColour, kDebugAlpha, 16);
}

// ---- boxes: a centre and half extents, shared by AABox, BoundAABox and BoundObject ----

struct BoxShape {
    basic_uVector<int> center;
    basic_uVector<int> half;

    // The centre and half extent are computed in 64 bits and rounded down. For example, bounds 0
    // and 8192 give centre 4096 and half 4096, and bounds 0 and 3 give centre 1 and half 1.
    static BoxShape of(const BoxBounds<int>& box) {
        auto mid = [](int lo, int hi) { return wrap((int64_t(lo) + hi) >> 1); };
        auto halfOf = [](int lo, int hi) { return wrap((int64_t(hi) - lo) >> 1); };
        return BoxShape{
            basic_uVector<int>(mid(box.minX, box.maxX), mid(box.minY, box.maxY), mid(box.minZ, box.maxZ)),
            basic_uVector<int>(halfOf(box.minX, box.maxX), halfOf(box.minY, box.maxY), halfOf(box.minZ, box.maxZ))};
    }

    // The faces count as inside.
    bool contains(const basic_uVector<int>& p) const {
        return std::llabs(int64_t(p.x) - center.x) <= half.x && std::llabs(int64_t(p.y) - center.y) <= half.y &&
               std::llabs(int64_t(p.z) - center.z) <= half.z;
    }

    basic_uVector<int> nearest(const basic_uVector<int>& p) const {
        // The offset from the centre is clamped to [-h, h] on each axis, which gives the nearest
        // point on or inside the box.
        auto clampAxis = [](int c, int h, int v) {
            int64_t d = int64_t(v) - c;
            if (d > h)
                d = h;
            if (d < -int64_t(h))
                d = -int64_t(h);
            return wrap(c + d);
        };
        return basic_uVector<int>(clampAxis(center.x, half.x, p.x), clampAxis(center.y, half.y, p.y),
                                  clampAxis(center.z, half.z, p.z));
    }

    // Three fractions, drawn for x, y and z in that order even on a flat axis.
    basic_uVector<int> generate() const {
        const int rx = randomFraction();
        const int ry = randomFraction();
        const int rz = randomFraction();
        // The fraction r maps each axis from c - h toward c + h.
        auto axis = [](int c, int h, int r) { return wrap(int64_t(c) - h + mul(r, wrap(int64_t(h) * 2))); };
        return basic_uVector<int>(axis(center.x, half.x, rx), axis(center.y, half.y, ry), axis(center.z, half.z, rz));
    }

    // The product of the non-zero half extents, z first.
    int size() const {
        // A box with no extent at all has size 0, which Union counts as one unit of weight.
        if (half.x == 0 && half.y == 0 && half.z == 0) {
            return 0;
        }
        int product = kOne;
        // Flat axes are skipped, so a flat box reports its area. For example, half extents of 2.0,
        // 3.0 and 0 give 6.0.
        for (int h : {half.z, half.y, half.x}) {
            if (h != 0) {
                product = mul(product, h);
            }
        }
        return product;
    }

    // nonZeroAxes counts the axes with a non-zero half extent.
    int nonZeroAxes() const { return (half.x != 0) + (half.y != 0) + (half.z != 0); }

    void draw() const {
        // The quad covers x and y only, with the centre's z used as depth.
        drawSolidQuad(whole(wrap(int64_t(center.x) - half.x)), whole(wrap(int64_t(center.y) - half.y)),
                      whole(wrap(int64_t(half.x) * 2)), whole(wrap(int64_t(half.y) * 2)), center.z, kDebugColour, 0, 0);
    }
};

// Axes are counted from the raw bounds. A span of one raw unit counts here, even though its half
// extent rounds to 0 in BoxShape.
int differingAxes(const BoxBounds<int>& box) {
    return (box.minX != box.maxX) + (box.minY != box.maxY) + (box.minZ != box.maxZ);
}

// The object's absolute box is read fresh on every call.
BoxBounds<int> absoluteBox(const Object& object) { return object.getAbsBoundingBox(); }

// ---- discs: shared by Disc and BoundDisc, which differ only in where the centre lives ----

template <class D>
void buildDisc(D& disc, const basic_uVector<int>& normalArg, int outer, int inner) {
    // This builds an orthonormal frame. The unit normal comes first, then axisU: a unit axis with
    // its normal component removed, then normalised. axisV, the cross product of the normal and
    // axisU, completes the frame. The squared radii are cached for generate and size.
    disc.normal = normalise(normalArg);
    disc.outerRadius = outer;
    disc.outerRadiusSq = square(outer);
    disc.innerRadius = inner;
    disc.innerRadiusSq = square(inner);
    // 4091 of 4096 keeps the reference axis away from a normal that lies along x.
    const bool alongX = std::llabs(disc.normal.x) > 4091;
    const basic_uVector<int> e = alongX ? basic_uVector<int>(0, kOne, 0) : basic_uVector<int>(kOne, 0, 0);
    // Because e is a unit axis, its dot product with the normal is just the normal's x (or y).
    const int t = alongX ? disc.normal.y : disc.normal.x;
    disc.axisU = normalise(e - mulVec(disc.normal, t));
    disc.axisV = cross(disc.normal, disc.axisU);
}

template <class D>
bool discContains(const D& disc, const basic_uVector<int>& center, const basic_uVector<int>& p) {
    const basic_uVector<int> d = p - center;
    // The point must lie within kTolerance of the disc's plane.
    if (std::llabs(dot(d, disc.normal)) > kTolerance) {
        return false;
    }
    const int dist = mag(d);
    // Both radii count as inside the ring.
    return disc.innerRadius <= dist && dist <= disc.outerRadius;
}

// The nearest point of the shell between the two radii; the plane is not consulted. A point at the
// centre itself has no direction to scale along and gives the centre.
template <class D>
basic_uVector<int> discNearest(const D& disc, const basic_uVector<int>& center, const basic_uVector<int>& p) {
    const basic_uVector<int> d = p - center;
    const int dist = mag(d);
    // A point beyond the outer radius is scaled back along its direction onto that radius. A point
    // inside the hole is pushed out onto the inner radius.
    if (dist > disc.outerRadius) {
        return center + mulVec(d, div(disc.outerRadius, dist));
    }
    if (dist < disc.innerRadius) {
        return center + mulVec(d, div(disc.innerRadius, dist));
    }
    return p;
}

template <class D>
basic_uVector<int> discGenerate(const D& disc, const basic_uVector<int>& center) {
    // Twelve bits of a random value pick an angle entry in SinCosTable16.
    const uint32_t a = (randomBelow(0) >> 4) & 0xFFFu;
    const int sine = SinCosTable16[a][0];
    const int cosine = SinCosTable16[a][1];
    // Drawing the squared distance uniformly spreads the points evenly over the ring's area.
    const uint32_t spread = static_cast<uint32_t>(disc.outerRadiusSq) - static_cast<uint32_t>(disc.innerRadiusSq) + 1u;
    // The squared radius is drawn from innerRadiusSq up to outerRadiusSq, both ends included.
    const uint32_t q = static_cast<uint32_t>(disc.innerRadiusSq) + randomBelow(spread);
    // q is 0 only when the inner radius is 0 and the draw gives 0. The centre is returned,
    // skipping the square root.
    if (q == 0) {
        return center;
    }
    // Four times sqrt(q) in 20.12: the generated ring is four times the one contains() tests.
    const int r = wrap(static_cast<int64_t>(isqrt(uint64_t(q) << 16)));
    const int c = mul(r, cosine);
    const int s = mul(r, sine);
    // The point is the centre plus the cosine part along axisU and the sine part along axisV, so
    // it always lies in the disc's plane.
    return center + mulVec(disc.axisU, c) + mulVec(disc.axisV, s);
}

// P(x) = (x * pi + 2^31) >> 32 with pi in 32.32.
int ringArea(int outerSq, int innerSq) {
    constexpr uint64_t kPi = (uint64_t(3) << 32) + 608135817u;
    auto area = [](int x) {
        // Adding 2^31 before the shift rounds to the nearest value instead of down.
        return wrap(static_cast<int64_t>(uint64_t(int64_t(x)) * kPi + (uint64_t(1) << 31)) >> 32);
    };
    // The ring's area is the outer area minus the area of the hole.
    return sub(area(outerSq), area(innerSq));
}

template <class D>
int discDimensions(const D& disc) {
    // Equal radii make a circle, a one-dimensional curve; otherwise the disc is a two-dimensional
    // area.
    return disc.outerRadiusSq == disc.innerRadiusSq ? 1 : 2;
}

}  // namespace

// ---- Point, BoundPoint ----

Ref<Domain> Point::One() { return Ref<Domain>(new Point(kOne, 0, 0)); }
// One and True build the same point, and Zero and False build the origin. Each call allocates a
// fresh domain.
Ref<Domain> Point::True() { return Ref<Domain>(new Point(kOne, 0, 0)); }
Ref<Domain> Point::Zero() { return Ref<Domain>(new Point(0, 0, 0)); }
Ref<Domain> Point::False() { return Ref<Domain>(new Point(0, 0, 0)); }

// Containment is exact equality with no tolerance.
bool Point::contains(const basic_uVector<int>& p) const { return p == point; }
basic_uVector<int> Point::pointNearest(const basic_uVector<int>&) const { return point; }
basic_uVector<int> Point::generate() const { return point; }
void Point::draw() const { drawDot(point); }

// The bound point is read when the call is made, so the domain follows it.
bool BoundPoint::contains(const basic_uVector<int>& p) const { return p == boundPoint; }
basic_uVector<int> BoundPoint::pointNearest(const basic_uVector<int>&) const { return boundPoint; }
basic_uVector<int> BoundPoint::generate() const { return boundPoint; }
void BoundPoint::draw() const { drawDot(boundPoint); }

// ---- LineSegment ----

LineSegment::LineSegment(int x0, int x1) { build(basic_uVector<int>(x0, 0, 0), basic_uVector<int>(x1, 0, 0)); }

// The two-dimensional forms put both ends at z 0.
LineSegment::LineSegment(int x0, int y0, int x1, int y1) { setPosition(x0, y0, x1, y1); }

LineSegment::LineSegment(int x0, int y0, int z0, int x1, int y1, int z1) { setPosition(x0, y0, z0, x1, y1, z1); }

LineSegment::LineSegment(const basic_uVector<int>& from, const basic_uVector<int>& to) { build(from, to); }

void LineSegment::setPosition(int x0, int y0, int x1, int y1) {
    build(basic_uVector<int>(x0, y0, 0), basic_uVector<int>(x1, y1, 0));
}

// Only x and y of the two vectors are used.
void LineSegment::setPosition(basic_sVector<int> from, basic_sVector<int> to) {
    setPosition(from.x, from.y, to.x, to.y);
}

void LineSegment::setPosition(int x0, int y0, int z0, int x1, int y1, int z1) {
    build(basic_uVector<int>(x0, y0, z0), basic_uVector<int>(x1, y1, z1));
}

// The segment is stored as a start, a unit direction and a length, so the far end is start plus
// direction times length.
void LineSegment::build(const basic_uVector<int>& from, const basic_uVector<int>& to) {
    start = from;
    const basic_uVector<int> d = to - from;
    length = mag(d);
    direction = normalise(d);
}

// t is the distance along the direction and dist is the straight distance. They agree only on the
// ray from start, and t <= length bounds the far end. For example, a point one unit behind start
// gives t -4096 and dist 4096, so it fails.
bool LineSegment::contains(const basic_uVector<int>& p) const {
    const basic_uVector<int> d = p - start;
    const int dist = mag(d);
    const int t = dot(d, direction);
    return absDiff(t, dist) <= kTolerance && t <= length;
}

basic_uVector<int> LineSegment::pointNearest(const basic_uVector<int>& p) const {
    // The projection is clamped to [0, length], so points beyond either end map to that end.
    int t = dot(p - start, direction);
    if (t < 0) {
        return start;
    }
    if (t > length) {
        t = length;
    }
    return start + mulVec(direction, t);
}

// t runs from 0 to length - 1 raw units: the far end itself is never produced.
basic_uVector<int> LineSegment::generate() const {
    const int t = static_cast<int>(randomBelow(static_cast<uint32_t>(length)));
    return start + mulVec(direction, t);
}

// The line is drawn from start to the far end.
void LineSegment::draw() const { drawSegment(start, start + mulVec(direction, length)); }

// ---- AABox, BoundAABox, BoundObject ----

AABox::AABox(const basic_uBox<int>& box) {
    // AABox converts its box once, here. BoundAABox and BoundObject convert again on every call.
    const BoxShape shape = BoxShape::of(box);
    center = shape.center;
    halfExtents = shape.half;
}

bool AABox::contains(const basic_uVector<int>& p) const { return BoxShape{center, halfExtents}.contains(p); }
basic_uVector<int> AABox::pointNearest(const basic_uVector<int>& p) const {
    return BoxShape{center, halfExtents}.nearest(p);
}
basic_uVector<int> AABox::generate() const { return BoxShape{center, halfExtents}.generate(); }
void AABox::draw() const { BoxShape{center, halfExtents}.draw(); }
int AABox::size() const { return BoxShape{center, halfExtents}.size(); }
// The count comes from the stored half extents, while the Bound variants count differing raw
// bounds.
int AABox::dimensions() const { return BoxShape{center, halfExtents}.nonZeroAxes(); }

bool BoundAABox::contains(const basic_uVector<int>& p) const { return BoxShape::of(boundBox).contains(p); }
basic_uVector<int> BoundAABox::pointNearest(const basic_uVector<int>& p) const {
    return BoxShape::of(boundBox).nearest(p);
}
basic_uVector<int> BoundAABox::generate() const { return BoxShape::of(boundBox).generate(); }
void BoundAABox::draw() const { BoxShape::of(boundBox).draw(); }
int BoundAABox::size() const { return BoxShape::of(boundBox).size(); }
// The count is taken from the raw bounds, so a one-unit span still counts as an axis.
int BoundAABox::dimensions() const { return differingAxes(boundBox); }

bool BoundObject::contains(const basic_uVector<int>& p) const { return BoxShape::of(absoluteBox(object)).contains(p); }
basic_uVector<int> BoundObject::pointNearest(const basic_uVector<int>& p) const {
    return BoxShape::of(absoluteBox(object)).nearest(p);
}
basic_uVector<int> BoundObject::generate() const { return BoxShape::of(absoluteBox(object)).generate(); }
void BoundObject::draw() const { BoxShape::of(absoluteBox(object)).draw(); }
int BoundObject::size() const { return BoxShape::of(absoluteBox(object)).size(); }
int BoundObject::dimensions() const { return differingAxes(absoluteBox(object)); }

// ---- Disc, BoundDisc ----

Disc::Disc(const basic_uVector<int>& c, const basic_uVector<int>& n, int outer, int inner) : center(c) {
    buildDisc(*this, n, outer, inner);
}

// The squared radius is updated with the radius so that generate and size stay in step. The frame
// axes do not change.
void Disc::resizeOuterRadius(int radius) {
    outerRadius = radius;
    outerRadiusSq = square(radius);
}

void Disc::resizeInnerRadius(int radius) {
    innerRadius = radius;
    innerRadiusSq = square(radius);
}

bool Disc::contains(const basic_uVector<int>& p) const { return discContains(*this, center, p); }
basic_uVector<int> Disc::pointNearest(const basic_uVector<int>& p) const { return discNearest(*this, center, p); }
basic_uVector<int> Disc::generate() const { return discGenerate(*this, center); }
// Only the centre is drawn as a debug dot, not the ring.
void Disc::draw() const { drawDot(center); }
int Disc::size() const { return ringArea(outerRadiusSq, innerRadiusSq); }
int Disc::dimensions() const { return discDimensions(*this); }

// The centre is taken by non-const reference and kept as boundCenter, so later changes to it move
// the disc.
BoundDisc::BoundDisc(basic_uVector<int>& c, const basic_uVector<int>& n, int outer, int inner) : boundCenter(c) {
    buildDisc(*this, n, outer, inner);
}

bool BoundDisc::contains(const basic_uVector<int>& p) const { return discContains(*this, boundCenter, p); }
basic_uVector<int> BoundDisc::pointNearest(const basic_uVector<int>& p) const {
    return discNearest(*this, boundCenter, p);
}
basic_uVector<int> BoundDisc::generate() const { return discGenerate(*this, boundCenter); }
void BoundDisc::draw() const { drawDot(boundCenter); }
int BoundDisc::size() const { return ringArea(outerRadiusSq, innerRadiusSq); }
int BoundDisc::dimensions() const { return discDimensions(*this); }

// ---- HalfSpace ----

HalfSpace::HalfSpace(const basic_uVector<int>& p, const basic_uVector<int>& n)
    : point(p), normal(normalise(n)), offset(dot(p, normal)) {}

// Points on the plane and on the side the normal points to are inside.
bool HalfSpace::contains(const basic_uVector<int>& p) const { return dot(p, normal) >= offset; }

// A point outside moves along the normal onto the boundary plane.
basic_uVector<int> HalfSpace::pointNearest(const basic_uVector<int>& p) const {
    const int s = dot(p, normal);
    if (s >= offset) {
        return p;
    }
    // The point moves by the shortfall (offset - s) along the unit normal onto the plane.
    return p + mulVec(normal, sub(offset, s));
}

// The drawn segment starts at the stored point and shows the direction of the normal.
void HalfSpace::draw() const { drawSegment(point, point + normal); }

// ---- Union ----

bool Union::contains(const basic_uVector<int>& p) const {
    // Empty handles are skipped, and a union with no members contains nothing.
    for (const Ref<Domain>& d : domains) {
        if (d && d->contains(p)) {
            return true;
        }
    }
    return false;
}

// The earliest member wins a tie.
basic_uVector<int> Union::pointNearest(const basic_uVector<int>& p) const {
    // With no non-empty members, p itself is returned.
    basic_uVector<int> best = p;
    bool found = false;
    uint64_t bestDistance = 0;
    for (const Ref<Domain>& d : domains) {
        if (!d) {
            continue;
        }
        const basic_uVector<int> q = d->pointNearest(p);
        // Distances are compared by magnitude, and the strict < keeps the earlier member on a tie.
        const uint64_t distance = static_cast<uint32_t>(mag(q - p));
        if (!found || distance < bestDistance) {
            best = q;
            bestDistance = distance;
            found = true;
        }
    }
    return best;
}

// Members weighted by their size (0 counting as 1.0); one draw, also with no members. Empty handles
// in the list are passed over.
basic_uVector<int> Union::generate() const {
    // Zero-size members such as points still get weight kOne, so they can be picked.
    auto weight = [](const Domain& d) {
        const int s = d.size();
        return s == 0 ? uint32_t(kOne) : static_cast<uint32_t>(s);
    };
    uint32_t total = 0;
    for (const Ref<Domain>& d : domains) {
        if (d) {
            total += weight(*d);
        }
    }
    // n runs from 1 to total, and each member's weight is taken off in order until n reaches 0 or
    // less. For example, weights 2 and 3 with n = 3 leave 1 after the first member and -2 after
    // the second, so the second member is picked.
    int64_t n = int64_t(randomBelow(total)) + 1;
    const Domain* chosen = nullptr;
    for (const Ref<Domain>& d : domains) {
        if (!d) {
            continue;
        }
        chosen = d.get();
        n -= weight(*d);
        if (n <= 0) {
            break;
        }
    }
    // A total that wrapped can leave n above 0: the last member is taken then.
    return chosen != nullptr ? chosen->generate() : basic_uVector<int>(VECTOR_ZERO);
}

int Union::size() const {
    // The members' sizes are summed with add, and empty handles are skipped.
    int total = 0;
    for (const Ref<Domain>& d : domains) {
        if (d) {
            total = add(total, d->size());
        }
    }
    return total;
}

int Union::dimensions() const {
    // This returns the largest member dimension, or 0 when there are no members.
    uint32_t most = 0;
    for (const Ref<Domain>& d : domains) {
        if (d && static_cast<uint32_t>(d->dimensions()) > most) {
            most = static_cast<uint32_t>(d->dimensions());
        }
    }
    return static_cast<int>(most);
}

}  // namespace particle
}  // namespace dslib
