// Paths within an island: straight where the line allows, through corners otherwise, backing out of
// dead ends; first legs bent around collision circles.
#include "NavTestSupport.h"

#include <random>
#include <set>

namespace {

using dslib::NavMesh;
using dslib::NavMeshFace;
using dslib::NavPath;
using namespace nav_test;

const Fx kClearance = Fx::fromRaw(fx(0.25));

std::vector<Vec> walk(NavMesh& mesh, const Vec& start, const Vec& goal, Fx clearance = kClearance)
{
    std::unique_ptr<NavPath> path(mesh.findPathHelper(start, goal, clearance));
    return points(*path);
}

void expectPath(const std::vector<Vec>& actual, const std::vector<Vec>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_TRUE(near(actual[i], expected[i])) << what << " point " << i;
}

TEST(NavPathTest, StraightWhereTheLineStaysInside)
{
    MeshText text;
    for (int i = 0; i < 4; ++i) text.rect(i, 0, i + 1, 1);
    text.material("water").rect(4, 0, 5, 1);
    const auto mesh = meshOf(text.text());
    expectPath(walk(*mesh, ground(0.5, 0.5), ground(0.7, 0.2)), {ground(0.5, 0.5), ground(0.7, 0.2)}, "one face");
    expectPath(walk(*mesh, ground(0.5, 0.5), ground(3.5, 0.8)), {ground(0.5, 0.5), ground(3.5, 0.8)}, "four faces");
    EXPECT_TRUE(walk(*mesh, ground(0.5, 0.5), ground(4.5, 0.5)).empty()) << "land to water";
    EXPECT_TRUE(walk(*mesh, ground(-1, 0.5), ground(0.5, 0.5)).empty()) << "start off the mesh";
    EXPECT_TRUE(walk(*mesh, ground(0.5, 0.5), ground(0.5, 7)).empty()) << "goal off the mesh";
}

TEST(NavPathTest, CornersArePassedAtTheClearance)
{
    // An L of three unit squares; the line from start to goal leaves the first through a wall.
    MeshText text;
    text.rect(0, 0, 1, 1).rect(1, 0, 2, 1).rect(1, 1, 2, 2);
    const auto mesh = meshOf(text.text());
    expectPath(walk(*mesh, ground(0.5, 0.5), ground(1.2, 1.8)), {ground(0.5, 0.5), ground(1, 0.75), ground(1.2, 1.8)},
               "round the corner at (1, 1)");
}

TEST(NavPathTest, DeadEndsAreWalkedAndAbandoned)
{
    // From the hub at the origin one branch leads up and left into a dead end, the other right, up
    // and back left to the goal above the dead end (the gap at z 2 to 3 is not walkable).
    MeshText text;
    text.rect(0, 0, 1, 1);                              // hub, start
    text.rect(0, 1, 1, 2).rect(-1, 1, 0, 2);            // the dead end
    text.rect(1, 0, 2, 1).rect(2, 0, 3, 1);             // right
    text.rect(2, 1, 3, 2).rect(2, 2, 3, 3).rect(2, 3, 3, 4);  // up
    text.rect(1, 3, 2, 4).rect(0, 3, 1, 4);             // left to the goal
    const auto mesh = meshOf(text.text());
    ASSERT_EQ(mesh->faces.front()->island, mesh->faces.back()->island);
    expectPath(walk(*mesh, ground(0.5, 0.5), ground(0.5, 3.5)),
               {ground(0.5, 0.5), ground(1, 0.75), ground(2, 0.75), ground(2.25, 1), ground(2.25, 2), ground(2.25, 3),
                ground(0.5, 3.5)},
               "the dead end's waypoint is gone");
    // The search left its marks; the next one clears them first.
    expectPath(walk(*mesh, ground(0.5, 0.5), ground(-0.5, 1.8)), {ground(0.5, 0.5), ground(-0.5, 1.8)},
               "straight into the dead end");
    mesh->resetVisitedFaces();
    for (const NavMeshFace* face : mesh->faces) EXPECT_EQ(face->visited, 0);
}

TEST(NavPathTest, EveryIslandIsSearchedToItsEnd)
{
    // Grids of unit squares with holes: within an island a path always exists, starts at the start
    // and ends at the goal, and its waypoints lie on the mesh.
    std::mt19937 random(5);
    for (int round = 0; round < 15; ++round) {
        MeshText text;
        std::vector<std::pair<int, int>> cells;
        for (int x = 0; x < 8; ++x) {
            for (int z = 0; z < 8; ++z) {
                if (std::uniform_int_distribution<int>(0, 9)(random) < 7) {
                    text.rect(x, z, x + 1, z + 1);
                    cells.emplace_back(x, z);
                }
            }
        }
        const auto mesh = meshOf(text.text());
        for (int n = 0; n < 30; ++n) {
            const auto& a = cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(random)];
            const auto& b = cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(random)];
            const Vec start = ground(a.first + 0.3, a.second + 0.6);
            const Vec goal = ground(b.first + 0.7, b.second + 0.4);
            const bool joined = mesh->faceContainingPoint(start)->island == mesh->faceContainingPoint(goal)->island;
            const std::vector<Vec> path = walk(*mesh, start, goal);
            ASSERT_EQ(path.empty(), !joined) << "round " << round << " from " << show(start) << " to " << show(goal);
            if (!joined) continue;
            EXPECT_EQ(path.front(), start);
            EXPECT_EQ(path.back(), goal);
            for (const Vec& p : path) EXPECT_NE(mesh->faceContainingPoint(p), nullptr) << show(p);
        }
    }
}

TEST(NavPathTest, DegenerateMeshesEndTheSearch)
{
    // Faces with repeated corners (zero-length sides), a face given twice, a face wound the wrong
    // way over the others: the walk still ends.
    const std::string text =
        "v  0 0 0\nv  0 0 1\nv  1 0 1\nv  1 0 0\nv  2 0 1\nv  2 0 0\n"
        "f 1 2 2 3 4\nf 4 3 5 6\nf 4 3 5 6\nf 1 4 3 2\nf 6 5 5 3\n";
    const auto mesh = meshOf(text);
    ASSERT_TRUE(mesh->isLoaded());
    const std::vector<Vec> path = walk(*mesh, ground(0.5, 0.5), ground(1.5, 0.5));
    if (!path.empty()) {
        EXPECT_EQ(path.front(), ground(0.5, 0.5));
        EXPECT_EQ(path.back(), ground(1.5, 0.5));
    }
}

TEST(NavPathTest, FirstLegsBendAroundTheFirstCircleMet)
{
    class Still : public dslib::NavMeshCollidable {
        void onCollision(const Vec&, Fx, int) override {}
        void onAvoid(const Vec&) override {}
        int getCollisionKind() override { return 0; }
    } owner;
    const Fx clearance = Fx::fromRaw(fx(0.5));
    struct Case {
        const char* what;
        Vec centre;
        Vec detour;
    };
    const Case cases[] = {
        // The line passes 0.5 from the centre: out along the perpendicular to radius plus clearance.
        {"crossing", ground(5, 0.5), ground(5, -1)},
        {"beyond the second point", ground(15, 0.5), ground(15, -1)},
        {"touching at the first point", ground(0, 1), ground(0, -0.5)},
    };
    for (const Case& c : cases) {
        MeshText text;
        text.rect(0, -5, 20, 5);
        const auto mesh = meshOf(text.text());
        mesh->createCollisionCircle(&owner, ground(30, 30), Fx::fromRaw(fx(1)), 0);  // met by no line
        mesh->createCollisionCircle(&owner, c.centre, Fx::fromRaw(fx(1)), 0);
        mesh->createCollisionCircle(&owner, ground(8, 0), Fx::fromRaw(fx(1)), 0);  // met, but later in the list
        std::unique_ptr<NavPath> path(mesh->findPathHelper(ground(0, 0), ground(10, 0), kClearance));
        ASSERT_EQ(path->size(), 2u) << c.what;
        mesh->massagePath(path.get(), clearance);
        expectPath(points(*path), {ground(0, 0), c.detour, ground(10, 0)}, c.what);
    }

    MeshText text;
    text.rect(0, -5, 20, 5);
    const auto mesh = meshOf(text.text());
    NavPath path{ground(0, 0), ground(10, 0)};
    mesh->massagePath(&path, clearance);
    EXPECT_EQ(path.size(), 2u) << "no circles";
    mesh->createCollisionCircle(&owner, ground(5, 3), Fx::fromRaw(fx(1)), 0);
    mesh->massagePath(&path, clearance);
    EXPECT_EQ(path.size(), 2u) << "a circle off the line";
    NavPath single{ground(5, 3)};
    mesh->massagePath(&single, clearance);
    EXPECT_EQ(single.size(), 1u);
    mesh->massagePath(nullptr, clearance);
}

}  // namespace
