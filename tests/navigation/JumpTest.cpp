// Jump points: where a probe along the heading leaves the take-off face and lands; routes across
// islands through chains of jumps, with each result code.
#include "NavTestSupport.h"

#include <climits>

namespace {

using dslib::JumpPoint;
using dslib::JumpPointLink;
using dslib::NavMesh;
using dslib::NavMeshFace;
using namespace nav_test;

constexpr int kDegree = 4096;

// Land (island 1), a cliff face 3.0 wide rising to a land face at height 4 (island 2), and water
// beyond the land's far side (island 3).
std::unique_ptr<NavMesh> cliffMesh()
{
    MeshText text;
    text.rect(0, 0, 10, 10);
    text.material("vert").face({text.vertex(10, 0), text.vertex(10, 10), text.vertex(13, 10, 4), text.vertex(13, 0, 4)});
    text.material("land").rect(13, 0, 23, 10, 4);
    text.material("water").rect(0, 10, 10, 20);
    return meshOf(text.text());
}

TEST(NavJumpTest, ProbesLandBeyondTheExit)
{
    struct Case {
        const char* what;
        Vec position;
        int angle;
        Vec takeOff;
        Vec landing;
        int island;
    };
    const Case cases[] = {
        {"over the cliff", ground(8, 5), 90 * kDegree, ground(8, 5), at(15, 4, 5), 2},
        {"into the water", ground(5, 5), 0, ground(5, 5), ground(5, 15), 3},
        {"off the boundary", ground(5, 5), 180 * kDegree, ground(5, 5), ground(5, -5), 1},
        {"down the cliff", ground(20, 5), 270 * kDegree, at(20, 4, 5), ground(3, 5), 1},
        {"a negative angle", ground(20, 5), -90 * kDegree, at(20, 4, 5), ground(3, 5), 1},
    };
    for (const Case& c : cases) {
        const auto mesh = cliffMesh();
        ASSERT_EQ(mesh->faces[2]->island, 2);
        ASSERT_EQ(mesh->faces[3]->island, 3);
        mesh->createJumpPoint(c.position, c.angle, JumpPoint::DIRECTION_ACROSS, NavMeshFace::TERRAIN_LAND,
                              NavMeshFace::TERRAIN_WATER);
        const NavMeshFace* face = mesh->faceContainingPoint(c.position);
        ASSERT_EQ(face->jumpPoints.size(), 1u) << c.what;
        const JumpPoint& jump = face->jumpPoints.front();
        EXPECT_TRUE(near(jump.position, c.takeOff)) << c.what;
        EXPECT_TRUE(near(jump.landing, c.landing)) << c.what;
        EXPECT_EQ(jump.angle, c.angle) << c.what;
        EXPECT_EQ(jump.direction, JumpPoint::DIRECTION_ACROSS);
        EXPECT_EQ(jump.fromTerrain, NavMeshFace::TERRAIN_LAND);
        EXPECT_EQ(jump.toTerrain, NavMeshFace::TERRAIN_WATER);
        ASSERT_EQ(mesh->jumpGraph.size(), 1u) << c.what;
        const auto& links = mesh->jumpGraph.at(face->island);
        ASSERT_EQ(links.size(), 1u) << c.what;
        EXPECT_EQ(links.front().jumpPoint, &jump);
        EXPECT_EQ(links.front().island, c.island) << c.what;
        EXPECT_EQ(links.front().cost, INT_MAX);
        EXPECT_EQ(links.front().previous, nullptr);
    }
}

TEST(NavJumpTest, JumpsThatCannotBePlaced)
{
    const auto mesh = cliffMesh();
    mesh->createJumpPoint(ground(50, 50), 0, JumpPoint::DIRECTION_UP, NavMeshFace::TERRAIN_LAND, NavMeshFace::TERRAIN_LAND);
    // A cliff with nothing walkable beyond it.
    MeshText text;
    text.rect(0, 0, 10, 10).material("vert").rect(10, 0, 13, 10);
    const auto edge = meshOf(text.text());
    edge->createJumpPoint(ground(8, 5), 90 * kDegree, JumpPoint::DIRECTION_UP, NavMeshFace::TERRAIN_LAND,
                          NavMeshFace::TERRAIN_LAND);
    // A face reaching more than 100.0 beyond the take-off along the heading.
    MeshText wide;
    wide.rect(0, 0, 300, 10);
    const auto plain = meshOf(wide.text());
    plain->createJumpPoint(ground(1, 5), 90 * kDegree, JumpPoint::DIRECTION_UP, NavMeshFace::TERRAIN_LAND,
                           NavMeshFace::TERRAIN_LAND);
    for (const NavMesh* m : {mesh.get(), edge.get(), plain.get()}) {
        EXPECT_TRUE(m->jumpGraph.empty());
        for (const NavMeshFace* face : m->faces) EXPECT_TRUE(face->jumpPoints.empty());
    }
}

// Three land islands in a row joined by cliff faces 2.0 wide, and a fourth standing apart.
std::unique_ptr<NavMesh> chainMesh()
{
    MeshText text;
    text.rect(0, 0, 10, 10).material("vert").rect(10, 0, 12, 10).material("land").rect(12, 0, 22, 10);
    text.material("vert").rect(22, 0, 24, 10).material("land").rect(24, 0, 34, 10).rect(50, 0, 60, 10);
    return meshOf(text.text());
}

void jump(NavMesh& mesh, const Vec& at, int angle)
{
    mesh.createJumpPoint(at, angle, JumpPoint::DIRECTION_ACROSS, NavMeshFace::TERRAIN_LAND, NavMeshFace::TERRAIN_LAND);
}

TEST(NavJumpTest, RoutesAcrossIslands)
{
    const auto mesh = chainMesh();
    ASSERT_EQ(mesh->faces[4]->island, 3);
    ASSERT_EQ(mesh->faces[5]->island, 4);
    const Fx clearance = Fx::fromRaw(fx(0.25));
    {
        Route route;
        route.code = mesh->findPath(ground(2, 5), ground(30, 5), clearance, route.paths, route.jumps);
        EXPECT_EQ(route.code, 3) << "no jumps at all";
        ASSERT_NE(route.paths, nullptr);
        EXPECT_TRUE(route.paths->empty());
        EXPECT_EQ(route.jumps, nullptr);
    }
    jump(*mesh, ground(8, 5), 90 * kDegree);  // to island 2, the shorter way on
    jump(*mesh, ground(20, 5), 90 * kDegree);  // to island 3
    jump(*mesh, ground(9, 9), 90 * kDegree);  // to island 2, nearer the goal
    JumpPoint* nearer = &mesh->faces[0]->jumpPoints.back();
    JumpPoint* second = &mesh->faces[2]->jumpPoints.front();

    // Two jumps in sequence; the first is the start island's jump nearest the goal, though the other
    // would have made the shorter route.
    Route route;
    route.code = mesh->findPath(ground(2, 5), ground(30, 5), clearance, route.paths, route.jumps);
    ASSERT_EQ(route.code, 0);
    ASSERT_NE(route.jumps, nullptr);
    EXPECT_EQ(std::vector<JumpPoint*>(route.jumps->begin(), route.jumps->end()),
              (std::vector<JumpPoint*>{nearer, second}));
    ASSERT_EQ(route.paths->size(), 3u);
    const std::vector<std::vector<Vec>> stretches = {
        {ground(2, 5), ground(9, 9)}, {ground(13, 9), ground(20, 5)}, {ground(26, 5), ground(30, 5)}};
    size_t i = 0;
    for (const dslib::NavPath* path : *route.paths) {
        const std::vector<Vec> got = points(*path);
        ASSERT_EQ(got.size(), 2u) << i;
        EXPECT_TRUE(near(got[0], stretches[i][0])) << i;
        EXPECT_TRUE(near(got[1], stretches[i][1])) << i;
        ++i;
    }

    // Within one island: one path and no jump list.
    Route same;
    same.code = mesh->findPath(ground(1, 1), ground(9, 2), clearance, same.paths, same.jumps);
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(same.paths->size(), 1u);
    EXPECT_EQ(same.jumps, nullptr);

    // No chain of jumps reaches the island standing apart; nor leads back from island 3.
    for (const auto& ends : {std::make_pair(ground(2, 5), ground(55, 5)), std::make_pair(ground(30, 5), ground(2, 5))}) {
        Route apart;
        apart.code = mesh->findPath(ends.first, ends.second, clearance, apart.paths, apart.jumps);
        EXPECT_EQ(apart.code, 3);
        EXPECT_TRUE(apart.paths->empty());
        ASSERT_NE(apart.jumps, nullptr);
        EXPECT_TRUE(apart.jumps->empty());
    }

    // Off the mesh: the start is tested first; the jump list is left as it was.
    std::list<JumpPoint*> untouched;
    const struct {
        Vec start, goal;
        int code;
    } offMesh[] = {{ground(-5, 5), ground(-9, 9), 1}, {ground(-5, 5), ground(2, 5), 1}, {ground(2, 5), ground(-5, 5), 2}};
    for (const auto& c : offMesh) {
        std::list<JumpPoint*>* jumps = &untouched;
        std::list<dslib::NavPath*>* paths = nullptr;
        EXPECT_EQ(mesh->findPath(c.start, c.goal, clearance, paths, jumps), c.code);
        ASSERT_NE(paths, nullptr);
        EXPECT_TRUE(paths->empty());
        delete paths;
        EXPECT_EQ(jumps, &untouched);
    }
}

TEST(NavJumpTest, ChainsOfJumps)
{
    const auto mesh = chainMesh();
    jump(*mesh, ground(8, 5), 90 * kDegree);
    jump(*mesh, ground(20, 5), 90 * kDegree);
    const auto chain = [&](uint8_t from, uint8_t to) {
        std::unique_ptr<std::list<JumpPoint*>> list(mesh->getJumpPointPath(ground(30, 5), from, to));
        return list->size();
    };
    EXPECT_EQ(chain(1, 3), 2u);
    EXPECT_EQ(chain(1, 2), 1u);
    EXPECT_EQ(chain(0, 3), 0u);
    EXPECT_EQ(chain(1, 0), 0u);
    EXPECT_EQ(chain(3, 1), 0u);  // no jump takes off in island 3
    EXPECT_EQ(chain(1, 4), 0u);
    // The search leaves its scratch until the next reset.
    mesh->resetVisitedJumpPoints();
    for (const auto& island : mesh->jumpGraph) {
        for (const JumpPointLink& link : island.second) {
            EXPECT_EQ(link.cost, INT_MAX);
            EXPECT_EQ(link.previous, nullptr);
        }
    }
}

TEST(NavJumpTest, AStretchThatCannotBeWalkedIsAnEmptyPath)
{
    // The jump over the narrow cliff lands past the small island beyond it.
    MeshText text;
    text.rect(0, 0, 10, 10).material("vert").rect(10, 0, 11, 10).material("land").rect(11, 0, 13, 10);
    const auto mesh = meshOf(text.text());
    jump(*mesh, ground(2, 5), 90 * kDegree);
    Route route;
    route.code = mesh->findPath(ground(1, 5), ground(12, 5), Fx(), route.paths, route.jumps);
    EXPECT_EQ(route.code, 0);
    ASSERT_EQ(route.paths->size(), 2u);
    EXPECT_EQ(route.paths->front()->size(), 2u);
    EXPECT_TRUE(route.paths->back()->empty());
}

}  // namespace
