// The navigation mesh's debug overlay: edges, jumps and paths as thick 2D lines projected through
// the 3D camera of the screen in use.
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Primitives.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/navigation/NavMesh.h"
#include "dslib/navigation/NavMeshRenderDummy.h"

#include <iterator>

namespace dslib {

namespace {

constexpr unsigned short kInteriorColour = 992;   // green (0, 31, 0)
constexpr unsigned short kBoundaryColour = 670;   // orange (30, 20, 0)
constexpr unsigned short kJumpColour = 28992;     // blue (0, 10, 28)
constexpr unsigned short kPathColour = 31775;     // magenta (31, 0, 31)
constexpr int kDepth = -4096;

// The top screen's 3D camera while the top root is in use and is not also the bottom root, else the
// bottom screen's; none before the screens have cameras.
const Camera3D* overlayCamera()
{
    const Screens* screens = theDSLib.m_pScreens;
    if (screens == nullptr || screens->m_cameras.empty()) {
        return nullptr;
    }
    const Screen* top = screens->m_topScreen;
    const bool useTop = top != nullptr && top->m_mainScreen && top != screens->m_bottomScreen;
    return screens->getCamera(useTop ? 1u : 2u);
}

struct Pixel {
    int x;
    int y;
};

// A point is usable when it projects, or when its pixel lies within a screen's size of the screen on
// either axis.
bool project(const Camera3D& camera, const basic_uVector<int>& world, Pixel& pixel)
{
    basic_uVector<int> screen;
    const int status = camera.worldPosToScreenPos(world, screen);
    pixel.x = screen.x >> 12;
    pixel.y = screen.y >> 12;
    const bool nearX = pixel.x >= -LCD_WIDTH && pixel.x <= 2 * LCD_WIDTH;
    const bool nearY = pixel.y >= -LCD_HEIGHT && pixel.y <= 2 * LCD_HEIGHT;
    return status != -1 || nearX || nearY;
}

void drawSegment(const Camera3D& camera, const basic_uVector<int>& a, const basic_uVector<int>& b,
                 unsigned short colour)
{
    Pixel first;
    Pixel second;
    const bool firstUsable = project(camera, a, first);
    if (firstUsable && project(camera, b, second)) {
        drawLine(first.x, first.y, second.x, second.y, kDepth, colour, 31, 2);
    }
}

}  // namespace

void NavMesh::drawOverlay() const
{
    const Camera3D* camera = overlayCamera();
    if (camera == nullptr) {
        return;
    }
    // A side shared by two faces is drawn twice, once per direction.
    for (const NavMeshEdge* edge : meshEdges) {
        drawSegment(*camera, vertices[edge->from], vertices[edge->to],
                    edge->neighbour != nullptr ? kInteriorColour : kBoundaryColour);
    }
    for (const auto& island : jumpGraph) {
        for (const JumpPointLink& link : island.second) {
            drawSegment(*camera, link.jumpPoint->position, link.jumpPoint->landing, kJumpColour);
        }
    }
}

void NavMesh::drawPathOverlay(const NavPath* path) const
{
    const Camera3D* camera = overlayCamera();
    if (camera == nullptr || path == nullptr || path->empty()) {
        return;
    }
    for (auto second = std::next(path->begin()); second != path->end(); ++second) {
        drawSegment(*camera, *std::prev(second), *second, kPathColour);
    }
}

void NavMeshRenderDummy::update() {}

void NavMeshRenderDummy::render()
{
    if (mesh == nullptr) {
        return;
    }
    if (drawMesh) {
        mesh->drawOverlay();
    }
    if (drawPaths) {
        for (const NavPath* path : paths) {
            mesh->drawPathOverlay(path);
        }
    }
}

void NavMeshRenderDummy::addPath(const NavPath* path) { paths.push_back(path); }

void NavMeshRenderDummy::removePath(const NavPath* path) { paths.remove(path); }

}  // namespace dslib
