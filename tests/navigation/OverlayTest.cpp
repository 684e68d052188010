// The navigation mesh overlay: which edges, jumps and path legs are queued as lines, in which colour,
// through which camera, and which are left out because an end cannot be placed on screen.
#include "NavTestSupport.h"

#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/navigation/NavMeshRenderDummy.h"
#include "gfx/GfxTestSupport.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

using dslib::Camera3D;
using dslib::CommandBufferGLES;
using dslib::NavMesh;
using dslib::NavMeshRenderDummy;
using dslib::NavPath;
using dslib::Screens;
using gfx_test::ScopedSlot;
using namespace nav_test;

constexpr unsigned short kGreen = 992;
constexpr unsigned short kOrange = 670;
constexpr unsigned short kBlue = 28992;
constexpr unsigned short kMagenta = 31775;

struct Line {
    int x0, y0, x1, y1;
    unsigned short colour;
};

bool operator==(const Line& a, const Line& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.colour == b.colour;
}

bool operator!=(const Line& a, const Line& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Line& l)
{
    return out << "(" << l.x0 << ", " << l.y0 << ")-(" << l.x1 << ", " << l.y1 << ") colour " << l.colour;
}

class NavOverlayTest : public ::testing::Test {
protected:
    NavOverlayTest()
    {
        const dslib::basic_uBox<int> view(-32 * kOne, -24 * kOne, kOne, 32 * kOne, 24 * kOne, 1000 * kOne);
        for (const char* name : {"camera2d", "camera3dtop", "camera3dbottom"}) {
            m_screens.addCamera(Camera3D::MODE_ORTHO, view, false, name);
        }
        // Both look straight down; the bottom one stands 8.0 further along x.
        m_screens.getCamera(1u)->positionCamera(at(0, 50, 0), at(0, 0, 0), at(0, 0, -1));
        m_screens.getCamera(2u)->positionCamera(at(8, 50, 0), at(8, 0, 0), at(0, 0, -1));
    }

    // The pixel of a world point through a camera, as the overlay places it.
    static std::pair<int, int> pixel(const Camera3D* camera, const Vec& world, int* status = nullptr)
    {
        Vec screen;
        const int result = camera->worldPosToScreenPos(world, screen);
        if (status != nullptr) *status = result;
        return {screen.x >> 12, screen.y >> 12};
    }
    Line expected(const Vec& a, const Vec& b, unsigned short colour, unsigned camera = 1) const
    {
        const auto p = pixel(m_screens.getCamera(camera), a);
        const auto q = pixel(m_screens.getCamera(camera), b);
        return Line{p.first, p.second, q.first, q.second, colour};
    }

    // The lines queued so far: thick lines of width 2, their ends at the pixel centres.
    std::vector<Line> lines() const
    {
        std::vector<Line> out;
        for (uint32_t i = 0; i < m_buffer->getEntryCount(); ++i) {
            const CommandBufferGLES::CommandEntry& e = m_buffer->getEntries()[i];
            EXPECT_EQ(e.indexCount, 6);
            EXPECT_EQ(e.flags, 0x02);  // opaque
            const auto end = [&](int a, int b, float CommandBufferGLES::Vertex::*axis) {
                return int(std::floor((e.vertices[a].*axis + e.vertices[b].*axis) / 2));
            };
            const CommandBufferGLES::Vertex& v = e.vertices[0];
            unsigned short colour = 0;
            for (unsigned short c : {kGreen, kOrange, kBlue, kMagenta}) {
                if (v.r == CommandBufferGLES::expand5(c) && v.g == CommandBufferGLES::expand5(c >> 5) &&
                    v.b == CommandBufferGLES::expand5(c >> 10)) {
                    colour = c;
                }
            }
            out.push_back(Line{end(0, 2, &CommandBufferGLES::Vertex::x), end(0, 2, &CommandBufferGLES::Vertex::y),
                               end(1, 3, &CommandBufferGLES::Vertex::x), end(1, 3, &CommandBufferGLES::Vertex::y), colour});
        }
        return out;
    }

    // A fresh draw batcher: the lines queued from now on.
    void restart()
    {
        m_buffer = std::make_unique<CommandBufferGLES>();
        theDSLib.m_pCommandBuffer = m_buffer.get();
    }

    std::unique_ptr<CommandBufferGLES> m_buffer = std::make_unique<CommandBufferGLES>();
    ScopedSlot<CommandBufferGLES> m_bufferSlot{theDSLib.m_pCommandBuffer, m_buffer.get()};
    Screens m_screens;
    ScopedSlot<Screens> m_screensSlot{theDSLib.m_pScreens, &m_screens};
};

// Two triangles sharing a side, and a jump off the boundary. The cameras' projections are left as
// the identity, so one unit spans about half the screen.
std::unique_ptr<NavMesh> twoTriangles()
{
    auto mesh = meshOf("v  0 0 0\nv  0 0 1\nv  1 0 0\nv  1 0 1\nf 1 2 3\nf 3 2 4\n");
    mesh->createJumpPoint(ground(0.2, 0.2), 180 * 4096, dslib::JumpPoint::DIRECTION_DOWN, dslib::NavMeshFace::TERRAIN_LAND,
                          dslib::NavMeshFace::TERRAIN_LAND);
    return mesh;
}

TEST_F(NavOverlayTest, EdgesThenJumpsInTheirColours)
{
    const auto mesh = twoTriangles();
    NavMeshRenderDummy dummy(mesh.get());
    dummy.render();
    EXPECT_TRUE(lines().empty()) << "nothing until asked";

    dummy.drawMesh = true;
    dummy.render();
    std::vector<Line> want;
    for (const dslib::NavMeshEdge* edge : mesh->meshEdges) {
        want.push_back(expected(mesh->vertices[edge->from], mesh->vertices[edge->to],
                                edge->neighbour != nullptr ? kGreen : kOrange));
    }
    const dslib::JumpPoint& jump = mesh->faces[0]->jumpPoints.front();
    want.push_back(expected(jump.position, jump.landing, kBlue));
    EXPECT_EQ(lines(), want);
    // The shared side is drawn once per direction, in green.
    EXPECT_EQ(std::count_if(want.begin(), want.end(), [](const Line& l) { return l.colour == kGreen; }), 2);
    EXPECT_NE(want[0].y0, want[0].y1);
}

TEST_F(NavOverlayTest, PathLegsAsRegistered)
{
    const auto mesh = twoTriangles();
    NavMeshRenderDummy dummy(mesh.get());
    const NavPath path{ground(0.1, 0.1), ground(0.5, 0.2), ground(0.9, 0.9)};
    const NavPath single{ground(0.1, 0.1)};
    const NavPath empty;
    dummy.addPath(&path);
    dummy.addPath(&single);
    dummy.addPath(&empty);
    dummy.addPath(&path);
    dummy.render();
    EXPECT_TRUE(lines().empty()) << "paths are drawn only when asked";

    dummy.drawPaths = true;
    dummy.render();
    const Line first = expected(ground(0.1, 0.1), ground(0.5, 0.2), kMagenta);
    const Line second = expected(ground(0.5, 0.2), ground(0.9, 0.9), kMagenta);
    EXPECT_EQ(lines(), (std::vector<Line>{first, second, first, second}));

    dummy.removePath(&path);
    EXPECT_EQ(dummy.paths.size(), 2u);
    restart();
    dummy.render();
    EXPECT_TRUE(lines().empty());
}

TEST_F(NavOverlayTest, EndsFarOffScreenLeaveTheirLinesOut)
{
    // One corner lies far off on both screen axes; another is off the screen but level with it.
    const Camera3D* camera = m_screens.getCamera(1u);
    int status = 0;
    const auto far = pixel(camera, ground(-20, -20), &status);
    ASSERT_EQ(status, -1);
    ASSERT_LT(far.first, -dslib::LCD_WIDTH);
    ASSERT_LT(far.second, -dslib::LCD_HEIGHT);
    const auto level = pixel(camera, ground(0, -20), &status);
    ASSERT_EQ(status, -1);
    ASSERT_GE(level.first, -dslib::LCD_WIDTH);
    ASSERT_LE(level.first, 2 * dslib::LCD_WIDTH);
    ASSERT_LT(level.second, -dslib::LCD_HEIGHT);

    MeshText text;
    text.face({text.vertex(0, 0), text.vertex(0, 1), text.vertex(-20, -20)});
    text.face({text.vertex(1, 0), text.vertex(1, 1), text.vertex(0, -20)});
    const auto mesh = meshOf(text.text());
    mesh->drawOverlay();
    // The first face keeps only its side between the two near corners; the second keeps all three.
    EXPECT_EQ(lines(), (std::vector<Line>{expected(ground(0, 0), ground(0, 1), kOrange),
                                          expected(ground(1, 0), ground(1, 1), kOrange),
                                          expected(ground(1, 1), ground(0, -20), kOrange),
                                          expected(ground(0, -20), ground(1, 0), kOrange)}));

    restart();
    const NavPath path{ground(0, 0), ground(-20, -20), ground(0, 1), ground(1, 1)};
    mesh->drawPathOverlay(&path);
    EXPECT_EQ(lines(), (std::vector<Line>{expected(ground(0, 1), ground(1, 1), kMagenta)}));
}

TEST_F(NavOverlayTest, TheCameraOfTheScreenInUse)
{
    const auto mesh = twoTriangles();
    const NavPath path{ground(0.1, 0.1), ground(0.5, 0.2)};
    const Line top = expected(ground(0.1, 0.1), ground(0.5, 0.2), kMagenta, 1);
    const Line bottom = expected(ground(0.1, 0.1), ground(0.5, 0.2), kMagenta, 2);
    ASSERT_NE(top, bottom);
    mesh->drawPathOverlay(&path);
    EXPECT_EQ(lines(), std::vector<Line>{top});

    // One root serving both screens: the bottom screen's camera.
    dslib::Screen* bottomRoot = m_screens.m_bottomScreen;
    m_screens.m_bottomScreen = m_screens.m_topScreen;
    restart();
    mesh->drawPathOverlay(&path);
    EXPECT_EQ(lines(), std::vector<Line>{bottom});
    m_screens.m_bottomScreen = bottomRoot;

    // The top root not in use: the bottom screen's camera too.
    m_screens.m_topScreen->m_mainScreen = false;
    restart();
    mesh->drawPathOverlay(&path);
    EXPECT_EQ(lines(), std::vector<Line>{bottom});
    m_screens.m_topScreen->m_mainScreen = true;

    // Without cameras nothing is drawn.
    Screens bare;
    ScopedSlot<Screens> slot(theDSLib.m_pScreens, &bare);
    restart();
    mesh->drawOverlay();
    mesh->drawPathOverlay(&path);
    EXPECT_TRUE(lines().empty());
}

}  // namespace
