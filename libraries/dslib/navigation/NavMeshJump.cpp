// Jump points between islands and the route search over them.
#include "dslib/navigation/NavMesh.h"

#include "NavFixed.h"
#include "dslib/core/math/AngleTables.h"

#include <algorithm>
#include <climits>

namespace dslib {

using namespace nav;

namespace {

// The probe's reach along the heading: 100.0.
constexpr int32_t kProbeLength = 100 * kOne;

// Degrees in 20.12 to a 16-bit turn (65536 per turn), to the nearest unit.
uint16_t turnOf(int32_t angle)
{
    return static_cast<uint16_t>(floorDiv(int64_t(angle) * 4 + 45, 90));
}

// Route costs stay below the "unreached" mark instead of wrapping on huge meshes.
int32_t saturated(int64_t cost) { return int32_t(std::min<int64_t>(cost, INT_MAX - 1)); }

}  // namespace

void NavMesh::createJumpPoint(const basic_uVector<int>& position, int32_t angle, JumpPoint::Direction direction,
                              NavMeshFace::TerrainType fromTerrain, NavMeshFace::TerrainType toTerrain)
{
    NavMeshFace* face = faceContainingPoint(position);
    if (face == nullptr) {
        return;
    }
    bool failed = false;
    basic_uVector<int> takeOff = position;
    takeOff.y = getHeightOfFace(face, failed);

    const std::array<int16_t, 2>& heading = SinCosTable16[turnOf(angle) >> 4];
    const basic_uVector<int> probeEnd =
        position + basic_uVector<int>(mulRound(kProbeLength, heading[0]), 0, mulRound(kProbeLength, heading[1]));
    const auto crossing = [&](const NavMeshEdge* edge) {
        return intersectSegments(position, probeEnd, vertices[edge->from], vertices[edge->to]);
    };

    const NavMeshEdge* exit = nullptr;
    basic_uVector<int> exitPoint;
    for (const NavMeshEdge* edge : face->faceEdges) {
        exitPoint = crossing(edge);
        if (exitPoint != NO_INTERSECTION) {
            exit = edge;
            break;
        }
    }
    // A probe that leaves the face nowhere within its reach places no jump.
    if (exit == nullptr) {
        return;
    }
    // The landing mirrors the take-off across the crossing.
    const basic_uVector<int> run = ground(exitPoint - position);
    basic_uVector<int> landing = exitPoint + run;
    landing.y = takeOff.y;
    uint8_t island = face->island;
    NavMeshFace* across = exit->neighbour;
    if (across != nullptr && across->terrain == NavMeshFace::TERRAIN_VERTICAL) {
        // Over a cliff or wall face: the landing is measured from where the probe leaves it.
        const NavMeshEdge* far = nullptr;
        basic_uVector<int> farPoint;
        for (const NavMeshEdge* edge : across->faceEdges) {
            const NavMeshFace* beyond = edge->neighbour;
            if (beyond == nullptr || beyond == face || beyond->terrain == NavMeshFace::TERRAIN_VERTICAL) {
                continue;
            }
            farPoint = crossing(edge);
            if (farPoint != NO_INTERSECTION) {
                far = edge;
                break;
            }
        }
        // A wall the probe crosses into no walkable face places no jump.
        if (far == nullptr) {
            return;
        }
        landing = farPoint + run;
        landing.y = getHeightOfFace(far->neighbour, failed);
        island = far->neighbour->island;
    } else if (across != nullptr) {
        landing.y = getHeightOfFace(across, failed);
        island = across->island;
    }
    face->jumpPoints.emplace_back(takeOff, angle, direction, fromTerrain, toTerrain, landing);
    jumpGraph[face->island].emplace_back(&face->jumpPoints.back(), island);
}

void NavMesh::resetVisitedJumpPoints()
{
    for (auto& island : jumpGraph) {
        for (JumpPointLink& link : island.second) {
            link.cost = INT_MAX;
            link.previous = nullptr;
        }
    }
}

void NavMesh::printJumpPointGraph() const
{
    for (const auto& island : jumpGraph) {
        for (const JumpPointLink& link : island.second) {
            (void)link;
        }
    }
}

std::list<JumpPoint*>* NavMesh::getJumpPointPath(const basic_uVector<int>& target, uint8_t fromIsland,
                                                 uint8_t toIsland)
{
    std::list<JumpPoint*>* chain = new std::list<JumpPoint*>();
    if (fromIsland == 0 || toIsland == 0) {
        return chain;
    }
    resetVisitedJumpPoints();
    const auto start = jumpGraph.find(fromIsland);
    if (start == jumpGraph.end() || start->second.empty()) {
        return chain;
    }
    // Only the start island's jump nearest the target starts the search.
    JumpPointLink* seed = nullptr;
    int32_t nearest = INT_MAX;
    for (JumpPointLink& link : start->second) {
        const int32_t distance = (link.jumpPoint->position - target).getLen();
        if (seed == nullptr || distance < nearest) {
            seed = &link;
            nearest = distance;
        }
    }
    seed->cost = 0;

    // The best arrival in every island, those where no jump takes off included: a goal island is
    // often one.
    struct Arrival {
        int32_t cost = INT_MAX;
        JumpPointLink* link = nullptr;
    } arrivals[256];
    std::vector<JumpPointLink*> open;
    for (auto& island : jumpGraph) {
        for (JumpPointLink& link : island.second) {
            open.push_back(&link);
        }
    }
    const size_t linkCount = open.size();
    while (!open.empty()) {
        auto cheapest = open.begin();
        for (auto it = open.begin(); it != open.end(); ++it) {
            if ((*it)->cost < (*cheapest)->cost) {
                cheapest = it;
            }
        }
        JumpPointLink* link = *cheapest;
        open.erase(cheapest);
        if (link->cost == INT_MAX) {
            break;
        }
        const JumpPoint* jump = link->jumpPoint;
        const int32_t arrived = saturated(int64_t(link->cost) + (jump->landing - jump->position).getLen());
        Arrival& arrival = arrivals[link->island];
        if (arrived < arrival.cost) {
            arrival.cost = arrived;
            arrival.link = link;
        }
        const auto onward = jumpGraph.find(link->island);
        if (onward == jumpGraph.end()) {
            continue;
        }
        for (JumpPointLink& next : onward->second) {
            const int32_t cost = saturated(int64_t(arrived) + (next.jumpPoint->position - jump->landing).getLen());
            if (cost < next.cost) {
                next.cost = cost;
                next.previous = link;
            }
        }
    }
    // The walk back is bounded by the number of links as well as by the start of the chain.
    size_t steps = 0;
    for (const JumpPointLink* link = arrivals[toIsland].link; link != nullptr && steps <= linkCount;
         link = link->previous, ++steps) {
        chain->push_front(link->jumpPoint);
    }
    return chain;
}

int NavMesh::findPath(const basic_uVector<int>& start, const basic_uVector<int>& goal, X<int, 12u> clearance,
                      std::list<NavPath*>*& paths, std::list<JumpPoint*>*& jumps)
{
    paths = new std::list<NavPath*>();
    const NavMeshFace* startFace = faceContainingPoint(start);
    const NavMeshFace* goalFace = faceContainingPoint(goal);
    if (startFace == nullptr) {
        return 1;
    }
    if (goalFace == nullptr) {
        return 2;
    }
    if (startFace->island == goalFace->island) {
        paths->push_back(findPathHelper(start, goal, clearance));
        jumps = nullptr;
        return 0;
    }
    if (jumpGraph.empty()) {
        return 3;
    }
    jumps = getJumpPointPath(goal, startFace->island, goalFace->island);
    if (jumps->empty()) {
        return 3;
    }
    basic_uVector<int> from = start;
    for (const JumpPoint* jump : *jumps) {
        paths->push_back(findPathHelper(from, jump->position, clearance));
        from = jump->landing;
    }
    paths->push_back(findPathHelper(from, goal, clearance));
    return 0;
}

}  // namespace dslib
