// The object-collision list.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; the frame loop's update does nothing yet.
class ObjectCollision {
public:
    ObjectCollision() = default;
    ~ObjectCollision() = default;
    ObjectCollision(const ObjectCollision&) = delete;
    ObjectCollision& operator=(const ObjectCollision&) = delete;

    void update() {}
};

}  // namespace dslib
