// The object-collision list.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class ObjectCollision {
public:
    ObjectCollision() = default;
    ~ObjectCollision() = default;
    ObjectCollision(const ObjectCollision&) = delete;
    ObjectCollision& operator=(const ObjectCollision&) = delete;
};

}  // namespace dslib
