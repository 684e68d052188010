// Fuzz target of navigation meshes: the bytes are the mesh's text. Once loaded, the mesh is asked
// everything a game would ask of it over and around its bounds: point location, paths and routes,
// jump points, collision and avoidance checks, random points.
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "dslib/navigation/NavMesh.h"
#include "engine_setup.h"
#include "fuzz_target.h"

namespace {

using dslib::basic_uVector;
using Vec = basic_uVector<int>;

// Adds every callback's values into sum, so collision and avoidance results are consumed; the int
// values added to an unsigned sum wrap rather than overflow.
class Walker : public dslib::NavMeshCollidable {
public:
    void onCollision(const Vec& normal, X<int, 12u> depth, int kind) override { sum += normal.x + depth.raw + kind; }
    void onAvoid(const Vec& steer) override { sum += steer.z; }
    int getCollisionKind() override { return 1; }
    unsigned sum = 0;
};

// Deletes each path and then the list; deleting a null jumps pointer does nothing, so either list
// may be absent.
void release(std::list<dslib::NavPath*>* paths, std::list<dslib::JumpPoint*>* jumps)
{
    if (paths != nullptr) {
        for (dslib::NavPath* path : *paths) delete path;
        delete paths;
    }
    delete jumps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    const char* text = reinterpret_cast<const char*>(data);
    // The mesh reads the byte range itself, not a zero-terminated string, so an input with no
    // trailing zero still ends at size.
    dslib::NavMesh mesh(text, text + size);

    // A 5 by 5 lattice over the bounds, reaching a little past them, and the first vertices.
    const auto bounds = mesh.getMeshBounds();
    std::vector<Vec> points;
    for (int i = -1; i <= 5; ++i) {
        for (int j = -1; j <= 5; ++j) {
            // i and j run from -1 to 5, seven values each, so 49 points reach a quarter of the
            // extent past each side: with minX 0 and maxX 8, x goes -2, 0, 2 up to 10. The 64-bit
            // difference keeps a span such as INT_MIN to INT_MAX from overflowing before the
            // division.
            const int64_t x = bounds.minX + (int64_t(bounds.maxX) - bounds.minX) * i / 4;
            const int64_t z = bounds.minZ + (int64_t(bounds.maxZ) - bounds.minZ) * j / 4;
            points.push_back(Vec(int(x), 0, int(z)));
        }
    }
    // Adds at most 16 of the mesh's own vertices, so some lookups land exactly on corners.
    for (size_t i = 0; i < mesh.vertices.size() && i < 16; ++i) points.push_back(mesh.vertices[i]);

    Walker walker, other;
    std::srand(1);
    for (size_t i = 0; i < points.size(); ++i) {
        (void)mesh.faceContainingPoint(points[i]);
        if (i % 3 == 0) {
            mesh.createJumpPoint(points[i], int(i) * 45 * 4096, dslib::JumpPoint::DIRECTION_UP,
                                 dslib::NavMeshFace::TERRAIN_LAND, dslib::NavMeshFace::TERRAIN_WATER);
        }
        if (i % 4 == 0) {
            // Every fourth point gets a circle; those at multiples of 8 (0, 8, 16) belong to
            // walker and the rest (4, 12) to other.
            dslib::NavMeshCollisionCircle* circle =
                mesh.createCollisionCircle(i % 8 == 0 ? &walker : &other, points[i], X<int, 12u>::fromRaw(4096), int(i) * 1024);
            // The direction is cut to 16 bits: i = 12 gives 95028, stored as 29492.
            circle->setDirection(uint16_t(i * 7919));
        }
    }
    // Pairs each even index with its mirror from the end, 0 with the last point and 2 with the
    // third from last.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        // Both lists start null, and findPath may set them through its arguments.
        std::list<dslib::NavPath*>* paths = nullptr;
        std::list<dslib::JumpPoint*>* jumps = nullptr;
        (void)mesh.findPath(points[i], points[points.size() - 1 - i], X<int, 12u>::fromRaw(1024), paths, jumps);
        if (paths != nullptr && !paths->empty()) mesh.massagePath(paths->front(), X<int, 12u>::fromRaw(2048));
        release(paths, jumps);
    }
    mesh.checkCollisions();
    mesh.checkAvoidance();
    (void)mesh.getRandomPoint();
    (void)mesh.getRandomPointInTerrain(dslib::NavMeshFace::TERRAIN_WATER);
    (void)mesh.getFaceInHalfSpace(points.front(), Vec(4096, 0, 0), true);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    // Faces index vertices from 1, and each usemtl line sets the material of the faces after it.
    const std::string grid =
        "# two rows of squares with water, a cliff and a land face up high\n"
        "v  0 0 0\nv  0 0 1\nv  1 0 1\nv  1 0 0\nv  2 0 1\nv  2 0 0\nv  0 0 2\nv  1 0 2\nv  2 0 2\n"
        "v  3 4 0\nv  3 4 2\nv  5 4 0\nv  5 4 2\n"
        "vt 0.5 0.5\nvn 0 1 0\n"
        "usemtl land\nf 1 2 3 4\nf 4 3 5 6\n"
        "usemtl water\nf 2 7 8 3\n"
        "usemtl ground\nf 3 8 9 5\n"
        "usemtl vert\nf 6 5 11 10\nf 5 9 11\n"
        "usemtl land\nf 10 11 13 12\n";
    const std::string crlf = "v  0 0 0\r\nv  0 0 4\r\nv  4 0 4\r\nv  4 0 0\r\nusemtl water\r\nf 1/1/1 2/2/2 3/3/3 4/4/4\r\n";
    const std::string degenerate =
        "v  0 0 0\nv  0 0 1\nv  1 0 1\nv  1 0 0\nv  1 0 0\nf 1 2 2 3 4\nf 4 3 2 1\nf 1 2 3 4 5 \nf 4 5 3\n";
    const std::vector<std::string> texts = {
        grid,
        crlf,
        degenerate,
        "v  1.5 -2.25 0.0001220703125\nv 1.5 2 3\nv  -7 0 9\nf 1 2 3\n",
        // Damaged: a missing vertex, vertex 0, a huge number, a line that is not a number.
        grid + "f 1 2 99\n",
        "v  0 0 0\nv  0 0 1\nv  1 0 0\nf 0 1 2\n",
        "v  1e300 0 0\nv  0 0 1\nv  1 0 0\nf 1 2 3\n",
        "v  nan 0 0\nf 1 1 1\n",
        "f 1  2 3\nusemtl\n",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
