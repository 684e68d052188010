// The global 2D camera.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class Camera2D {
public:
    Camera2D() = default;
    ~Camera2D() = default;
    Camera2D(const Camera2D&) = delete;
    Camera2D& operator=(const Camera2D&) = delete;
};

}  // namespace dslib
