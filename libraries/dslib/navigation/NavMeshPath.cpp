// Path finding within one island: a greedy depth-first walk from face to face with backtracking, and
// the bend of a path's first leg around a collision circle.
#include "dslib/navigation/NavMesh.h"

#include "NavFixed.h"

#include <climits>
#include <iterator>
#include <utility>

namespace dslib {

using namespace nav;

namespace {

bool isOpen(const NavMeshFace* face, const NavMeshEdge* edge)
{
    const NavMeshFace* across = edge->neighbour;
    return across != nullptr && across->visited == 0 && across->terrain == face->terrain;
}

}  // namespace

void NavMesh::resetVisitedFaces()
{
    for (NavMeshFace* face : faces) {
        face->visited = 0;
    }
}

// Ends: every step either enters a face not yet visited or takes an entry off the branch stack, and a
// face is pushed only when it has an open neighbour that the waypoint step will then take.
NavPath* NavMesh::findPathHelper(const basic_uVector<int>& start, const basic_uVector<int>& goal,
                                 X<int, 12u> clearance)
{
    NavPath* path = new NavPath();
    NavMeshFace* startFace = faceContainingPoint(start);
    NavMeshFace* goalFace = faceContainingPoint(goal);
    if (startFace == nullptr || goalFace == nullptr) {
        return path;
    }
    if (startFace == goalFace) {
        path->push_back(start);
        path->push_back(goal);
        return path;
    }
    if (startFace->island != goalFace->island) {
        return path;
    }
    std::vector<std::pair<NavMeshFace*, size_t>> branches;
    resetVisitedFaces();
    path->push_back(start);
    NavMeshFace* face = startFace;
    for (;;) {
        face->visited = 1;
        size_t open = 0;
        for (const NavMeshEdge* edge : face->faceEdges) {
            open += isOpen(face, edge) ? 1 : 0;
        }
        if (open >= 2) {
            branches.emplace_back(face, path->size());
        }

        // Straight on where the line to the goal leaves the face into an open neighbour.
        bool moved = false;
        for (const NavMeshEdge* edge : face->faceEdges) {
            if (edge->neighbour != nullptr && edge->neighbour->visited != 0) {
                continue;
            }
            if (intersectSegments(path->back(), goal, vertices[edge->from], vertices[edge->to]) == NO_INTERSECTION) {
                continue;
            }
            if (edge->neighbour != nullptr && edge->neighbour->terrain == face->terrain) {
                face = edge->neighbour;
                moved = true;
            }
            break;
        }

        // Otherwise through the corner of an open edge nearest the goal, moved in by the clearance.
        if (!moved) {
            int32_t best = INT_MAX;
            const NavMeshEdge* chosen = nullptr;
            basic_uVector<int> waypoint;
            for (const NavMeshEdge* edge : face->faceEdges) {
                if (!isOpen(face, edge)) {
                    continue;
                }
                const basic_uVector<int>& from = vertices[edge->from];
                const basic_uVector<int>& to = vertices[edge->to];
                // An edge whose ends coincide has no direction: both candidates are its one point.
                const basic_uVector<int> offset = unit(to - from) * clearance;
                for (const basic_uVector<int>& candidate : {from + offset, to - offset}) {
                    const int32_t distance = (candidate - goal).getLen();
                    if (distance < best) {
                        best = distance;
                        chosen = edge;
                        waypoint = candidate;
                    }
                }
            }
            if (chosen != nullptr) {
                path->push_back(waypoint);
                face = chosen->neighbour;
            } else {
                // A dead end: back to the last face that had two or more ways on.
                if (branches.empty()) {
                    path->clear();
                    return path;
                }
                const std::pair<NavMeshFace*, size_t> branch = branches.back();
                branches.pop_back();
                while (path->size() > branch.second) {
                    path->pop_back();
                }
                face = branch.first;
            }
        }

        if (face == goalFace) {
            path->push_back(goal);
            return path;
        }
    }
}

void NavMesh::massagePath(NavPath* path, X<int, 12u> clearance)
{
    if (path == nullptr || path->size() < 2 || collisionCircles.empty()) {
        return;
    }
    const NavPath::iterator second = std::next(path->begin());
    const basic_uVector<int> p0 = path->front();
    const basic_uVector<int> p1 = *second;
    for (const NavMeshCollisionCircle* circle : collisionCircles) {
        uint8_t count = 0;
        // The whole line through the first two points is tested, beyond either end as well.
        intersectSegmentCircle(count, p0, p1, circle->position, circle->radius, true);
        if (count == 1 && intersections.size() == 1) {
            const basic_uVector<int> q = intersections[0];
            path->insert(second, q + unit(q - circle->position) * clearance);
            return;
        }
        if (count == 2 && intersections.size() == 2) {
            const basic_uVector<int> m = midpoint(intersections[0], intersections[1]);
            const basic_uVector<int> out = m - circle->position;
            const int32_t w = wrap32(int64_t(circle->radius.raw) + clearance.raw - out.getLen());
            path->insert(second, m + unit(out) * X<int, 12u>::fromRaw(w));
            return;
        }
    }
}

}  // namespace dslib
