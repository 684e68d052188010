// A scene object that draws a navigation mesh's debug overlay, and chosen paths over it, from the
// scene graph's render pass: add one to a screen root to see the mesh.
#pragma once

#include "dslib/navigation/NavMeshFace.h"
#include "dslib/scene/Object.h"

#include <list>

namespace dslib {

class NavMesh;

class NavMeshRenderDummy : public Object {
public:
    explicit NavMeshRenderDummy(NavMesh* navMesh) : mesh(navMesh) {}
    // Forgets the paths; they belong to whoever registered them.
    ~NavMeshRenderDummy() override = default;

    void update() override;
    void render() override;

    void addPath(const NavPath* path);
    // Removes every entry of the path.
    void removePath(const NavPath* path);

    // Set by the user; nothing else changes them.
    bool drawMesh = false;
    bool drawPaths = false;
    // Not owned; the mesh and the registered paths must outlive their registration.
    NavMesh* mesh;
    std::list<const NavPath*> paths;
};

}  // namespace dslib
