// Loading navigation meshes from their text: vertices, faces, materials, neighbour links, islands,
// wall edges, point location and the face queries; damaged texts and missing resources.
#include "NavTestSupport.h"

#include "dslib/core/Memory.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/math/Math.h"
#include "dslib/navigation/QuadTree.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "gfx/GfxTestSupport.h"
#include "libraries/dslib/core/file/LanguagePrefix.h"

#include <cstdlib>
#include <random>
#include <set>

namespace {

using dslib::NavMesh;
using dslib::NavMeshEdge;
using dslib::NavMeshFace;
using namespace nav_test;

std::vector<uint16_t> indices(const NavMeshFace* face) { return face->vertexIndices; }

TEST(NavMeshTest, VertexLinesReadTheirNumbersFromFixedPlaces)
{
    const std::string text =
        "v  1.5 -2.25 0.0001220703125\n"
        "v  -0.0001220703125 0 0\n"
        "v 1.5 2 3\n"          // one separator: x is read from the fourth character, ".5"
        "vt 0.5 0.25\n"        // texture coordinates count as vertices; the missing z reads 0
        "vn 0 1 0\n"
        "v  +2 3e1 -.5\r\n";  // a carriage return stays in the line and ends the last number
    const auto mesh = meshOf(text);
    EXPECT_TRUE(mesh->isLoaded());
    const std::vector<Vec> expected = {Vec(6144, -9216, 1), Vec(-1, 0, 0),         Vec(2048, 8192, 12288),
                                       Vec(2048, 1024, 0),  Vec(0, kOne, 0),       Vec(8192, 30 * kOne, -2048)};
    EXPECT_EQ(mesh->vertices, expected);
}

TEST(NavMeshTest, FaceLinesAndMaterials)
{
    const std::string text =
        "# a comment, an object, a group, smoothing and a material library are ignored\n"
        "o mesh\ng part\ns 1\nmtllib mesh.mtl\n\n"
        "v  0 0 0\nv  0 0 1\nv  1 0 1\nv  1 0 0\n"
        "f 1 2 3 \n"                    // a trailing space
        "usemtl water\n"
        "f 1/4/7 2/5/8 3/6/9\n"         // the first number of each reference
        "usemtl Water\nf 1 2 3 4\r\n"   // names are case-sensitive; the carriage return ends the number
        "usemtl vert\nf 4 3 2\n"
        "usemtl water\r\nf 1 2 3\n"     // a carriage return makes another name
        "usemtl\nf 2 3 4\n"             // no name at all
        "usemtl ground\nf 3 4 1\n"
        "f 4 1 2\n";
    const auto mesh = meshOf(text);
    ASSERT_TRUE(mesh->isLoaded());
    ASSERT_EQ(mesh->faces.size(), 8u);
    const std::vector<std::vector<uint16_t>> corners = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2, 3}, {3, 2, 1},
                                                        {0, 1, 2}, {1, 2, 3}, {2, 3, 0},    {3, 0, 1}};
    const NavMeshFace::TerrainType terrain[] = {NavMeshFace::TERRAIN_LAND,  NavMeshFace::TERRAIN_WATER,
                                                NavMeshFace::TERRAIN_LAND,  NavMeshFace::TERRAIN_VERTICAL,
                                                NavMeshFace::TERRAIN_LAND,  NavMeshFace::TERRAIN_LAND,
                                                NavMeshFace::TERRAIN_LAND,  NavMeshFace::TERRAIN_LAND};
    for (size_t i = 0; i < mesh->faces.size(); ++i) {
        EXPECT_EQ(indices(mesh->faces[i]), corners[i]) << i;
        EXPECT_EQ(mesh->faces[i]->terrain, terrain[i]) << i;
    }
    EXPECT_EQ(mesh->faces[3]->island, 0);
    // Edges in winding order, the closing edge last, in creation order in the mesh.
    const NavMeshFace* quad = mesh->faces[2];
    ASSERT_EQ(quad->faceEdges.size(), 4u);
    EXPECT_EQ(quad->faceEdges[3]->from, 3);
    EXPECT_EQ(quad->faceEdges[3]->to, 0);
    EXPECT_EQ(quad->faceEdges[0]->face, quad);
    EXPECT_EQ(mesh->meshEdges.size(), 3u + 3 + 4 + 3 + 3 + 3 + 3 + 3);
    EXPECT_EQ(mesh->meshEdges[6], quad->faceEdges[0]);
}

TEST(NavMeshTest, SidesRunningBothWaysLinkTheirFaces)
{
    // Triangles (1, 2, 3) and (3, 2, 4) share the side 2-3.
    const std::string text = "v  0 0 0\nv  0 0 10\nv  10 0 0\nv  10 0 10\nf 1 2 3\nf 3 2 4\n";
    const auto mesh = meshOf(text);
    ASSERT_EQ(mesh->faces.size(), 2u);
    NavMeshFace* first = mesh->faces[0];
    NavMeshFace* second = mesh->faces[1];
    std::set<NavMeshEdge*> walls;
    for (NavMeshEdge* edge : mesh->meshEdges) {
        const bool shared = (edge->from == 1 && edge->to == 2) || (edge->from == 2 && edge->to == 1);
        EXPECT_EQ(edge->neighbour, shared ? (edge->face == first ? second : first) : nullptr)
            << edge->from << "->" << edge->to;
        if (!shared) walls.insert(edge);
    }
    EXPECT_EQ(first->faceEdges[1]->neighbour, second);
    EXPECT_EQ(second->faceEdges[0]->neighbour, first);
    // Boundary edges are walls: exactly they are filed in the quadtree.
    EXPECT_EQ(*mesh->quadTree->query(mesh->getMeshBounds()), walls);
    EXPECT_EQ(first->island, second->island);

    // Two faces sharing a side in the same direction (one wound the wrong way) are not linked.
    const auto same = meshOf("v  0 0 0\nv  0 0 10\nv  10 0 0\nv  -10 0 0\nf 1 2 3\nf 1 2 4\n");
    for (const NavMeshEdge* edge : same->meshEdges) EXPECT_EQ(edge->neighbour, nullptr);
    EXPECT_NE(same->faces[0]->island, same->faces[1]->island);
}

TEST(NavMeshTest, IslandsAreConnectedAreasOfOneTerrain)
{
    // A row of faces: land, water, land, vertical, land, land; then a lone land face.
    MeshText text;
    text.rect(0, 0, 1, 1).material("water").rect(1, 0, 2, 1).material("land").rect(2, 0, 3, 1);
    text.material("vert").rect(3, 0, 4, 1).material("ground").rect(4, 0, 5, 1).rect(5, 0, 6, 1).rect(10, 10, 11, 11);
    const auto mesh = meshOf(text.text());
    ASSERT_EQ(mesh->faces.size(), 7u);
    const int islands[] = {1, 2, 3, 0, 4, 4, 5};
    for (size_t i = 0; i < mesh->faces.size(); ++i) EXPECT_EQ(mesh->faces[i]->island, islands[i]) << i;
    // Sides towards the vertical face are walls even though they have a neighbour.
    const std::set<NavMeshEdge*>* walls = mesh->quadTree->query(mesh->getMeshBounds());
    for (NavMeshEdge* edge : mesh->meshEdges) {
        const bool wall = edge->neighbour == nullptr || edge->neighbour->terrain == NavMeshFace::TERRAIN_VERTICAL;
        EXPECT_EQ(walls->count(edge), wall ? 1u : 0u);
    }
}

TEST(NavMeshTest, IslandNumbersStopAt255)
{
    MeshText text;
    for (int i = 0; i < 300; ++i) text.rect(i * 2, 0, i * 2 + 1, 1);
    const auto mesh = meshOf(text.text());
    ASSERT_EQ(mesh->faces.size(), 300u);
    EXPECT_EQ(mesh->faces[254]->island, 255);
    EXPECT_EQ(mesh->faces[255]->island, 0);
    EXPECT_EQ(mesh->faces[299]->island, 0);
}

TEST(NavMeshTest, PointsAreLocatedInTheirFaces)
{
    // A 3 by 3 block of unit squares from (1, 1), and a clockwise face beside it.
    MeshText text;
    for (int x = 0; x < 3; ++x) {
        for (int z = 0; z < 3; ++z) text.rect(1 + x, 1 + z, 2 + x, 2 + z);
    }
    text.face({text.vertex(6, 1), text.vertex(7, 1), text.vertex(7, 2), text.vertex(6, 2)});
    const auto mesh = meshOf(text.text());
    ASSERT_EQ(mesh->faces.size(), 10u);
    EXPECT_EQ(mesh->faceContainingPoint(ground(1.5, 1.5)), mesh->faces[0]);
    EXPECT_EQ(mesh->faceContainingPoint(ground(3.5, 2.5)), mesh->faces[7]);
    // On a side or a corner: inside both faces.
    EXPECT_TRUE(mesh->doesFaceContainPoint(mesh->faces[0], ground(2, 1.5)));
    EXPECT_TRUE(mesh->doesFaceContainPoint(mesh->faces[3], ground(2, 1.5)));
    EXPECT_TRUE(mesh->doesFaceContainPoint(mesh->faces[4], ground(2, 2)));
    EXPECT_TRUE(mesh->doesFaceContainPoint(mesh->faces[0], ground(1, 1)));
    const NavMeshFace* onSide = mesh->faceContainingPoint(ground(2, 1.5));
    EXPECT_TRUE(onSide == mesh->faces[0] || onSide == mesh->faces[3]);
    EXPECT_EQ(mesh->faceContainingPoint(ground(0.5, 1.5)), nullptr);
    EXPECT_EQ(mesh->faceContainingPoint(ground(500, 1.5)), nullptr);
    EXPECT_EQ(mesh->faceContainingPoint(ground(-500, -500)), nullptr);
    // The clockwise face holds none of its inner points.
    EXPECT_EQ(mesh->faceContainingPoint(ground(6.5, 1.5)), nullptr);
    EXPECT_FALSE(mesh->doesFaceContainPoint(mesh->faces[9], ground(6.5, 1.5)));
    EXPECT_FALSE(mesh->checkFaceWinding(mesh->faces[9]));
    EXPECT_TRUE(mesh->checkFaceWinding(mesh->faces[0]));

    bool failed = false;
    EXPECT_EQ(mesh->getHeightOfFace(mesh->faces[0], failed), 0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(mesh->getHeightOfFace(nullptr, failed), 0);
    EXPECT_TRUE(failed);
    const auto box = mesh->faceToAABB(mesh->faces[5]);
    EXPECT_EQ(Vec(box.minX, box.minY, box.minZ), ground(2, 3));
    EXPECT_EQ(Vec(box.maxX, box.maxY, box.maxZ), ground(3, 4));
}

TEST(NavMeshTest, PointLocationAgreesWithAScanOfEveryFace)
{
    // Triangles of irregular sizes over a sheared lattice, at varied heights and away from the origin.
    MeshText text;
    const auto corner = [&](int i, int j) { return text.vertex(20 + i * 1.5 + j * 0.25, -7 + j * 1.25 - i * 0.5, i + j); };
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 9; ++j) {
            text.face({corner(i, j), corner(i, j + 1), corner(i + 1, j)});
            text.face({corner(i + 1, j), corner(i, j + 1), corner(i + 1, j + 1)});
        }
    }
    const auto mesh = meshOf(text.text());
    ASSERT_EQ(mesh->faces.size(), 12u * 9 * 2);
    for (const NavMeshFace* face : mesh->faces) ASSERT_TRUE(mesh->checkFaceWinding(face));
    std::mt19937 random(99);
    std::uniform_real_distribution<double> x(15, 45), z(-16, 8);
    for (int n = 0; n < 2000; ++n) {
        const Vec p = ground(x(random), z(random));
        std::set<const NavMeshFace*> containing;
        for (const NavMeshFace* face : mesh->faces) {
            if (mesh->doesFaceContainPoint(face, p)) containing.insert(face);
        }
        const NavMeshFace* found = mesh->faceContainingPoint(p);
        if (containing.empty()) {
            EXPECT_EQ(found, nullptr) << show(p);
        } else {
            EXPECT_EQ(containing.count(found), 1u) << show(p);
        }
    }
}

TEST(NavMeshTest, LongSlopingSliversAreFoundEverywhere)
{
    // Thin triangles high up and sloping, crossing grid cells that hold none of their corners: the
    // cells they cross are found through their sides, on the ground plane.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(2, 38), height(80, 120);
    for (int round = 0; round < 20; ++round) {
        MeshText text;
        text.rect(-0.5, -0.5, 0, 0).rect(40, 40, 40.5, 40.5);
        std::vector<std::vector<Vec>> slivers;
        for (int n = 0; n < 4; ++n) {
            const double x0 = coordinate(random), z0 = coordinate(random), x1 = coordinate(random), z1 = coordinate(random);
            const double y0 = height(random), y1 = height(random);
            const double dx = x1 - x0, dz = z1 - z0;
            const double length = std::sqrt(dx * dx + dz * dz);
            // A quarter unit wide at the far end, wound as the mesh expects.
            const double ox = -dz / length * 0.125, oz = dx / length * 0.125;
            text.face({text.vertex(x0, z0, y0), text.vertex(x1 + ox, z1 + oz, y1), text.vertex(x1 - ox, z1 - oz, y1)});
        }
        const auto mesh = meshOf(text.text());
        for (size_t f = 2; f < mesh->faces.size(); ++f) {
            const NavMeshFace* face = mesh->faces[f];
            ASSERT_TRUE(mesh->checkFaceWinding(face));
            const Vec& a = mesh->vertices[face->vertexIndices[0]];
            const Vec& b = mesh->vertices[face->vertexIndices[1]];
            const Vec& c = mesh->vertices[face->vertexIndices[2]];
            for (int k = 1; k < 40; ++k) {
                // Points along the sliver's middle.
                const double t = k / 40.0;
                const Vec p = Vec(int(a.x + t * ((b.x + c.x) / 2.0 - a.x)), 0, int(a.z + t * ((b.z + c.z) / 2.0 - a.z)));
                if (!mesh->doesFaceContainPoint(face, p)) continue;
                EXPECT_NE(mesh->faceContainingPoint(p), nullptr) << "round " << round << " " << show(p);
            }
        }
    }
}

TEST(NavMeshTest, RandomPointsLieInQualifyingFaces)
{
    MeshText text;
    text.rect(0, 0, 4, 4, 2).material("water").rect(4, 0, 6, 4, 1).material("vert").rect(6, 0, 7, 4, 5);
    text.material("land").face({text.vertex(0, 4, 3), text.vertex(2, 9, 3), text.vertex(4, 4, 3)});
    const auto mesh = meshOf(text.text());
    ASSERT_EQ(mesh->faces.size(), 4u);
    // The weights are truncated, so a point may fall short of its face by a few raw units.
    const auto within = [&](const NavMeshFace* face, const Vec& p) {
        const auto box = mesh->faceToAABB(face);
        bool failed = false;
        const int tolerance = 16;
        return p.x >= box.minX - tolerance && p.x <= box.maxX + tolerance && p.z >= box.minZ - tolerance &&
               p.z <= box.maxZ + tolerance && std::abs(p.y - mesh->getHeightOfFace(face, failed)) <= tolerance;
    };
    std::srand(7);
    std::set<const NavMeshFace*> landed;
    for (int n = 0; n < 300; ++n) {
        const Vec p = mesh->getRandomPoint();
        const NavMeshFace* face = nullptr;
        for (const NavMeshFace* f : mesh->faces) {
            if (within(f, p)) face = f;
        }
        ASSERT_NE(face, nullptr) << show(p);
        EXPECT_NE(face->terrain, NavMeshFace::TERRAIN_VERTICAL) << show(p);
        landed.insert(face);

        const Vec wet = mesh->getRandomPointInTerrain(NavMeshFace::TERRAIN_WATER);
        EXPECT_TRUE(within(mesh->faces[1], wet)) << show(wet);
        const Vec inTriangle = mesh->randomPointInFace(mesh->faces[3]);
        EXPECT_TRUE(within(mesh->faces[3], inTriangle)) << show(inTriangle);
    }
    EXPECT_EQ(landed.size(), 3u);

    // No face qualifies: the picks still return.
    const auto cliffs = meshOf("usemtl vert\nv  0 0 0\nv  0 0 1\nv  1 0 0\nf 1 2 3\n");
    EXPECT_EQ(cliffs->getRandomPoint(), Vec());
    EXPECT_EQ(cliffs->getRandomPointInTerrain(NavMeshFace::TERRAIN_WATER), Vec());
    const auto empty = meshOf("");
    EXPECT_EQ(empty->getRandomPoint(), Vec());
    EXPECT_EQ(empty->randomPointInFace(nullptr), Vec());
}

TEST(NavMeshTest, FacesInAHalfSpace)
{
    // The first face straddles x = 5; the second lies wholly beyond it.
    MeshText text;
    text.rect(4, 0, 6, 1).rect(7, 0, 8, 1).rect(-3, 0, -2, 1);
    const auto mesh = meshOf(text.text());
    const Vec normal = ground(1, 0);
    EXPECT_EQ(mesh->getFaceInHalfSpace(ground(5, 0), normal, false), mesh->faces[0]);
    EXPECT_EQ(mesh->getFaceInHalfSpace(ground(5, 0), normal, true), mesh->faces[1]);
    EXPECT_EQ(mesh->getFaceInHalfSpace(ground(20, 0), normal, false), nullptr);
    // A vertex on the plane's point is not in front of it.
    EXPECT_EQ(mesh->getFaceInHalfSpace(ground(8, 1), normal, false), nullptr);
    EXPECT_EQ(mesh->getFaceInHalfSpace(ground(0, 0), ground(-1, 0), true), mesh->faces[2]);
}

TEST(NavMeshTest, DamagedTextsLeaveTheMeshEmpty)
{
    const std::string square = "v  0 0 0\nv  0 0 1\nv  1 0 1\nv  1 0 0\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a vertex that does not exist", square + "f 1 2 5\n"},
        {"vertex 0", square + "f 0 1 2\n"},
        {"a negative reference", square + "f -1 -2 -3\n"},
        {"a reference that is not a number", square + "f 1 x 3\n"},
        {"two spaces between references", square + "f 1  2 3\n"},
        {"a reference past 16 bits", square + "f 1 2 65537\n"},
        {"a reference of many digits", square + "f 1 2 99999999999999999999999\n"},
        {"only two references", square + "f 1 2\n"},
        {"a face line without references", square + "f\n"},
        {"a vertex that is not a number", "v  one 2 3\n" + square + "f 1 2 3\n"},
        {"a second number that is not one", "v  1 two 3\n" + square + "f 1 2 3\n"},
        {"infinity", "v  inf 0 0\n" + square + "f 1 2 3\n"},
        {"not a number", "v  0 nan 0\n" + square + "f 1 2 3\n"},
        {"an exponent too large", "v  0 0 1e400\n" + square + "f 1 2 3\n"},
        {"a coordinate too large to hold", "v  200000 0 0\n" + square + "f 1 2 3\n"},
        {"a sign alone", "v  - 0 0\n" + square + "f 1 2 3\n"},
    };
    for (const auto& c : cases) {
        const auto mesh = meshOf(c.text);
        EXPECT_FALSE(mesh->isLoaded()) << c.what;
        EXPECT_TRUE(mesh->faces.empty()) << c.what;
        EXPECT_TRUE(mesh->vertices.empty()) << c.what;
        // An empty mesh answers every query.
        EXPECT_EQ(mesh->faceContainingPoint(ground(0.5, 0.5)), nullptr) << c.what;
        Route route;
        route.code = mesh->findPath(ground(0.5, 0.5), ground(0.2, 0.2), Fx(), route.paths, route.jumps);
        EXPECT_EQ(route.code, 1) << c.what;
    }
    // The same square with a sound face loads.
    EXPECT_TRUE(meshOf(square + "f 1 2 3 4\n")->isLoaded());
    // A face of many references, the same vertex repeated, is not damage.
    std::string many = square + "f 1 2 3";
    for (int i = 0; i < 3000; ++i) many += " 4";
    const auto mesh = meshOf(many + "\nf 4 3 2 1\nf 1 2 3 4\n");
    EXPECT_TRUE(mesh->isLoaded());
    EXPECT_EQ(mesh->faces.size(), 3u);
}

class NavMeshResourceTest : public ::testing::Test {
protected:
    NavMeshResourceTest()
    {
        dslib::Math::initCRC32Table();
        dslib::Memory::init(true);
        dslib::overrideLanguagePrefix("");
        m_resources.appendFactory(new dslib::FileResourceFactory());
    }
    ~NavMeshResourceTest() override { dslib::overrideLanguagePrefix(nullptr); }

    dslib::FileMan m_files;
    dslib::ResourceManager m_resources;
    gfx_test::ScopedSlot<dslib::FileMan> m_fileSlot{theDSLib.m_pFileMan, &m_files};
    gfx_test::ScopedSlot<dslib::ResourceManager> m_resourceSlot{theDSLib.m_pResourceManager, &m_resources};
};

TEST_F(NavMeshResourceTest, MeshesLoadByNameWithTheirExtension)
{
    const std::string text = "v  0 0 0\nv  0 0 2\nv  2 0 2\nv  2 0 0\nf 1 2 3 4\n";
    ASSERT_TRUE(m_files.registerRamFile("/meshes/yard.obj", text.data(), unsigned(text.size())));
    NavMesh mesh(std::string("meshes/yard"));
    EXPECT_TRUE(mesh.isLoaded());
    ASSERT_EQ(mesh.faces.size(), 1u);
    EXPECT_EQ(mesh.faceContainingPoint(ground(1, 1)), mesh.faces[0]);

    NavMesh missing(std::string("meshes/nowhere"));
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_TRUE(missing.faces.empty());
    EXPECT_EQ(missing.faceContainingPoint(ground(1, 1)), nullptr);

    // A reload replaces the geometry; the circles stay with their owners.
    dslib::NavMeshCollisionCircle* circle = mesh.createCollisionCircle(nullptr, ground(1, 1), Fx::fromRaw(kOne), 0);
    const std::string damaged = "v  0 0 0\nf 1 2 3\n";
    ASSERT_TRUE(m_files.registerRamFile("/meshes/broken.obj", damaged.data(), unsigned(damaged.size())));
    mesh.loadMesh("meshes/broken");
    EXPECT_FALSE(mesh.isLoaded());
    EXPECT_TRUE(mesh.faces.empty());
    EXPECT_EQ(mesh.collisionCircles, std::vector<dslib::NavMeshCollisionCircle*>{circle});
    m_resources.clear();
    m_files.unregisterRamFile("/meshes/yard.obj");
    m_files.unregisterRamFile("/meshes/broken.obj");
}

}  // namespace

