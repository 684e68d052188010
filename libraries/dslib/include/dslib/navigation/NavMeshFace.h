// The records of the navigation mesh: faces with their edges, the jump points that take off from a
// face and the links that join islands through them.
#pragma once

#include "dslib/core/math/Vector.h"

#include <climits>
#include <cstdint>
#include <list>
#include <vector>

namespace dslib {

struct NavMeshFace;
struct JumpPoint;

// One side of a face; a side shared by two faces exists twice, once in each direction.
struct NavMeshEdge {
    NavMeshEdge(uint16_t fromIndex, uint16_t toIndex, NavMeshFace* ownFace)
        : from(fromIndex), to(toIndex), face(ownFace) {}

    uint16_t from;
    uint16_t to;
    NavMeshFace* face;
    // The face across this side; null on the mesh boundary.
    NavMeshFace* neighbour = nullptr;
};

struct NavMeshFace {
    enum TerrainType : int32_t { TERRAIN_LAND = 0, TERRAIN_WATER = 1, TERRAIN_VERTICAL = 2 };

    // In winding order; the mesh owns the edges.
    std::vector<NavMeshEdge*> faceEdges;
    std::vector<uint16_t> vertexIndices;
    // 0: no island (vertical faces, and faces of islands past the 255th).
    uint8_t island = 0;
    uint8_t visited = 0;
    TerrainType terrain = TERRAIN_LAND;
    // Held by value in a list, so a jump point keeps its address while the mesh lives.
    std::list<JumpPoint> jumpPoints;
};

struct JumpPoint {
    // Kept for the creator; the mesh never reads it.
    enum Direction : int32_t { DIRECTION_UP = 0, DIRECTION_DOWN = 1, DIRECTION_ACROSS = 2 };

    JumpPoint(const basic_uVector<int>& takeOff, int32_t heading, Direction kind, NavMeshFace::TerrainType from,
              NavMeshFace::TerrainType to, const basic_uVector<int>& landingPoint)
        : position(takeOff), landing(landingPoint), angle(heading), direction(kind), fromTerrain(from),
          toTerrain(to) {}

    // The take-off point, at the height of the take-off face.
    basic_uVector<int> position;
    basic_uVector<int> landing;
    // Degrees in 20.12; 0 heads along +z, 90 along +x.
    int32_t angle;
    Direction direction;
    NavMeshFace::TerrainType fromTerrain;
    NavMeshFace::TerrainType toTerrain;
};

// A jump as an arc of the graph between islands; cost and previous are scratch of the route search.
struct JumpPointLink {
    JumpPointLink(JumpPoint* jump, uint8_t destination) : jumpPoint(jump), island(destination) {}

    JumpPoint* jumpPoint;
    // The island the jump lands in.
    uint8_t island;
    int32_t cost = INT_MAX;
    JumpPointLink* previous = nullptr;
};

// A walk as a polyline; made by the path search and owned by the caller.
using NavPath = std::list<basic_uVector<int>>;

}  // namespace dslib
