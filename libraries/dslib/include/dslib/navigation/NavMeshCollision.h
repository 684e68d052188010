// Collision circles registered with a navigation mesh and the interface their owners implement to
// hear about contacts and obstacles ahead.
#pragma once

#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Vector.h"

#include <cstdint>

namespace dslib {

class NavMeshCollidable {
public:
    virtual ~NavMeshCollidable() = default;
    // A contact: the unit direction to move out along and how far; `otherKind` is the other owner's
    // kind, or 0 for a wall.
    virtual void onCollision(const basic_uVector<int>& normal, X<int, 12u> depth, int otherKind) = 0;
    // A unit direction to steer along to pass an obstacle ahead.
    virtual void onAvoid(const basic_uVector<int>& steer) = 0;
    virtual int getCollisionKind() = 0;
};

// The mesh never moves a circle: owners react to the notifications and update their circles.
class NavMeshCollisionCircle {
public:
    NavMeshCollisionCircle(NavMeshCollidable* collidable, const basic_uVector<int>& centre, X<int, 12u> size,
                           const int& speed)
        : owner(collidable), position(centre), velocity(speed), radius(size) {}

    void setRadius(X<int, 12u> size) { radius = size; }
    void setPosition(const basic_uVector<int>& centre) { position = centre; }
    void setVelocity(const int& speed) { velocity = speed; }
    // Expected as a unit vector in the ground plane; the mesh does not normalise it.
    void setDirection(const basic_uVector<int>& heading) { direction = heading; }
    // 65536 per turn; 0 heads along +z, a quarter turn along +x (as the jump probe does).
    void setDirection(uint16_t angle);

    NavMeshCollidable* owner;
    basic_uVector<int> position;
    // The distance the circle may travel in one update; 0 while standing.
    int32_t velocity;
    basic_uVector<int> direction;
    X<int, 12u> radius;
};

}  // namespace dslib
