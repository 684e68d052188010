// Axis-aligned boxes of six 20.12 values: minimum x, y, z, then maximum x, y, z. basic_sBox bounds and
// touch boxes of scene objects and widgets; basic_uBox bounds cameras and 3D models. Nothing
// normalises a box whose minimum exceeds its maximum; minimum equal to maximum is a flat box.
#pragma once

#include "dslib/core/math/Vector.h"

namespace dslib {

template <typename T>
struct BoxBounds {
    T minX;
    T minY;
    T minZ;
    T maxX;
    T maxY;
    T maxZ;

    constexpr BoxBounds() : minX(0), minY(0), minZ(0), maxX(0), maxY(0), maxZ(0) {}
    constexpr BoxBounds(T x0, T y0, T z0, T x1, T y1, T z1)
        : minX(x0), minY(y0), minZ(z0), maxX(x1), maxY(y1), maxZ(z1) {}
    constexpr BoxBounds(const basic_Vector<T>& lo, const basic_Vector<T>& hi)
        : minX(lo.x), minY(lo.y), minZ(lo.z), maxX(hi.x), maxY(hi.y), maxZ(hi.z) {}
};

template <typename T>
struct basic_sBox : BoxBounds<T> {
    using BoxBounds<T>::BoxBounds;
    constexpr basic_sBox() = default;
};

template <typename T>
struct basic_uBox : BoxBounds<T> {
    using BoxBounds<T>::BoxBounds;
    constexpr basic_uBox() = default;
};

}  // namespace dslib
