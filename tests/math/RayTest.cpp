// Rays: direction, distance to a plane and sphere intersection, and the degenerate rays.
#include <gtest/gtest.h>

#include "dslib/core/math/Ray.h"

namespace {

using dslib::basic_sVector;
using dslib::basic_uVector;
using dslib::Plane;
using dslib::Ray;

// 1.0 in the 12-bit fixed point used throughout, so 10 * ONE is ten units.
constexpr int ONE = 4096;

TEST(Ray, DirectionIsTheNormalisedDifference) {
    // With false the second vector is a target: the direction is (9, -7, 10) units over its
    // length, sqrt(230) = 15.166, giving 2430.7, -1890.6 and 2700.8, which are stored as 2430,
    // -1891 and 2700, that is, rounded down.
    const Ray ray(basic_sVector<int>(ONE, 2 * ONE, -3 * ONE), basic_sVector<int>(10 * ONE, -5 * ONE, 7 * ONE), false);
    EXPECT_EQ(ray.getOrigin(), dslib::basic_Vector<int>(ONE, 2 * ONE, -3 * ONE));
    EXPECT_EQ(ray.getDirection(), dslib::basic_Vector<int>(2430, -1891, 2700));

    // With true the second vector is taken as the direction as given, not normalised, so its
    // length of 7.0 stays.
    const Ray given(basic_sVector<int>(1, 2, 3), basic_sVector<int>(0, 0, 7 * ONE), true);
    EXPECT_EQ(given.getDirection(), dslib::basic_Vector<int>(0, 0, 7 * ONE));
}

TEST(Ray, FromTwoEqualPointsHasNoDirection) {
    const Ray ray(basic_sVector<int>(ONE, ONE, ONE), basic_sVector<int>(ONE, ONE, ONE), false);
    // Equal points give a zero difference, and the direction stays zero rather than failing.
    EXPECT_EQ(ray.getDirection(), dslib::basic_Vector<int>(0, 0, 0));
}

TEST(Ray, DistanceToAPlaneAlongTheDirection) {
    const Ray down(basic_sVector<int>(0, 0, 0), basic_sVector<int>(0, -ONE, 0), true);
    const Plane ground = {basic_uVector<int>(0, ONE, 0), 0};
    // From height 10 straight down to y = 0: 10 units.
    EXPECT_EQ(down.getDistanceBetween(basic_uVector<int>(3 * ONE, 10 * ONE, 0), ground), 10 * ONE);
    // The plane y = 2 is 8 units below.
    const Plane raised = {basic_uVector<int>(0, ONE, 0), 2 * ONE};
    EXPECT_EQ(down.getDistanceBetween(basic_uVector<int>(0, 10 * ONE, 0), raised), 8 * ONE);
    // Along a diagonal the distance grows: 10 / cos 45.
    const Ray diagonal(basic_sVector<int>(0, 0, 0), basic_sVector<int>(2896, -2896, 0), true);
    // The direction 2896 is slightly over 1/sqrt 2, so 10 * 4096 * 4096 / 2896 = 57932.4 gives
    // 57932, not the 57926 of an exact 10 / cos 45.
    EXPECT_EQ(diagonal.getDistanceBetween(basic_uVector<int>(0, 10 * ONE, 0), ground), 57932);
    // A point below the plane gives a negative distance.
    EXPECT_EQ(down.getDistanceBetween(basic_uVector<int>(0, -ONE, 0), ground), -ONE);
}

TEST(Ray, ParallelToThePlaneGivesZero) {
    const Ray flat(basic_sVector<int>(0, 0, 0), basic_sVector<int>(ONE, 0, 0), true);
    const Plane ground = {basic_uVector<int>(0, ONE, 0), 0};
    // A direction parallel to the plane never meets it, and getDistanceBetween answers 0 for that
    // case.
    EXPECT_EQ(flat.getDistanceBetween(basic_uVector<int>(0, 5 * ONE, 0), ground), 0);
}

struct SphereCase {
    const char* name;
    basic_sVector<int> origin;
    basic_sVector<int> direction;
    basic_uVector<int> centre;
    int radius;
    bool hit;
};

TEST(Ray, SphereIntersection) {
    // Touching counts as a hit: "grazed" passes exactly one radius from the centre, and an origin
    // on the surface counts like one inside.
    const SphereCase cases[] = {
        {"origin inside, pointing away", {0, 0, 0}, {ONE, 0, 0}, {ONE, 0, 0}, 2 * ONE, true},
        {"origin inside, any direction", {0, 0, 0}, {0, 0, -ONE}, {0, 0, 0}, ONE, true},
        {"origin on the surface", {2 * ONE, 0, 0}, {ONE, 0, 0}, {0, 0, 0}, 2 * ONE, true},
        // e = dot(origin - centre, direction) <= 0 means the centre lies ahead.
        {"sphere ahead", {0, 0, 0}, {ONE, 0, 0}, {10 * ONE, 0, 0}, ONE, true},
        {"sphere behind", {0, 0, 0}, {-ONE, 0, 0}, {10 * ONE, 0, 0}, ONE, false},
        {"sphere ahead but off the line", {0, 0, 0}, {ONE, 0, 0}, {10 * ONE, 5 * ONE, 0}, ONE, false},
        {"sphere ahead, grazed", {0, 0, 0}, {ONE, 0, 0}, {10 * ONE, ONE, 0}, ONE, true},
    };
    for (const SphereCase& c : cases) {
        // true keeps each case's direction exactly as given; the case name tags any failure.
        const Ray ray(c.origin, c.direction, true);
        EXPECT_EQ(ray.intersects(c.centre, c.radius), c.hit) << c.name;
    }
}

}  // namespace
