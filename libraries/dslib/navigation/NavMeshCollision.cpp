// Collision circles on the navigation mesh: contacts between circles, contacts with wall edges found
// through the quadtree, and avoidance hints for circles in the way.
#include "dslib/navigation/NavMesh.h"

#include "NavFixed.h"
#include "dslib/core/math/AngleTables.h"
#include "dslib/navigation/QuadTree.h"

#include <algorithm>
#include <climits>

namespace dslib {

using namespace nav;

namespace {

int kindOf(const NavMeshCollisionCircle* circle)
{
    return circle->owner != nullptr ? circle->owner->getCollisionKind() : 0;
}

void collide(const NavMeshCollisionCircle* circle, const basic_uVector<int>& normal, int32_t depth, int otherKind)
{
    if (circle->owner != nullptr) {
        circle->owner->onCollision(normal, X<int, 12u>::fromRaw(depth), otherKind);
    }
}

// Where the circle's heading takes it in one update, in x and z.
basic_uVector<int> sweepEnd(const NavMeshCollisionCircle* circle)
{
    return circle->position + circle->direction * X<int, 12u>::fromRaw(circle->velocity);
}

}  // namespace

void NavMeshCollisionCircle::setDirection(uint16_t angle)
{
    const std::array<int16_t, 2>& entry = SinCosTable16[angle >> 4];
    direction.set(entry[0], 0, entry[1]);
}

NavMeshCollisionCircle* NavMesh::createCollisionCircle(NavMeshCollidable* owner, const basic_uVector<int>& position,
                                                       X<int, 12u> radius, const int& speed)
{
    NavMeshCollisionCircle* circle = new NavMeshCollisionCircle(owner, position, radius, speed);
    collisionCircles.push_back(circle);
    return circle;
}

void NavMesh::deleteCollisionCircle(NavMeshCollisionCircle* circle)
{
    const auto found = std::find(collisionCircles.begin(), collisionCircles.end(), circle);
    if (found != collisionCircles.end()) {
        delete circle;
        collisionCircles.erase(found);
    }
}

basic_uBox<int> NavMesh::collisionCircleToAABB(const NavMeshCollisionCircle* circle) const
{
    const basic_uVector<int>& p = circle->position;
    const basic_uVector<int> e = circle->velocity == 0 ? p : sweepEnd(circle);
    const int64_t r = circle->radius.raw;
    return basic_uBox<int>(wrap32(std::min(p.x, e.x) - r), 0, wrap32(std::min(p.z, e.z) - r),
                           wrap32(std::max(p.x, e.x) + r), 0, wrap32(std::max(p.z, e.z) + r));
}

void NavMesh::checkCollisions()
{
    for (size_t ai = 0; ai < collisionCircles.size(); ++ai) {
        NavMeshCollisionCircle* a = collisionCircles[ai];
        // Each pair once, while a is the earlier of the two.
        for (size_t bi = ai + 1; bi < collisionCircles.size(); ++bi) {
            NavMeshCollisionCircle* b = collisionCircles[bi];
            if (b->owner == a->owner) {
                continue;
            }
            const basic_uVector<int> diff = a->position - b->position;
            if (diff == VECTOR_ZERO) {
                continue;
            }
            const int64_t distance = diff.getLen();
            const int64_t sum = int64_t(a->radius.raw) + b->radius.raw;
            if (distance >= sum) {
                continue;
            }
            const basic_uVector<int> normal = unit(diff);
            // Each circle is to move half the overlap.
            const int32_t depth = wrap32((sum - distance) >> 1);
            const int kindB = kindOf(b);
            collide(a, normal, depth, kindB);
            const int kindA = kindOf(a);
            collide(b, -normal, depth, kindA);
        }

        if (quadTree == nullptr) {
            continue;
        }
        const std::set<NavMeshEdge*>* edges = quadTree->query(collisionCircleToAABB(a));
        if (edges->empty()) {
            continue;
        }
        if (a->velocity > a->radius.raw) {
            // A fast circle: the free distance to the nearest wall along its heading, less the radius.
            const basic_uVector<int> end = sweepEnd(a);
            int32_t best = INT_MAX;
            bool hit = false;
            basic_uVector<int> normal;
            for (const NavMeshEdge* edge : *edges) {
                const basic_uVector<int>& from = vertices[edge->from];
                const basic_uVector<int>& to = vertices[edge->to];
                const basic_uVector<int> crossing = intersectSegments(a->position, end, from, to);
                if (crossing == NO_INTERSECTION) {
                    continue;
                }
                hit = true;
                // Measured on the ground plane: the crossing lies at y = 0 whatever the circle's height.
                const int32_t d = wrap32(int64_t(lengthXZ(crossing - a->position)) - a->radius.raw);
                if (d < best) {
                    best = d;
                    normal = perpXZ(to - from);
                }
            }
            if (hit) {
                collide(a, unit(normal), best, 0);
            }
        } else {
            // A slow circle: pushed out of every wall whose line it overlaps from the face's side.
            basic_uVector<int> sum;
            bool hit = false;
            for (const NavMeshEdge* edge : *edges) {
                const basic_uVector<int>& from = vertices[edge->from];
                const basic_uVector<int>& to = vertices[edge->to];
                const basic_uVector<int> u = unit(ground(to - from));
                const basic_uVector<int> inward(u.z, 0, wrap32(-int64_t(u.x)));
                // A zero-length edge, or a centre on the edge's start, has no direction: both give a
                // zero vector here and the edge is passed over.
                const basic_uVector<int> r = unit(ground(a->position - from));
                if (((int64_t(inward.x) * r.x + int64_t(inward.z) * r.z + 2048) >> 12) <= 0) {
                    continue;
                }
                uint8_t count = 0;
                intersectSegmentCircle(count, from, to, a->position, a->radius, true);
                if (count != 2 || intersections.size() != 2) {
                    continue;
                }
                const basic_uVector<int> m = midpoint(intersections[0], intersections[1]);
                // On the ground plane, so that a sloping wall pushes by its distance, not its height.
                const int32_t push = wrap32(int64_t(a->radius.raw) - lengthXZ(a->position - m));
                sum += inward * X<int, 12u>::fromRaw(push);
                hit = true;
            }
            if (hit) {
                collide(a, unit(sum), sum.getLen(), 0);
            }
        }
    }
}

void NavMesh::checkAvoidance()
{
    for (size_t ai = 0; ai < collisionCircles.size(); ++ai) {
        NavMeshCollisionCircle* a = collisionCircles[ai];
        // Looks 4.0 ahead; the side is always the one perpXZ gives, wherever the obstacle lies.
        const basic_uVector<int> ahead = a->direction * X<int, 12u>::fromRaw(4 * kOne);
        const basic_uVector<int> end = a->position + ahead;
        const basic_uVector<int> side = unit(perpXZ(ahead));
        for (size_t bi = 0; bi < collisionCircles.size(); ++bi) {
            NavMeshCollisionCircle* b = collisionCircles[bi];
            if (b == a || b->owner == a->owner || a->owner == nullptr) {
                continue;
            }
            uint8_t count = 0;
            intersectSegmentCircle(count, a->position, end, b->position, b->radius, false);
            if (count == 1 && intersections.size() == 1) {
                const basic_uVector<int> q = intersections[0] + side * a->radius;
                a->owner->onAvoid(unit(q - a->position));
            } else if (count == 2 && intersections.size() == 2) {
                const basic_uVector<int>& p0 = intersections[0];
                const basic_uVector<int>& p1 = intersections[1];
                const basic_uVector<int> m(wrap32((int64_t(p0.x) + p1.x + 1) >> 1),
                                           wrap32((int64_t(p0.y) + p1.y + 1) >> 1),
                                           wrap32((int64_t(p0.z) + p1.z + 1) >> 1));
                const basic_uVector<int> rel = m - a->position;
                const int32_t w = wrap32(int64_t(a->radius.raw) + b->radius.raw - rel.getLen());
                a->owner->onAvoid(unit(rel + side * X<int, 12u>::fromRaw(w)));
            }
        }
    }
}

}  // namespace dslib
