#include "dslib/core/math/Ray.h"

namespace dslib {

Ray::Ray(const basic_sVector<int>& a, const basic_sVector<int>& b, bool isDirection) : m_origin(a) {
    if (isDirection) {
        m_direction = b;
    } else {
        m_direction = b - a;
        m_direction.normalize();
    }
}

int Ray::getDistanceBetween(const basic_uVector<int>& p, const Plane& plane) const {
    const int num = static_cast<int>(static_cast<uint32_t>(plane.d) - static_cast<uint32_t>(dot(p, plane.normal)));
    const int den = dot(m_direction, plane.normal);
    // A ray parallel to the plane never meets it: 0 instead of a division by zero.
    if (den == 0) {
        return 0;
    }
    // (num * 2^32) / den, truncated, then shifted right arithmetically by 20. Only num = INT_MIN over
    // den = -1 leaves 64 bits; it wraps as the device's division does.
    const int64_t scaled = int64_t(num) * (int64_t(1) << 32);
    const int64_t q = den == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(scaled)) : scaled / den;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(q >> 20)));
}

bool Ray::intersects(const basic_uVector<int>& centre, int radius) const {
    const basic_uVector<int> v = m_origin - centre;
    const int64_t c = int64_t(dot(v, v)) - X<int, 12u>::mulRound(radius, radius);
    if (c <= 0) {
        return true;
    }
    const int e = dot(v, m_direction);
    return e <= 0 && int64_t(X<int, 12u>::mulRound(e, e)) - c >= 0;
}

}  // namespace dslib
