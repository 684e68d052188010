// The camera of a screen.
#pragma once

#include <vector>

namespace dslib {

class Object;

// Least form: the render list that the scene's render walk fills.
class Camera3D {
public:
    Camera3D() = default;
    Camera3D(Camera3D const&) = delete;
    Camera3D& operator=(Camera3D const&) = delete;

    std::vector<Object*>& getRenderList() { return m_renderList; }

private:
    std::vector<Object*> m_renderList;
};

} // namespace dslib
