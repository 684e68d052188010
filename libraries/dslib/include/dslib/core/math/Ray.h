// Rays and planes of the 3D camera's picking.
#pragma once

#include "dslib/core/math/Vector.h"

namespace dslib {

// The points p with dot(p, normal) = d.
struct Plane {
    basic_uVector<int> normal;
    int d;
};

class Ray {
public:
    // origin = a; direction = b when isDirection is set, otherwise b - a normalised (zero when a and b
    // are the same point).
    Ray(const basic_sVector<int>& a, const basic_sVector<int>& b, bool isDirection);

    // The signed distance from p to the plane along the direction; 0 when the ray runs parallel to
    // the plane. The origin takes no part.
    int getDistanceBetween(const basic_uVector<int>& p, const Plane& plane) const;
    // Whether the ray meets the sphere; always true when the origin is inside it.
    bool intersects(const basic_uVector<int>& centre, int radius) const;

    const basic_uVector<int>& getOrigin() const { return m_origin; }
    const basic_uVector<int>& getDirection() const { return m_direction; }

private:
    basic_uVector<int> m_origin;
    basic_uVector<int> m_direction;
};

}  // namespace dslib
