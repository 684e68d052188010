// The navigation mesh: where characters of a 3D scene may walk. A polygon mesh on the ground plane
// (x and z; y is height) read from a subset of the Wavefront OBJ text format, whose material names
// give each face's terrain. It links neighbouring faces, numbers islands (connected areas of one
// terrain), files wall edges into the edge quadtree and faces into a 10 by 10 grid for point location,
// and offers path finding, jumps between islands, collision circles and a debug overlay.
//
// Fixed point throughout: 20.12 products rounded as (p + 2048) >> 12 unless said truncated; lengths
// are the floor square root of the 64-bit sum of squared raw components.
#pragma once

#include "dslib/core/math/Box.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Vector.h"
#include "dslib/navigation/NavMeshCollision.h"
#include "dslib/navigation/NavMeshFace.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace dslib {

class QuadTree;

// What intersectSegments returns when the segments do not cross: (1.0, 1.0, 1.0). A real crossing
// has y = 0, so it never equals this.
extern const basic_uVector<int> NO_INTERSECTION;

class NavMesh {
public:
    static constexpr int kGridSize = 10;

    // Parses the text between the two pointers.
    NavMesh(const char* begin, const char* end);
    // Loads the resource of the name followed by ".obj".
    explicit NavMesh(const std::string& name);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Loading. A damaged text (a malformed line, a face naming a vertex that does not exist, a number
    // too large to hold) and a missing resource leave the mesh empty, with a debug message.
    void loadMesh(const std::string& name);
    void loadMeshData(const char* begin, const char* end);
    // False when the last load was missing or damaged.
    bool isLoaded() const { return loaded; }

    // Geometry on the ground plane.
    static basic_uVector<int> perpXZ(const basic_uVector<int>& v);
    // The crossing of segment a-b with segment c-d in x and z (y = 0), or NO_INTERSECTION. A crossing
    // exactly at a or c does not count; one exactly at b or d does.
    static basic_uVector<int> intersectSegments(basic_uVector<int> a, basic_uVector<int> b, basic_uVector<int> c,
                                                basic_uVector<int> d);
    // Sets count to the number of points where the line through a and b meets the circle and fills
    // `intersections` with them (only those on the segment unless wholeLine). Points keep a's height.
    std::vector<basic_uVector<int>>& intersectSegmentCircle(uint8_t& count, const basic_uVector<int>& a,
                                                            const basic_uVector<int>& b,
                                                            const basic_uVector<int>& centre, X<int, 12u> radius,
                                                            bool wholeLine);

    // Point location and face queries.
    NavMeshFace* faceContainingPoint(const basic_uVector<int>& p) const;
    // Inside or on the border, in x and z.
    bool doesFaceContainPoint(const NavMeshFace* face, const basic_uVector<int>& p) const;
    // Whether the face contains the average of its vertices: false for a face wound the wrong way.
    bool checkFaceWinding(const NavMeshFace* face) const;
    int getHeightOfFace(const NavMeshFace* face, bool& failed) const;
    basic_uBox<int> faceToAABB(const NavMeshFace* face) const;
    basic_uBox<int> getMeshBounds() const;
    basic_uVector<int> getRandomPoint() const;
    basic_uVector<int> getRandomPointInTerrain(NavMeshFace::TerrainType terrain) const;
    basic_uVector<int> randomPointInFace(const NavMeshFace* face) const;
    // The first face lying in front of the plane through point with the given normal: with any
    // vertex in front, or with all of them when `all` is set.
    NavMeshFace* getFaceInHalfSpace(const basic_uVector<int>& point, const basic_uVector<int>& normal,
                                    bool all) const;

    // Collision circles; the mesh owns them.
    NavMeshCollisionCircle* createCollisionCircle(NavMeshCollidable* owner, const basic_uVector<int>& position,
                                                  X<int, 12u> radius, const int& speed);
    void deleteCollisionCircle(NavMeshCollisionCircle* circle);
    // The box the circle covers in this update: its start and end positions widened by the radius.
    basic_uBox<int> collisionCircleToAABB(const NavMeshCollisionCircle* circle) const;
    // Tells owners about circles overlapping each other and circles touching wall edges.
    void checkCollisions();
    // Tells owners which way to steer past a circle in their way 4.0 ahead.
    void checkAvoidance();

    // Path finding within one island: a greedy walk from face to face with backtracking. The path is
    // new and owned by the caller; empty when there is none.
    NavPath* findPathHelper(const basic_uVector<int>& start, const basic_uVector<int>& goal, X<int, 12u> clearance);
    // Bends the first leg of the path around the first registered circle its line meets.
    void massagePath(NavPath* path, X<int, 12u> clearance);
    void resetVisitedFaces();

    // Jumps between islands. Angles are degrees in 20.12; 0 heads along +z.
    void createJumpPoint(const basic_uVector<int>& position, int32_t angle, JumpPoint::Direction direction,
                         NavMeshFace::TerrainType fromTerrain, NavMeshFace::TerrainType toTerrain);
    // The chain of jumps from fromIsland to toIsland, starting with fromIsland's jump nearest the
    // target; new, owned by the caller, possibly empty.
    std::list<JumpPoint*>* getJumpPointPath(const basic_uVector<int>& target, uint8_t fromIsland, uint8_t toIsland);
    // 0: route found (one path per stretch between jumps); 1: start off the mesh; 2: goal off the
    // mesh; 3: no chain of jumps joins the islands. `paths` always receives a new list; the caller
    // owns it, its paths and the jump list.
    int findPath(const basic_uVector<int>& start, const basic_uVector<int>& goal, X<int, 12u> clearance,
                 std::list<NavPath*>*& paths, std::list<JumpPoint*>*& jumps);
    void resetVisitedJumpPoints();
    void printJumpPointGraph() const;

    // The debug overlay, drawn through the 3D camera of the screen in use.
    void drawOverlay() const;
    void drawPathOverlay(const NavPath* path) const;

    QuadTree* quadTree = nullptr;
    // Point-location grid: column from x, row from z.
    std::vector<std::vector<std::vector<NavMeshFace*>>> faceGrid;
    X<int, 12u> cellWidth;
    X<int, 12u> cellDepth;
    std::vector<NavMeshFace*> faces;
    std::vector<NavMeshEdge*> meshEdges;
    std::vector<basic_uVector<int>> vertices;
    std::map<uint8_t, std::list<JumpPointLink>> jumpGraph;
    std::vector<NavMeshCollisionCircle*> collisionCircles;
    // Scratch of intersectSegmentCircle: read the points before the next call.
    std::vector<basic_uVector<int>> intersections;

private:
    struct ParsedFace;

    bool parse(const char* begin, const char* end, std::vector<ParsedFace>& parsed, const char*& fault);
    void build(std::vector<ParsedFace>& parsed);
    void clear();
    void linkNeighbours();
    void computeIslands();
    void computeIslandsHelper(NavMeshFace* face, uint8_t number);
    void buildQuadTree();
    void buildSpatialIndex();
    bool isWallEdge(const NavMeshEdge* edge) const;

    // Faces and edges live in two blocks, so edges (which the quadtree orders by address) keep their
    // creation order and results do not depend on the allocator.
    std::vector<NavMeshFace> faceStore;
    std::vector<NavMeshEdge> edgeStore;
    bool loaded = false;
};

}  // namespace dslib
