// Collision against the level's line segments.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; the frame loop's clearing of the per-frame
// lists has nothing to empty yet.
class VectorCollision {
public:
    VectorCollision() = default;
    ~VectorCollision() = default;
    VectorCollision(const VectorCollision&) = delete;
    VectorCollision& operator=(const VectorCollision&) = delete;

    // Empties the frame's dynamic segments and hits, which the frame loop does after collision.
    void clearFrameLists() {}
};

}  // namespace dslib
