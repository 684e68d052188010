// The particle engine's fixed-point operations and its ten domain kinds: points generated fall
// inside their domain, and the measure, nearest-point and containment rules hold at their edges.
#include "ParticleTestSupport.h"
#include "libraries/dslib/particle/ParticleMath.h"

#include "dslib/particle/ParticleDomains.h"
#include "dslib/scene/Object.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace dslib::particle;
using dslib::basic_sBox;
using dslib::basic_uBox;
using dslib::basic_uVector;
using particle_test::kOne;
using particle_test::seed;
using particle_test::v3;

using particle_test::px;

TEST(ParticleMath, ProductsRoundHalvesUpAndQuotientsRoundDown) {
    struct Case {
        int a, b, expected;
    };
    // 2048 is one half: 0.5 rounds up to 1, -0.5 rounds up to 0 and -1.5 rounds up to -1.
    const Case products[] = {{4096, 4096, 4096}, {1, 2048, 1}, {-1, 2048, 0}, {-3, 2048, -1}, {px(5), px(10), px(50)}};
    for (const Case& c : products) {
        EXPECT_EQ(fx::mul(c.a, c.b), c.expected) << c.a << " * " << c.b;
    }
    const Case quotients[] = {
        {4096, 12288, 1365}, {-4096, 12288, -1366}, {4096, 4096, 4096}, {px(7), 0, 0}, {INT32_MIN, -1, 0},
    };
    for (const Case& c : quotients) {
        EXPECT_EQ(fx::div(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
    EXPECT_EQ(fx::mag(v3(px(3), px(4), 0)), px(5));
    EXPECT_EQ(fx::mag(v3(1, 1, 1)), 1) << "the square root is rounded down";
    EXPECT_EQ(fx::sin16(0x4000), 4096);
    // 0x14000 is one full turn (0x10000) plus 0x4000, so it gives the same value as a quarter
    // turn.
    EXPECT_EQ(fx::sin16(0x14000), 4096) << "angles are taken modulo a turn";
}

// ---- generated points fall inside their domain ----

struct Sampled {
    std::string name;
    std::function<Ref<Domain>()> make;
};

// Segments of a power-of-two length: their direction normalises exactly. Any other length leaves the
// direction a little short, and contains() then rejects points far along the segment.
TEST(Domains, GeneratedPointsLieInsideTheirDomain) {
    // These are static so the lambdas below, which capture nothing, can name them. They also
    // outlive the domains that refer to them.
    static basic_uBox<int> heldBox(px(-4), px(2), 0, px(6), px(9), 0);
    static dslib::Object object;
    object.setBoundingBox(basic_sBox<int>(0, 0, 0, px(10), px(20), 0));
    // The object's box of 10.0 by 20.0 is placed at (100.0, 50.0).
    object.setPosition(dslib::basic_sVector<int>(px(100), px(50), 0));
    const Sampled table[] = {
        {"point", [] { return Ref<Domain>(new Point(1, 2, 3)); }},
        {"segment along x", [] { return Ref<Domain>(new LineSegment(0, px(2))); }},
        {"segment down y", [] { return Ref<Domain>(new LineSegment(0, px(5), 0, px(-3))); }},
        {"segment along z", [] { return Ref<Domain>(new LineSegment(px(1), px(1), px(8), px(1), px(1), px(-8))); }},
        {"flat box", [] { return Ref<Domain>(new AABox(basic_uBox<int>(px(-10), px(-20), 0, px(30), px(40), 0))); }},
        {"solid box", [] { return Ref<Domain>(new AABox(basic_uBox<int>(0, 0, 0, px(8), px(8), px(8)))); }},
        {"held box", [] { return Ref<Domain>(new BoundAABox(heldBox)); }},
        {"object's box", [] { return Ref<Domain>(new BoundObject(object)); }},
        {"half space", [] { return Ref<Domain>(new HalfSpace(v3(px(1), px(2), 0), v3(0, px(3), 0))); }},
        {"union",
         [] {
             auto* u = new Union();
             u->domains.push_back(Ref<Domain>(new Point(px(-50), 0, 0)));
             u->domains.push_back(Ref<Domain>(new AABox(basic_uBox<int>(0, 0, 0, px(4), px(4), 0))));
             return Ref<Domain>(u);
         }},
    };
    // A fixed seed gives the same draws on every run.
    seed(11);
    for (const Sampled& s : table) {
        const Ref<Domain> domain = s.make();
        for (int i = 0; i < 400; ++i) {
            const basic_uVector<int> p = domain->generate();
            // ASSERT stops at the first stray point and prints the domain's name and the point.
            ASSERT_TRUE(domain->contains(p)) << s.name << " generated " << p.toString();
        }
    }
}

// Discs generate over four times the radii they contain: every caller gives its radii on that scale.
TEST(Domains, DiscGeneratesInItsPlaneAtFourTimesItsRadii) {
    const basic_uVector<int> centre = v3(px(20), px(30), px(1));
    // Outer radius 2.0 and inner 1.0, so the draws are expected between 4.0 and 8.0 from the
    // centre.
    const Disc disc(centre, v3(0, 0, -kOne), px(2), px(1));
    seed(5);
    int beyondContainedRing = 0;
    for (int i = 0; i < 500; ++i) {
        const basic_uVector<int> p = disc.generate();
        const basic_uVector<int> d = p - centre;
        EXPECT_LE(std::abs(d.z), 1) << "in the disc's plane";
        const int dist = fx::mag(d);
        // Allows 8 raw units of rounding at either ring.
        EXPECT_GE(dist, px(4) - 8);
        EXPECT_LE(dist, px(8) + 8);
        beyondContainedRing += disc.contains(p) ? 0 : 1;
    }
    // Almost every draw lies outside the 2.0 radius that contains() uses.
    EXPECT_GT(beyondContainedRing, 450);
}

TEST(Domains, BoundKindsFollowWhatTheyReferTo) {
    basic_uVector<int> point = v3(1, 2, 3);
    const BoundPoint boundPoint(point);
    // The bound point follows the changed variable, so it must outlive the domain.
    point = v3(7, 8, 9);
    EXPECT_TRUE(boundPoint.contains(v3(7, 8, 9)));
    EXPECT_EQ(boundPoint.generate(), v3(7, 8, 9));

    basic_uBox<int> box(0, 0, 0, px(1), px(1), 0);
    const BoundAABox boundBox(box);
    box = basic_uBox<int>(px(50), px(50), 0, px(51), px(52), 0);
    seed(2);
    for (int i = 0; i < 50; ++i) {
        const basic_uVector<int> p = boundBox.generate();
        EXPECT_GE(p.x, px(50));
        EXPECT_LE(p.y, px(52));
    }

    basic_uVector<int> centre = v3(0, 0, 0);
    const BoundDisc disc(centre, v3(0, 0, kOne), px(1), 0);
    centre = v3(px(10), 0, 0);
    // The centre moved to x = 10.0, so a point 100 raw units from there is inside and one near the
    // old centre is not.
    EXPECT_TRUE(disc.contains(v3(px(10) + 100, 0, 0)));
    EXPECT_FALSE(disc.contains(v3(100, 0, 0)));

    dslib::Object object;
    object.setBoundingBox(basic_sBox<int>(0, 0, 0, px(4), px(4), 0));
    const BoundObject bound(object);
    object.setPosition(dslib::basic_sVector<int>(px(-30), px(7), 0));
    const basic_uVector<int> p = bound.generate();
    EXPECT_GE(p.x, px(-30));
    EXPECT_LE(p.x, px(-26));
    // The box spans x from -30.0 to -26.0 and y from 7.0 to 11.0, so the point nearest the origin
    // is its corner (-26.0, 7.0).
    EXPECT_EQ(bound.pointNearest(v3(0, 0, 0)), v3(px(-26), px(7), 0));
}

// ---- measures ----

TEST(Domains, SizeAndDimensions) {
    basic_uBox<int> oneRawUnit(0, 0, 0, 1, 0, 0);
    auto* u = new Union();
    // The union takes its size from the segment, since the half space measures 0, and its three
    // dimensions from the half space.
    u->domains.push_back(Ref<Domain>(new LineSegment(0, px(2))));
    u->domains.push_back(Ref<Domain>(new HalfSpace(v3(0, 0, 0), v3(kOne, 0, 0))));
    struct Case {
        const char* name;
        Ref<Domain> domain;
        int size;
        int dimensions;
    } const cases[] = {
        {"point", Ref<Domain>(new Point(1, 2, 3)), 0, 0},
        {"segment", Ref<Domain>(new LineSegment(0, 0, px(3), px(4))), px(5), 1},
        {"flat box", Ref<Domain>(new AABox(basic_uBox<int>(0, 0, 0, px(10), px(20), 0))), px(50), 2},
        {"box of no extent", Ref<Domain>(new AABox(basic_uBox<int>(px(3), px(3), px(3), px(3), px(3), px(3)))), 0, 0},
        // Half extents of 0 but two different bounds: the held box counts the axis, AABox does not.
        {"held box one unit wide", Ref<Domain>(new BoundAABox(oneRawUnit)), 0, 1},
        {"unit disc", Ref<Domain>(new Disc(v3(0, 0, 0), v3(0, 0, kOne), kOne, 0)), 12868, 2},  // pi, rounded
        {"circle", Ref<Domain>(new Disc(v3(0, 0, 0), v3(0, 0, kOne), kOne, kOne)), 0, 1},
        {"half space", Ref<Domain>(new HalfSpace(v3(0, 0, 0), v3(0, kOne, 0))), 0, 3},
        {"union", Ref<Domain>(u), px(2), 3},
        {"empty union", Ref<Domain>(new Union()), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.domain->size(), c.size) << c.name;
        EXPECT_EQ(c.domain->dimensions(), c.dimensions) << c.name;
    }
}

// ---- the edges of each kind ----

TEST(Domains, PointsAndFlagPoints) {
    const Point p(1, 2, 3);
    EXPECT_TRUE(p.contains(v3(1, 2, 3)));
    EXPECT_FALSE(p.contains(v3(1, 2, 4)));
    EXPECT_EQ(p.pointNearest(v3(100, 100, 100)), v3(1, 2, 3));
    EXPECT_EQ(p.generate(), v3(1, 2, 3));

    EXPECT_EQ(Point::True()->generate(), v3(kOne, 0, 0));
    EXPECT_EQ(Point::One()->generate(), v3(kOne, 0, 0));
    EXPECT_EQ(Point::Zero()->generate(), v3(0, 0, 0));
    EXPECT_EQ(Point::False()->generate(), v3(0, 0, 0));
    const Ref<Domain> a = Point::Zero();
    const Ref<Domain> b = Point::Zero();
    // Each call builds a new point, and the returned Ref is its only owner.
    EXPECT_NE(a.get(), b.get()) << "every call makes a new point";
    EXPECT_EQ(a.useCount(), 1);
}

TEST(Domains, LineSegmentEnds) {
    const LineSegment segment(0, px(2));
    seed(3);
    int ones = 0;
    for (int i = 0; i < 4000; ++i) {
        const basic_uVector<int> p = segment.generate();
        ASSERT_GE(p.x, 0);
        ASSERT_LT(p.x, px(2)) << "the far end is never produced";
        ASSERT_EQ(p.y, 0);
        ASSERT_EQ(p.z, 0);
        // The whole part of x, since 1.0 is 2^12 raw units.
        ones += p.x >> 12;
    }
    // Draws span 0 to 2.0, so about half have whole part 1.
    EXPECT_NEAR(ones, 2000, 200) << "the whole part is 0 or 1 with even odds";

    EXPECT_EQ(segment.pointNearest(v3(px(-5), px(1), 0)), v3(0, 0, 0));
    // Points past either end go to that end, and points alongside go to their projection on the
    // segment.
    EXPECT_EQ(segment.pointNearest(v3(px(9), px(-1), 0)), v3(px(2), 0, 0));
    EXPECT_EQ(segment.pointNearest(v3(px(1), px(3), 0)), v3(px(1), 0, 0));
    EXPECT_TRUE(segment.contains(v3(px(1), 0, 0)));
    EXPECT_TRUE(segment.contains(v3(px(1), 4, 0))) << "within the tolerance of 4 raw units";
    EXPECT_FALSE(segment.contains(v3(px(3), 0, 0))) << "on the ray beyond the far end";
    EXPECT_FALSE(segment.contains(v3(px(-1), 0, 0))) << "behind the start";
    EXPECT_FALSE(segment.contains(v3(px(1), 1000, 0)));

    LineSegment moved(0, px(1));
    moved.setPosition(dslib::basic_sVector<int>(px(4), px(4), px(9)), dslib::basic_sVector<int>(px(4), px(6), px(9)));
    // Each end's z is dropped, and the length is worked out again from the new ends.
    EXPECT_EQ(moved.start, v3(px(4), px(4), 0)) << "only x and y of each end";
    EXPECT_EQ(moved.length, px(2));

    // Coinciding ends make a segment of length 0 that stands for its start.
    const LineSegment dot(px(3), px(3));
    EXPECT_EQ(dot.generate(), v3(px(3), 0, 0));
    EXPECT_EQ(dot.pointNearest(v3(px(9), px(9), 0)), v3(px(3), 0, 0));
}

TEST(Domains, BoxBoundsAndDraws) {
    const AABox box(basic_uBox<int>(0, 0, 0, px(10), px(20), 0));
    EXPECT_TRUE(box.contains(v3(px(10), px(20), 0))) << "the bound itself";
    // The upper bound is included, but one raw unit past it is not.
    EXPECT_FALSE(box.contains(v3(px(10) + 1, px(20), 0)));
    EXPECT_FALSE(box.contains(v3(px(5), px(5), 1)));
    // Each axis is clamped on its own: x -3.0 goes to 0, y 30.0 goes to 20.0, and z goes to the
    // box's 0.
    EXPECT_EQ(box.pointNearest(v3(px(-3), px(30), px(2))), v3(0, px(20), 0));
    seed(8);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(box.generate().z, 0);
    }

    // A box of no extent gives its centre and still draws its three fractions.
    const AABox flat(basic_uBox<int>(px(3), px(4), px(5), px(3), px(4), px(5)));
    seed(7);
    EXPECT_EQ(flat.generate(), v3(px(3), px(4), px(5)));
    const int afterBox = std::rand();
    seed(7);
    std::rand();
    std::rand();
    std::rand();
    // The fourth number after reseeding matches the one after generate(), so generate() used
    // exactly three draws.
    EXPECT_EQ(std::rand(), afterBox);
}

TEST(Domains, DiscAxesContainmentAndNearestPoints) {
    const Disc alongX(v3(0, 0, 0), v3(kOne, 0, 0), kOne, 0);
    EXPECT_EQ(alongX.axisU, v3(0, kOne, 0)) << "a normal along x takes the y axis as reference";
    // In both cases axisV equals normal × axisU.
    EXPECT_EQ(alongX.axisV, v3(0, 0, kOne));
    const Disc facing(v3(0, 0, 0), v3(0, 0, -kOne), kOne, 0);
    EXPECT_EQ(facing.axisU, v3(kOne, 0, 0));
    EXPECT_EQ(facing.axisV, v3(0, -kOne, 0));

    EXPECT_TRUE(facing.contains(v3(kOne, 0, 0)));
    EXPECT_FALSE(facing.contains(v3(kOne + 1, 0, 0)));
    EXPECT_TRUE(facing.contains(v3(0, 0, 4))) << "4 raw units off the plane";
    // The plane tolerance ends at 4 raw units.
    EXPECT_FALSE(facing.contains(v3(0, 0, 5)));

    const Disc ring(v3(0, 0, 0), v3(0, 0, kOne), kOne, kOne / 2);
    EXPECT_EQ(ring.pointNearest(v3(2 * kOne, 0, 0)), v3(kOne, 0, 0));
    // A point in the hole goes out to the inner radius, a point past the rim comes in to the outer
    // one, and a point in the ring stays where it is.
    EXPECT_EQ(ring.pointNearest(v3(kOne / 4, 0, 0)), v3(kOne / 2, 0, 0));
    EXPECT_EQ(ring.pointNearest(v3(0, 3 * kOne / 4, 0)), v3(0, 3 * kOne / 4, 0));
    EXPECT_EQ(ring.pointNearest(v3(0, 0, 0)), v3(0, 0, 0)) << "the centre has no direction to scale along";

    // Both radii 0: the centre, after two draws.
    const Disc point(v3(px(1), px(2), 0), v3(0, 0, kOne), 0, 0);
    seed(9);
    EXPECT_EQ(point.generate(), v3(px(1), px(2), 0));
    const int afterDisc = std::rand();
    seed(9);
    std::rand();
    std::rand();
    // Two draws are used before the centre is returned.
    EXPECT_EQ(std::rand(), afterDisc);

    Disc resized(v3(0, 0, 0), v3(0, 0, kOne), kOne, 0);
    resized.resizeOuterRadius(2 * kOne);
    resized.setCenter(v3(px(5), 0, 0));
    // 2.0 squared is 4.0, stored as 4 * kOne.
    EXPECT_EQ(resized.outerRadiusSq, 4 * kOne);
    // Once moved to 5.0, the disc holds x = 7.0 on its rim.
    EXPECT_TRUE(resized.contains(v3(px(7), 0, 0)));
}

TEST(Domains, HalfSpaceSide) {
    // Normalising rounds: a normal of length 3.0 comes out a raw unit short.
    EXPECT_EQ(HalfSpace(v3(0, 0, 0), v3(0, px(3), 0)).normal, v3(0, kOne - 1, 0));
    const HalfSpace above(v3(0, px(1), 0), v3(0, kOne, 0));
    EXPECT_TRUE(above.contains(v3(px(-9), px(1), 0)));
    // Points on the plane count as inside; one raw unit below it they do not.
    EXPECT_FALSE(above.contains(v3(px(-9), px(1) - 1, 0)));
    // A point below the plane goes straight onto it, and a point above stays where it is.
    EXPECT_EQ(above.pointNearest(v3(px(3), px(-2), 0)), v3(px(3), px(1), 0));
    EXPECT_EQ(above.pointNearest(v3(px(3), px(5), 0)), v3(px(3), px(5), 0));
    EXPECT_EQ(above.generate(), v3(0, px(1), 0));
}

TEST(Domains, UnionMembersAndWeights) {
    Union empty;
    EXPECT_FALSE(empty.contains(v3(0, 0, 0)));
    EXPECT_EQ(empty.pointNearest(v3(1, 2, 3)), v3(1, 2, 3));
    seed(4);
    EXPECT_EQ(empty.generate(), v3(0, 0, 0));
    const int afterEmpty = std::rand();
    seed(4);
    std::rand();
    EXPECT_EQ(std::rand(), afterEmpty) << "one draw even with no members";

    // Equal distances: the earlier member wins.
    Union pair;
    pair.domains.push_back(Ref<Domain>(new Point(kOne, 0, 0)));
    pair.domains.push_back(Ref<Domain>(new Point(-kOne, 0, 0)));
    // Both points are 1.0 away from the origin.
    EXPECT_EQ(pair.pointNearest(v3(0, 0, 0)), v3(kOne, 0, 0));

    // A point (size 0, weight 1.0) and a segment of length 2.0: the point for draws below 4096.
    Union weighted;
    weighted.domains.push_back(Ref<Domain>(new Point(px(-7), px(-7), 0)));
    weighted.domains.push_back(Ref<Domain>(new LineSegment(0, px(2))));
    int points = 0;
    for (unsigned s = 1; s <= 60; ++s) {
        seed(s);
        // Total weight 1.0 + 2.0 = 3.0 (12288). The first draw modulo that picks the point when it
        // is below the point's weight of 4096.
        const bool expectPoint = static_cast<unsigned>(std::rand()) % 12288u < 4096u;
        seed(s);
        const basic_uVector<int> p = weighted.generate();
        EXPECT_EQ(p == v3(px(-7), px(-7), 0), expectPoint) << "seed " << s;
        points += expectPoint ? 1 : 0;
    }
    EXPECT_GT(points, 0);
    // Both outcomes occur across the seeds, so the prediction is tested for each member.
    EXPECT_LT(points, 60);
}

TEST(Domains, DebugDrawing) {
    particle_test::Frames frames;
    AABox(basic_uBox<int>(px(2), px(3), 0, px(12), px(8), 0)).draw();
    // An outline: four edges of a quad drawn with alpha 0.
    EXPECT_EQ(frames.buffer().getEntryCount(), 4u);
    frames.next();
    LineSegment(0, 0, px(10), 0).draw();
    Point(px(1), px(1), 0).draw();
    Union().draw();
    // The segment, the point and the empty union together add two entries to the new frame.
    EXPECT_EQ(frames.buffer().getEntryCount(), 2u);
}

}  // namespace
