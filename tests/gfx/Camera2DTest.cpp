// The 2D follow camera: placement by the top-left corner, clamping to the world, the screen box and
// the tracking steps that follow a world object.
#include "GfxTestSupport.h"

#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/GameObject.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using dslib::basic_sVector;
using dslib::Camera2D;
using dslib::GameObject;
using gfx_test::kOne;

// Builds a vector in whole pixels scaled by kOne, so pos(160, 120) is (160 * kOne, 120 * kOne, 0)
// in the camera's fixed-point units.
basic_sVector<int> pos(int x, int y, int z = 0) { return basic_sVector<int>(x * kOne, y * kOne, z * kOne); }

// Every test runs on a 320 by 240 display (see ScopedDisplaySize).
class Camera2DTest : public ::testing::Test {
protected:
    // A member, so it is built before each test body and destroyed after it, and its display size
    // holds for the whole test.
    gfx_test::ScopedDisplaySize m_display;
};

// A fresh camera centres on half of the 320 by 240 display, (160, 120), with an offset of 30
// pixels up and an empty world.
TEST_F(Camera2DTest, StartsAtTheHalfScreenWithItsDefaults)
{
    Camera2D camera;
    EXPECT_EQ(camera.getCenter(), pos(160, 120));
    EXPECT_EQ(camera.getOffset(), pos(0, -30));
    EXPECT_EQ(camera.getMode(), Camera2D::MODE_CENTERED);
    EXPECT_TRUE(camera.getClampX());
    EXPECT_TRUE(camera.getClampY());
    EXPECT_EQ(camera.getWorldSize(), pos(0, 0));
    EXPECT_EQ(camera.getTarget(), nullptr);
}

// The centre is the left edge plus the half width 160, clamped to [160, world - 160]. Past the
// right edge: 900 + 160 = 1060 is clamped to 840, so the top-left is 680. With a 200-wide world
// the upper bound 40 is below the lower bound 160, and the result 160 shows the lower clamp is
// applied last. The y of 40 gives a centre of 160, and z passes through unchanged as 7.
TEST_F(Camera2DTest, TopLeftPlacementIsClampedToTheWorld)
{
    struct Case {
        const char* name;
        int worldWidth;
        bool clampX;
        int left;
        int centerX;
        int topLeftX;
    } const cases[] = {
        {"world narrower than the screen: the lower clamp wins", 200, true, 100, 160, 0},
        {"past the right edge", 1000, true, 900, 840, 680},
        {"inside", 1000, true, 300, 460, 300},
        {"before the left edge", 1000, true, -50, 160, 0},
        {"not clamped", 1000, false, -50, 110, -50},
        {"not clamped, far right", 1000, false, 5000, 5160, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera2D camera;
        camera.setWorldSize(pos(c.worldWidth, 10000));
        camera.setClampX(c.clampX);
        camera.setTopLeftPosition(pos(c.left, 40, 7));
        EXPECT_EQ(camera.getCenter(), pos(c.centerX, 160, 7));
        EXPECT_EQ(camera.getTopLeft(), pos(c.topLeftX, 40, 7));
    }

    // The same on y.
    Camera2D camera;
    // On y the half height is 120: 900 + 120 = 1020 is clamped to 1000 - 120 = 880, so the
    // top-left is 760. Unclamped, 900 stays.
    camera.setWorldSize(pos(1000, 1000));
    camera.setTopLeftPosition(pos(0, 900));
    EXPECT_EQ(camera.getCenter().y, 880 * kOne);
    EXPECT_EQ(camera.getTopLeft().y, 760 * kOne);
    camera.setClampY(false);
    camera.setTopLeftPosition(pos(0, 900));
    EXPECT_EQ(camera.getTopLeft().y, 900 * kOne);

    // Fractions of a pixel are kept.
    camera.setTopLeftPosition(basic_sVector<int>(300 * kOne + kOne / 2, 0, 0));
    // No rounding takes place between the top-left and the centre, so a half pixel survives the
    // round trip.
    EXPECT_EQ(camera.getTopLeft().x, 300 * kOne + kOne / 2);
}

// The box is the centre minus the half screen, cut to whole pixels. A centre of 500.5 gives 340.5,
// kept as 340. The default world size is 0, so clamping pins a centre of (100, 50) to the corner.
// Unclamped, 100 - 160 = -60 and 50 - 120 = -70.
TEST_F(Camera2DTest, ScreenBoxIsTheVisibleRectangleInWholePixels)
{
    struct Case {
        const char* name;
        bool clamp;
        int centerX;
        int centerY;
        int minX;
        int minY;
    } const cases[] = {
        {"inside", true, 500 * kOne + kOne / 2, 400 * kOne, 340, 280},
        {"clamped at the world's corner", true, 100 * kOne, 50 * kOne, 0, 0},
        {"not clamped: may start before the world", false, 100 * kOne, 50 * kOne, -60, -70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera2D camera;
        camera.setClampX(c.clamp);
        camera.setClampY(c.clamp);
        camera.setCenter(basic_sVector<int>(c.centerX, c.centerY, 3 * kOne));
        const dslib::basic_uBox<int> box = camera.getScreenBox();
        EXPECT_EQ(box.minX, c.minX * kOne);
        EXPECT_EQ(box.minY, c.minY * kOne);
        EXPECT_EQ(box.maxX, (c.minX + 320) * kOne);
        EXPECT_EQ(box.maxY, (c.minY + 240) * kOne);
        // The box is flat at z 0 even though the centre was set with z 3.
        EXPECT_EQ(box.minZ, 0);
        EXPECT_EQ(box.maxZ, 0);
    }
}

// Both clamps reuse the half size from the first location update, while placement and the box use
// the display as it is now.
TEST_F(Camera2DTest, ClampingKeepsTheFirstHalfSizeWhilePlacementAndTheBoxFollowTheScreen)
{
    Camera2D camera;
    camera.setWorldSize(pos(1000, 1000));
    camera.updateLocation();  // the half size is taken here at the latest: 160 by 120
    gfx_test::ScopedDisplaySize smaller(200, 100);
    camera.setTopLeftPosition(pos(900, 0));
    EXPECT_EQ(camera.getCenter().x, 840 * kOne) << "900 + 100, clamped with the first half width";
    // The top-left is 840 - 160, using the first half width, while the box below spans 840 - 100
    // to 840 + 100 on the new 200-wide display.
    EXPECT_EQ(camera.getTopLeft().x, 680 * kOne);
    const dslib::basic_uBox<int> box = camera.getScreenBox();
    EXPECT_EQ(box.minX, 740 * kOne);
    EXPECT_EQ(box.maxX, 940 * kOne);
}

// Only the whole pixels of the 2.5 set here survive: 2 + 5 = 7, not 7.5. The -30 plus -3 gives
// -33.
TEST_F(Camera2DTest, OffsetsMoveByWholePixelsDroppingTheFraction)
{
    Camera2D camera;
    camera.setOffset(basic_sVector<int>(2 * kOne + kOne / 2, -30 * kOne, 0));
    camera.offsetX(5);
    camera.offsetY(-3);
    EXPECT_EQ(camera.getOffset(), pos(7, -33));
}

// Centre (100.5, 50) to object (103.99, 54) counts whole pixels 3 and 4, so the result is 3 * 3 +
// 4 * 4 = 25. No square root is taken.
TEST_F(Camera2DTest, DistanceToTheCameraIsSquaredWholePixels)
{
    Camera2D camera;
    camera.setCenter(basic_sVector<int>(100 * kOne + kOne / 2, 50 * kOne, 0));
    GameObject object;
    object.setPosition(basic_sVector<int>(103 * kOne + kOne - 1, 54 * kOne, 0));
    EXPECT_EQ(camera.getDistanceToCamera(&object), 25);
    // 100000 pixels squared is beyond the range of int, so the result is held at INT_MAX.
    object.setPosition(pos(100000, 0));
    EXPECT_EQ(camera.getDistanceToCamera(&object), INT_MAX) << "too far to square: saturated, not wrapped";
}

// The huge world keeps clamping out of the way around the target at (50000, 50000). Each move is
// followed by the target's own update, so the lead modes can read its last displacement.
class Camera2DTrackingTest : public Camera2DTest {
protected:
    void SetUp() override
    {
        Camera2DTest::SetUp();
        m_camera.setWorldSize(pos(500000, 500000));
        m_target.setPosition(pos(50000, 50000));
        m_target.update();
    }
    // Moves the target as its own update would note it.
    void moveTarget(const basic_sVector<int>& to)
    {
        m_target.setPosition(to);
        m_target.update();
    }

    Camera2D m_camera;
    GameObject m_target;
};

// Setting a target jumps straight onto it, with no step limit. The top-left is (50000 - 160, 50000
// - 120).
TEST_F(Camera2DTrackingTest, TrackingJumpsToTheTargetAndThenStepsTowardsIt)
{
    m_camera.setMode(Camera2D::MODE_FIXED_OFFSET);
    m_camera.setOffset(pos(0, 0));
    m_camera.setTrackedTarget(&m_target);
    EXPECT_EQ(m_camera.getTarget(), &m_target);
    EXPECT_EQ(m_camera.getCenter(), pos(50000, 50000));
    EXPECT_EQ(m_camera.getTopLeft(), pos(49840, 49880));

    // Far away the step is limited: 3072 pixels across, the vertical limit down.
    moveTarget(pos(55000, 52000));
    m_camera.update();
    // A move of (5000, 2000) is covered in at most 3072 pixels across and 1792 down per update.
    // The remaining 1928 and 208 both fit within the second step.
    EXPECT_EQ(m_camera.getCenter(), pos(53072, 51792));
    m_camera.update();
    EXPECT_EQ(m_camera.getCenter(), pos(55000, 52000));
    EXPECT_EQ(m_camera.getTopLeft(), pos(54840, 51880));

    // A target within the same whole pixel does not move the centre.
    moveTarget(basic_sVector<int>(55000 * kOne + 100, 52000 * kOne + 4000, 0));
    m_camera.update();
    // A sub-pixel move of the target leaves the centre exactly where it was.
    EXPECT_EQ(m_camera.getCenter(), pos(55000, 52000));
}

// Each case starts from the same place: the target set twice so its last move is zero, then a
// fixed offset of (0, -30) giving a centre of (50000, 49970). The mode is switched, the target
// moved, and the camera updated once. The lag modes hold still for 10000 pixels, and at 30000 they
// step the limited 3072. The lead modes add the last move again in whole pixels: 50010 + 10 =
// 50020 and 49990 - 10 = 49980. Mode 8 and mode 0 move nothing.
TEST_F(Camera2DTrackingTest, ModesChooseTheOffset)
{
    struct Case {
        const char* name;
        int mode;
        basic_sVector<int> moveTo;
        basic_sVector<int> center;
    } const cases[] = {
        // Centred: no horizontal offset, 30 pixels above.
        {"centred", Camera2D::MODE_CENTERED, pos(50100, 50100), pos(50100, 50070)},
        // Lagging x keeps the camera where it is until the target is 25600 pixels away.
        {"lag x, near", Camera2D::MODE_LAG_X, pos(60000, 50000), pos(50000, 49970)},
        {"lag x, far", Camera2D::MODE_LAG_X, pos(80000, 50000), pos(53072, 49970)},
        {"lag y, near", Camera2D::MODE_LAG_Y, pos(50000, 60000), pos(50000, 49970)},
        {"lag both", Camera2D::MODE_LAG_XY, pos(60000, 60000), pos(50000, 49970)},
        // Leading x: ahead of the target by its last move (10.5 pixels, whole pixels below).
        {"centred, lead x", Camera2D::MODE_CENTERED_LEAD_X, pos(50010, 50000) + basic_sVector<int>(kOne / 2, 0, 0),
         pos(50020, 49970)},
        {"lead x, lag y", Camera2D::MODE_LEAD_X_LAG_Y, pos(49990, 50000), pos(49980, 49970)},
        {"unknown mode", 8, pos(51000, 51000), pos(50000, 49970)},
        {"mode 0", 0, pos(51000, 51000), pos(50000, 49970)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera2D camera;
        camera.setWorldSize(pos(500000, 500000));
        moveTarget(pos(50000, 50000));
        moveTarget(pos(50000, 50000));  // no displacement left over
        camera.setMode(Camera2D::MODE_FIXED_OFFSET);
        camera.setTrackedTarget(&m_target);
        ASSERT_EQ(camera.getCenter(), pos(50000, 49970));
        camera.setMode(c.mode);
        moveTarget(c.moveTo);
        camera.update();
        EXPECT_EQ(camera.getCenter(), c.center);
    }
}

// With no target, update leaves a set centre alone, and passing null to either target setter does
// not move it.
TEST_F(Camera2DTrackingTest, WithoutATargetNothingMoves)
{
    m_camera.setCenter(pos(700, 700));
    m_camera.update();
    m_camera.setupTarget(nullptr);
    EXPECT_EQ(m_camera.getCenter(), pos(700, 700));
    m_camera.setTrackedTarget(nullptr);
    EXPECT_EQ(m_camera.getCenter(), pos(700, 700));
}

}  // namespace
