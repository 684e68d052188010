// Screen cameras: projection set-up, cached matrices, position conversions and the render queue.
#include "GfxTestSupport.h"

#include "dslib/core/math/AngleTables.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/scene/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dslib::Camera3D;
using dslib::basic_uBox;
using dslib::basic_uVector;
using gfx_test::kOne;
using gfx_test::ScopedSlot;

// A 256 by 192 pixel view with depth from 1 to 1024, all in kOne fixed point.
const basic_uBox<int> kBox(0, 0, kOne, 256 * kOne, 192 * kOne, 1024 * kOne);

// Records the render depth it was drawn at.
class DepthProbe : public dslib::Object {
public:
    DepthProbe(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {}
    // Reads the static render depth at the moment it is drawn, so the log shows the depth the
    // queue gave each object.
    void render() override { m_log.push_back(m_name + "@" + std::to_string(Camera3D::ms_renderDepth)); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// The tests change the static render depth and the current camera, so both are saved before and
// put back after each test. The slot puts this fixture's command buffer in the global table for
// the test's length.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedDepth = Camera3D::ms_renderDepth;
        m_savedCurrent = Camera3D::ms_pCurrentCamera;
    }
    void TearDown() override
    {
        Camera3D::ms_renderDepth = m_savedDepth;
        Camera3D::ms_pCurrentCamera = m_savedCurrent;
    }

    dslib::CommandBufferGLES m_buffer;
    ScopedSlot<dslib::CommandBufferGLES> m_slot{theDSLib.m_pCommandBuffer, &m_buffer};
    int32_t m_savedDepth = 0;
    Camera3D* m_savedCurrent = nullptr;
};

// A perspective camera starts with a FOV of 30, the sine and cosine table entries at index 341,
// and 5461, and all five dirty bits set (0x1F).
TEST_F(CameraTest, ConstructionByMode)
{
    const Camera3D perspective(Camera3D::MODE_PERSPECTIVE, kBox, false);
    EXPECT_EQ(perspective.getMode(), Camera3D::MODE_PERSPECTIVE);
    EXPECT_EQ(perspective.getProjectionParams()[0], 30 * kOne);
    EXPECT_EQ(perspective.getProjectionParams()[1], SinCosTable16[341][0]);
    EXPECT_EQ(perspective.getProjectionParams()[2], SinCosTable16[341][1]);
    EXPECT_EQ(perspective.getProjectionParams()[3], 5461);
    EXPECT_EQ(perspective.getDirty(), 0x1F);

    // An orthographic camera takes its projection straight from the box's edges, and its near and
    // far from the box's minimum and maximum z.
    const Camera3D ortho(Camera3D::MODE_ORTHO, kBox, true);
    const int32_t* p = ortho.getProjectionParams();
    EXPECT_EQ(p[0], kBox.minY);  // top, bottom, left, right
    EXPECT_EQ(p[1], kBox.maxY);
    EXPECT_EQ(p[2], kBox.minX);
    EXPECT_EQ(p[3], kBox.maxX);
    EXPECT_EQ(ortho.getNear(), kOne);
    EXPECT_EQ(ortho.getFar(), 1024 * kOne);
    EXPECT_EQ(ortho.getViewBox().maxX, 256 * kOne);

    // A box with minimum z 0 gives near 1.0 and far 1000.0 whatever its maximum z.
    const Camera3D flat(Camera3D::MODE_FRUSTUM, basic_uBox<int>(0, 0, 0, kOne, kOne, 77 * kOne), false);
    EXPECT_EQ(flat.getMode(), Camera3D::MODE_FRUSTUM);
    EXPECT_EQ(flat.getNear(), kOne);
    EXPECT_EQ(flat.getFar(), 1000 * kOne);
}

// The revision counts recomputations: the second getInvCameraMtx call reuses the cached matrix.
TEST_F(CameraTest, StaleMatricesAndTheRevisionCount)
{
    Camera3D camera(Camera3D::MODE_PERSPECTIVE, kBox, false);
    EXPECT_EQ(camera.getRevision(), 0u);
    camera.getInvCameraMtx();
    camera.getInvCameraMtx();
    EXPECT_EQ(camera.getRevision(), 1u);  // cached: one recomputation
    camera.getInvCameraProjectionMtx();
    EXPECT_EQ(camera.getDirty(), 0);
    camera.setClipPlanes(2 * kOne, 500 * kOne);
    // Clip planes set three of the five dirty bits (0x16), while positionCamera sets all of them.
    EXPECT_EQ(camera.getDirty(), 0x16);
    camera.positionCamera(basic_uVector<int>(kOne, 0, 5 * kOne), basic_uVector<int>(0, 0, 0),
                          basic_uVector<int>(0, kOne, 0));
    EXPECT_EQ(camera.getDirty(), 0x1F);
    camera.getInvCameraMtx();
    EXPECT_EQ(camera.getRevision(), 2u);

    // The look-at matrix inverts back: the eye maps to the view origin and back.
    const basic_uVector<int> eye(kOne, 0, 5 * kOne);
    // Going from view back to world must return the eye, within 4 fixed-point units of rounding.
    const basic_uVector<int> world = camera.viewPosToWorldPos(basic_uVector<int>(0, 0, 0));
    EXPECT_NEAR(world.x, eye.x, 4);
    EXPECT_NEAR(world.y, eye.y, 4);
    EXPECT_NEAR(world.z, eye.z, 4);
}

// Both conversions return 0 for a point inside the view. The view origin lands at (128, 95) on the
// screen and at half of kOne in clip x.
TEST_F(CameraTest, ScreenPositions)
{
    const Camera3D ortho(Camera3D::MODE_ORTHO, kBox, false);
    basic_uVector<int> out;
    EXPECT_EQ(ortho.viewPosToScreenPos(basic_uVector<int>(0, 0, 0), out), 0);
    EXPECT_EQ(out.x, 128 * kOne);
    EXPECT_EQ(out.y, 95 * kOne);
    EXPECT_EQ(out.z, 0);
    EXPECT_EQ(ortho.viewPosToClipPos(basic_uVector<int>(0, 0, 0), out), 0);
    EXPECT_EQ(out.x, kOne / 2);

    // Outside the view volume: -1, and out is still filled.
    out.set(1, 1, 1);
    // At x = 3.0 the point is outside and the result is -1. Out is still overwritten, so the (1,
    // 1, 1) placed beforehand is gone.
    EXPECT_EQ(ortho.viewPosToScreenPos(basic_uVector<int>(3 * kOne, 0, 0), out), -1);
    EXPECT_EQ(out.x, 2 * 255 * kOne + kOne / 2);

    // A point on the eye plane of a perspective camera has w = 0: off the screen, no division.
    const Camera3D perspective(Camera3D::MODE_PERSPECTIVE, kBox, false);
    // Both calls return -1 for points with w = 0, rather than dividing by zero.
    EXPECT_EQ(perspective.viewPosToClipPos(basic_uVector<int>(kOne, kOne, 0), out), -1);
    EXPECT_EQ(perspective.viewPosToScreenPos(basic_uVector<int>(0, 0, 0), out), -1);
    // In front of it, the centre of the view is the centre of the screen.
    EXPECT_EQ(perspective.viewPosToScreenPos(basic_uVector<int>(0, 0, -10 * kOne), out), 0);
    EXPECT_EQ(out.x, 128 * kOne);
    EXPECT_EQ(out.y, 95 * kOne);
}

// The eye sits at z 5 looking at the origin, so the screen's centre maps to a line near x 0
// running towards -z.
TEST_F(CameraTest, ScreenPositionsToWorld)
{
    Camera3D camera(Camera3D::MODE_PERSPECTIVE, kBox, false);
    camera.positionCamera(basic_uVector<int>(0, 0, 5 * kOne), basic_uVector<int>(0, 0, 0),
                          basic_uVector<int>(0, kOne, 0));
    basic_uVector<int> nearPoint, farPoint;
    const basic_uVector<int> centre(127 * kOne + kOne / 2, 95 * kOne + kOne / 2, 0);
    EXPECT_EQ(camera.screenPosToWorldLine(centre, nearPoint, farPoint), 0);
    // The line through the screen's centre runs along the viewing direction, from near to far.
    EXPECT_NEAR(nearPoint.x, 0, kOne / 8);
    EXPECT_NEAR(farPoint.x, 0, 8 * kOne);
    EXPECT_GT(nearPoint.z, farPoint.z);
    // A screen x of 300 lies past the 256-wide view, so no line is made and the result is -1.
    EXPECT_EQ(camera.screenPosToWorldLine(basic_uVector<int>(300 * kOne, 0, 0), nearPoint, farPoint), -1);

    basic_uVector<int> onPlane;
    EXPECT_EQ(camera.screenPosToWorldPos(centre, onPlane, 0), 0);
}

// The queue is drawn from its back, and the depth is raised by 2 before each draw: -1022, -1020,
// -1018. Afterwards the list is empty, the static depth is left at the last value, the camera
// keeps its starting depth, and it becomes the current camera.
TEST_F(CameraTest, RenderQueueDrawsLastPushedFirstWithRisingDepth)
{
    Camera3D camera(Camera3D::MODE_ORTHO, kBox, true);
    std::vector<std::string> log;
    DepthProbe a(log, "A"), b(log, "B"), c(log, "C");
    camera.getRenderList() = {&a, &b, &c};
    camera.renderQueue(-1024);
    EXPECT_EQ(log, (std::vector<std::string>{"C@-1022", "B@-1020", "A@-1018"}));
    EXPECT_TRUE(camera.getRenderList().empty());
    EXPECT_EQ(Camera3D::ms_renderDepth, -1018);
    EXPECT_EQ(camera.getRenderDepth(), -1024);
    EXPECT_EQ(Camera3D::ms_pCurrentCamera, &camera);
}

// The copy starts out as an empty 2D orthographic camera, so each setting that matches afterwards
// was taken from the source.
TEST_F(CameraTest, SetFromTakesEverySettingButNotTheQueue)
{
    Camera3D source(Camera3D::MODE_PERSPECTIVE, kBox, false);
    source.setFOV(45 * kOne);
    source.setClipPlanes(2 * kOne, 500 * kOne);
    source.setScaleW(2 * kOne);
    source.positionCamera(basic_uVector<int>(10 * kOne, 20 * kOne, 300 * kOne), basic_uVector<int>(10 * kOne, 0, 0),
                          basic_uVector<int>(0, kOne, 0));
    std::vector<std::string> log;
    DepthProbe queued(log, "Q");
    source.getRenderList().push_back(&queued);

    Camera3D copy(Camera3D::MODE_ORTHO, basic_uBox<int>(), true);
    copy.setFrom(source);
    EXPECT_EQ(copy.getMode(), Camera3D::MODE_PERSPECTIVE);
    EXPECT_FALSE(copy.is2D());
    EXPECT_EQ(copy.getViewBox().maxX, kBox.maxX);
    EXPECT_EQ(copy.getViewBox().maxZ, kBox.maxZ);
    EXPECT_EQ(copy.getNear(), 2 * kOne);
    EXPECT_EQ(copy.getFar(), 500 * kOne);
    EXPECT_EQ(copy.getScaleW(), 2 * kOne);
    EXPECT_EQ(copy.getEye(), source.getEye());
    EXPECT_EQ(copy.getLookAt(), source.getLookAt());
    EXPECT_EQ(copy.getUp(), source.getUp());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copy.getProjectionParams()[i], source.getProjectionParams()[i]) << i;
    // Both map the world to the same screen positions.
    for (const basic_uVector<int>& world : {basic_uVector<int>(0, 0, 0), basic_uVector<int>(30 * kOne, -5 * kOne, 40 * kOne)}) {
        basic_uVector<int> fromSource, fromCopy;
        // Equal return codes and equal screen points for two world points show the copied matrices
        // agree, not only the stored settings.
        EXPECT_EQ(copy.worldPosToScreenPos(world, fromCopy), source.worldPosToScreenPos(world, fromSource));
        EXPECT_EQ(fromCopy, fromSource);
    }
    // The queued object stays with the source. The copy's own list stays empty.
    EXPECT_TRUE(copy.getRenderList().empty());
    EXPECT_EQ(source.getRenderList().size(), 1u);
}

// Rendering a 2D camera writes -eye on x and y and 0 on z, even though the eye z is 5. It also
// resets the texture translation that was set to (1, 2, 3).
TEST_F(CameraTest, RenderPlacesTheTranslationAtMinusTheEye)
{
    Camera3D flat(Camera3D::MODE_ORTHO, kBox, true);
    flat.positionCamera(basic_uVector<int>(100 * kOne, 50 * kOne, 5 * kOne), basic_uVector<int>(0, 0, 0),
                        basic_uVector<int>(0, kOne, 0));
    m_buffer.setGlobalTextureTranslate(1, 2, 3);
    flat.render();
    const int32_t* t = m_buffer.getGlobalModelviewTranslate();
    EXPECT_EQ(t[0], -100 * kOne);
    EXPECT_EQ(t[1], -50 * kOne);
    EXPECT_EQ(t[2], 0);
    EXPECT_EQ(m_buffer.getGlobalTextureTranslate()[0], 0);
    EXPECT_EQ(Camera3D::ms_pCurrentCamera, &flat);

    // Without the 2D flag the translation stays 0 and the current camera stays.
    Camera3D other(Camera3D::MODE_ORTHO, kBox, false);
    other.positionCamera(basic_uVector<int>(7 * kOne, 7 * kOne, 0), basic_uVector<int>(0, 0, 0),
                         basic_uVector<int>(0, kOne, 0));
    // The translation reads 0 afterwards, although the flat camera had left -100. The current
    // camera is still the flat one.
    other.render();
    EXPECT_EQ(m_buffer.getGlobalModelviewTranslate()[0], 0);
    EXPECT_EQ(m_buffer.getGlobalModelviewTranslate()[1], 0);
    EXPECT_EQ(Camera3D::ms_pCurrentCamera, &flat);
}

TEST_F(CameraTest, FreeLookMovesStayInsideTheBounds)
{
    Camera3D camera(Camera3D::MODE_PERSPECTIVE, kBox, false);
    camera.positionCamera(basic_uVector<int>(0, 0, 5 * kOne), basic_uVector<int>(0, 0, 0),
                          basic_uVector<int>(0, kOne, 0));
    camera.setMoveBounds(basic_uBox<int>(-10 * kOne, 0, -10 * kOne, 10 * kOne, 0, 10 * kOne));
    // Brings the matrices up to date, so the dirty bits checked after move come from move alone.
    camera.getInvCameraMtx();

    camera.move(dslib::basic_sVector<int>(20 * kOne, kOne, 0));
    // The look-at is clamped from 20 to the bound 10, and the eye x moves by that same 10, not by
    // 20.
    EXPECT_EQ(camera.getLookAt().x, 10 * kOne);  // clamped to the bounds
    EXPECT_EQ(camera.getEye().x, 10 * kOne);     // the eye follows what the look-at really moved
    EXPECT_EQ(camera.getEye().y, kOne);
    EXPECT_EQ(camera.getDirty() & 0x19, 0x19);

    camera.moveForward(2 * kOne);  // towards -z: look-at z -2.0 stays inside
    EXPECT_EQ(camera.getLookAt().z, -2 * kOne);
    EXPECT_EQ(camera.getEye().z, 3 * kOne);
    // A look-at z of -22 would pass the bound of -10. Unlike move, this is refused outright rather
    // than clamped.
    camera.moveForward(20 * kOne);  // would leave the bounds: no move
    EXPECT_EQ(camera.getLookAt().z, -2 * kOne);

    camera.strafe(kOne);  // at the x bound already: no move
    EXPECT_EQ(camera.getLookAt().x, 10 * kOne);
    camera.strafe(-kOne);
    // One step right would reach x 11, past the bound, so nothing moves. One step left reaches 9.
    EXPECT_EQ(camera.getLookAt().x, 9 * kOne);
}

}  // namespace
