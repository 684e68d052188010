// Collision circles: contacts between circles, pushes out of walls, sweeps of fast circles towards
// walls, and avoidance hints.
#include "NavTestSupport.h"

namespace {

using dslib::NavMesh;
using dslib::NavMeshCollisionCircle;
using namespace nav_test;

// Records what the mesh tells it.
class Owner : public dslib::NavMeshCollidable {
public:
    struct Contact {
        Vec normal;
        int depth;
        int otherKind;
    };

    explicit Owner(int kind = 0) : m_kind(kind) {}
    void onCollision(const Vec& normal, Fx depth, int otherKind) override { contacts.push_back({normal, depth.raw, otherKind}); }
    void onAvoid(const Vec& steer) override { steers.push_back(steer); }
    int getCollisionKind() override { return m_kind; }

    std::vector<Contact> contacts;
    std::vector<Vec> steers;

private:
    int m_kind;
};

Fx radius(double r) { return Fx::fromRaw(fx(r)); }

TEST(NavCollisionTest, OverlappingCirclesMoveApartByHalfTheOverlap)
{
    const auto mesh = meshOf("");
    Owner first(7), second(9);
    mesh->createCollisionCircle(&first, ground(0, 0), radius(1), 0);
    mesh->createCollisionCircle(&second, ground(1.5, 0), radius(1), 0);
    mesh->checkCollisions();
    ASSERT_EQ(first.contacts.size(), 1u);
    ASSERT_EQ(second.contacts.size(), 1u);
    EXPECT_EQ(first.contacts[0].normal, ground(-1, 0));
    EXPECT_EQ(second.contacts[0].normal, ground(1, 0));
    EXPECT_EQ(first.contacts[0].depth, fx(0.25));
    EXPECT_EQ(second.contacts[0].depth, fx(0.25));
    EXPECT_EQ(first.contacts[0].otherKind, 9);
    EXPECT_EQ(second.contacts[0].otherKind, 7);
}

TEST(NavCollisionTest, CirclesThatNeverCollide)
{
    const auto mesh = meshOf("");
    Owner a, b, c, d;
    // One owner's two circles; two circles at exactly one place; two circles just touching.
    mesh->createCollisionCircle(&a, ground(0, 0), radius(1), 0);
    mesh->createCollisionCircle(&a, ground(0.5, 0), radius(1), 0);
    mesh->createCollisionCircle(&b, ground(20, 0), radius(1), 0);
    mesh->createCollisionCircle(&c, ground(20, 0), radius(1), 0);
    mesh->createCollisionCircle(&d, ground(40, 0), radius(1), 0);
    NavMeshCollisionCircle* touching = mesh->createCollisionCircle(&d, ground(0, 0), radius(1), 0);
    touching->setPosition(ground(0, 40));
    Owner e;
    mesh->createCollisionCircle(&e, ground(0, 42), radius(1), 0);
    mesh->checkCollisions();
    for (const Owner* owner : {&a, &b, &c, &d, &e}) EXPECT_TRUE(owner->contacts.empty());
}

TEST(NavCollisionTest, StandingCirclesArePushedOutOfWalls)
{
    // A 10 by 10 face, walls all round.
    MeshText text;
    text.rect(0, 0, 10, 10);
    const auto mesh = meshOf(text.text());
    Owner inside, outside, corner, clear;
    mesh->createCollisionCircle(&inside, ground(5, 0.5), radius(1), 0);
    mesh->createCollisionCircle(&outside, ground(8, -0.5), radius(1), 0);
    mesh->createCollisionCircle(&corner, ground(0.5, 0.5), radius(1), 0);
    mesh->createCollisionCircle(&clear, ground(5, 5), radius(1), 0);
    mesh->checkCollisions();

    // Into the face, by how far the circle reaches past the wall.
    ASSERT_EQ(inside.contacts.size(), 1u);
    EXPECT_EQ(inside.contacts[0].normal, ground(0, 1));
    EXPECT_NEAR(inside.contacts[0].depth, fx(0.5), 1);
    EXPECT_EQ(inside.contacts[0].otherKind, 0);
    // A centre beyond the wall's line gets no push from it.
    EXPECT_TRUE(outside.contacts.empty());
    // In a corner both walls push: diagonally, by the length of the sum.
    ASSERT_EQ(corner.contacts.size(), 1u);
    EXPECT_TRUE(near(corner.contacts[0].normal, ground(0.70710678, 0.70710678), 2));
    EXPECT_NEAR(corner.contacts[0].depth, fx(0.70710678), 2);
    EXPECT_TRUE(clear.contacts.empty());
}

TEST(NavCollisionTest, FastCirclesSweepTowardsTheNearestWall)
{
    for (double height : {0.0, 3.0}) {
        MeshText text;
        text.rect(0, 0, 10, 10, height);
        const auto mesh = meshOf(text.text());
        Owner heading, away;
        NavMeshCollisionCircle* circle = mesh->createCollisionCircle(&heading, at(5, height, 2), radius(1), fx(3));
        circle->setDirection(ground(0, -1));
        NavMeshCollisionCircle* other = mesh->createCollisionCircle(&away, at(5, height, 5), radius(1), fx(3));
        other->setDirection(ground(0, 1));
        mesh->checkCollisions();
        // The wall 2.0 ahead, less the radius; the normal points away from the face.
        ASSERT_EQ(heading.contacts.size(), 1u) << height;
        EXPECT_EQ(heading.contacts[0].normal, ground(0, -1)) << height;
        EXPECT_EQ(heading.contacts[0].depth, fx(1)) << height;
        EXPECT_EQ(heading.contacts[0].otherKind, 0);
        EXPECT_TRUE(away.contacts.empty()) << height;
    }
    // Of two walls in reach the nearer counts, here already reached: a negative free distance.
    MeshText text;
    text.rect(0, 0, 10, 10).rect(12, 0, 20, 10);
    const auto mesh = meshOf(text.text());
    Owner close;
    NavMeshCollisionCircle* circle = mesh->createCollisionCircle(&close, ground(9.5, 5), radius(1), fx(10));
    circle->setDirection(ground(1, 0));
    mesh->checkCollisions();
    ASSERT_EQ(close.contacts.size(), 1u);
    EXPECT_EQ(close.contacts[0].normal, ground(1, 0));
    EXPECT_EQ(close.contacts[0].depth, fx(-0.5));
}

TEST(NavCollisionTest, CoveredBoxesAndCircleUpkeep)
{
    const auto mesh = meshOf("");
    Owner owner;
    NavMeshCollisionCircle* circle = mesh->createCollisionCircle(&owner, at(2, 7, 3), radius(0.5), 0);
    EXPECT_EQ(circle->direction, Vec());
    auto box = mesh->collisionCircleToAABB(circle);
    EXPECT_EQ(Vec(box.minX, box.minY, box.minZ), ground(1.5, 2.5));
    EXPECT_EQ(Vec(box.maxX, box.maxY, box.maxZ), ground(2.5, 3.5));
    circle->setVelocity(fx(4));
    circle->setDirection(uint16_t(0x4000));  // a quarter turn: +x
    EXPECT_EQ(circle->direction, ground(1, 0));
    box = mesh->collisionCircleToAABB(circle);
    EXPECT_EQ(Vec(box.minX, box.minY, box.minZ), ground(1.5, 2.5));
    EXPECT_EQ(Vec(box.maxX, box.maxY, box.maxZ), ground(6.5, 3.5));
    circle->setDirection(uint16_t(0x8000));  // half a turn: -z
    EXPECT_EQ(circle->direction, ground(0, -1));
    box = mesh->collisionCircleToAABB(circle);
    EXPECT_EQ(Vec(box.minX, box.minY, box.minZ), ground(1.5, -1.5));
    EXPECT_EQ(Vec(box.maxX, box.maxY, box.maxZ), ground(2.5, 3.5));
    circle->setDirection(uint16_t(0));
    EXPECT_EQ(circle->direction, ground(0, 1));

    NavMeshCollisionCircle stranger(&owner, ground(0, 0), radius(1), 0);
    mesh->deleteCollisionCircle(&stranger);
    EXPECT_EQ(mesh->collisionCircles.size(), 1u);
    NavMeshCollisionCircle* second = mesh->createCollisionCircle(&owner, ground(0, 0), radius(1), 0);
    mesh->deleteCollisionCircle(circle);
    EXPECT_EQ(mesh->collisionCircles, std::vector<NavMeshCollisionCircle*>{second});
}

TEST(NavCollisionTest, CirclesAheadGiveSteeringHints)
{
    struct Case {
        const char* what;
        Vec obstacle;
        double obstacleRadius;
        bool steers;
        Vec steer;
    };
    // A circle of radius 1.0 at the origin heading along +x looks 4.0 ahead.
    const Case cases[] = {
        {"crossing the look-ahead", ground(3, 0.5), 1, true, ground(0.9486833, -0.3162278)},
        {"touching the look-ahead", ground(3, 4), 4, true, ground(0.9486833, 0.3162278)},
        {"beyond the look-ahead", ground(5, 0.5), 1, false, Vec()},
        {"behind", ground(-3, 0.5), 1, false, Vec()},
        {"to one side", ground(2, 3), 1, false, Vec()},
    };
    for (const Case& c : cases) {
        const auto mesh = meshOf("");
        Owner walker, obstacle, friendly;
        NavMeshCollisionCircle* circle = mesh->createCollisionCircle(&walker, ground(0, 0), radius(1), fx(1));
        circle->setDirection(ground(1, 0));
        mesh->createCollisionCircle(&obstacle, c.obstacle, radius(c.obstacleRadius), 0);
        // A circle of the walker's own owner in the way is ignored.
        mesh->createCollisionCircle(&walker, ground(2, 0), radius(1), 0);
        mesh->checkAvoidance();
        ASSERT_EQ(walker.steers.size(), c.steers ? 1u : 0u) << c.what;
        if (c.steers) {
            EXPECT_TRUE(near(walker.steers[0], c.steer, 4)) << c.what;
        }
        // The obstacle stands without a heading and so looks nowhere.
        EXPECT_TRUE(obstacle.steers.empty()) << c.what;
    }
}

}  // namespace
