// The global 2D camera.
#pragma once

#include "dslib/core/math/Vector.h"

namespace dslib {

// Least form: the global table creates and deletes it; world objects read its top-left corner,
// which stays at the origin until the camera can move.
class Camera2D {
public:
    Camera2D() = default;
    ~Camera2D() = default;
    Camera2D(const Camera2D&) = delete;
    Camera2D& operator=(const Camera2D&) = delete;

    // Top-left corner of the view in world coordinates (20.12).
    basic_sVector<int> m_topLeft;
};

}  // namespace dslib
