// Collision against the level's line segments.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class VectorCollision {
public:
    VectorCollision() = default;
    ~VectorCollision() = default;
    VectorCollision(const VectorCollision&) = delete;
    VectorCollision& operator=(const VectorCollision&) = delete;
};

}  // namespace dslib
