// Positions in wrapping rooms (touches into the world, objects drawn across the seam) and the bows'
// direction angles.
#include "gameutil/WrappingRoomSupport.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "game/util/CustomBowUtils.h"
#include "game/util/LevelUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using dslib::basic_sVector;
using dslib::basic_uBox;
using dslib::basic_uVector;
using game::LevelUtils;

using wrap_test::kOne;
using wrap_test::px;
using wrap_test::WrappingRoom;

TEST_F(WrappingRoom, TouchLandsInTheWorldWrappedOnce)
{
    const struct {
        int camera;
        double left, top;  // the 2D camera's top-left for camera 0 or less, else camera 1's view
        double touchX, touchY;
        double worldX, worldY;
    } cases[] = {
        {1, -30, 0, 10, 20, 980, 20},
        {1, 900, 50, 99.5, 0, 999.5, 50},
        {1, 900, 50, 100, 0, 0, 50},  // the world width itself wraps to 0
        {1, 900, -40, 319, 239, 219, 199},
        {1, 200, 0, 10, 10, 210, 10},
        {1, -2500, 0, 10, 0, -1490, 0},  // one correction only
        {0, 250, 40, 10.25, 5, 260.25, 45},
        {0, 990, 0, 30, 0, 20, 0},
        {-1, -15, 0, 5, 0, 990, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera << " at " << c.left << " touch " << c.touchX);
        // The other offset is far away, so that using the wrong one shows.
        placeTopLeft(basic_sVector<int>(px(333), px(77), 0));
        viewAt(444, 88);
        if (c.camera <= 0) {
            placeTopLeft(basic_sVector<int>(px(c.left), px(c.top), px(7)));
        } else {
            viewAt(c.left, c.top);
        }
        const basic_uVector<int> world =
            LevelUtils::getWrappingTouchPos(c.camera, basic_uVector<int>(px(c.touchX), px(c.touchY), px(3)));
        EXPECT_EQ(world.x, px(c.worldX));
        EXPECT_EQ(world.y, px(c.worldY));
        EXPECT_EQ(world.z, 0);
    }
}

// The rooms place camera 1's eye on the 2D camera's top-left corner; the camera then draws the world
// shifted by the batcher's translation. A tap on any point of the screen must land on the world point
// drawn there, and whatever is drawn on the screen must count as in view.
TEST_F(WrappingRoom, TouchesAndVisibilityFollowWhatTheRoomCameraDraws)
{
    dslib::CommandBufferGLES batcher;
    dslib::CommandBufferGLES* const savedBatcher = theDSLib.m_pCommandBuffer;
    dslib::Camera3D* const savedCurrent = dslib::Camera3D::ms_pCurrentCamera;
    theDSLib.m_pCommandBuffer = &batcher;
    dslib::Camera3D* room = m_screens->getCamera(1);
    room->positionCamera(basic_uVector<int>(px(155), px(16), kOne), basic_uVector<int>(px(155), px(16), 0),
                         room->getUp());
    room->render();
    const int drawnX = batcher.getGlobalModelviewTranslate()[0];
    const int drawnY = batcher.getGlobalModelviewTranslate()[1];
    theDSLib.m_pCommandBuffer = savedBatcher;
    dslib::Camera3D::ms_pCurrentCamera = savedCurrent;

    for (const double sx : {0.0, 160.0, 319.0}) {
        for (const double sy : {0.0, 120.0, 239.0}) {
            SCOPED_TRACE(testing::Message() << "screen " << sx << "," << sy);
            const basic_uVector<int> world =
                LevelUtils::getWrappingTouchPos(1, basic_uVector<int>(px(sx), px(sy), 0));
            EXPECT_EQ(world.x + drawnX, px(sx)) << "drawn where it was touched";
            EXPECT_EQ(world.y + drawnY, px(sy));
        }
    }
    // Boxes drawn at screen x from..to, y 100 to 140: the screen's own span, edges included.
    const struct {
        double from, to;
        bool visible;
    } boxes[] = {{300, 330, true}, {-20, 0, true}, {320, 350, true}, {321, 350, false}, {-30, -1, false}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(testing::Message() << "drawn from x " << b.from << " to " << b.to);
        const basic_uBox<int> box(px(b.from) - drawnX, px(100) - drawnY, 0, px(b.to) - drawnX, px(140) - drawnY, 0);
        basic_uVector<int> pos(box.minX, box.minY, 0);
        EXPECT_EQ(LevelUtils::getWrappingAbsPosition(1, box, pos), b.visible);
    }
}

// A camera that projects (not flagged 2D) sees a view box centred on its eye.
TEST_F(WrappingRoom, AProjectingCamerasViewIsCentredOnItsEye)
{
    placeTopLeft(basic_sVector<int>(px(10), px(10), 0));
    m_screens->getCamera(2)->positionCamera(basic_uVector<int>(px(500), px(300), kOne),
                                            basic_uVector<int>(px(500), px(300), 0), basic_uVector<int>(0, kOne, 0));
    const basic_uVector<int> world = LevelUtils::getWrappingTouchPos(2, basic_uVector<int>(px(5), px(6), 0));
    EXPECT_EQ(world, basic_uVector<int>(px(345), px(186), 0));
}

TEST_F(WrappingRoom, WorldTouchAddsTheCameraCorner)
{
    placeTopLeft(basic_sVector<int>(px(900), px(-20), px(1)));
    const basic_sVector<int> world = LevelUtils::getAsWorldTouchPos(basic_sVector<int>(px(300), px(10), 0));
    EXPECT_EQ(world, basic_sVector<int>(px(1200), px(-10), px(1))) << "no wrapping here";
}

TEST_F(WrappingRoom, ObjectsAcrossTheSeamMoveByOneWorldWidth)
{
    const struct {
        int camera;
        double left, top;  // camera 1's view
        double minX, maxX, minY, maxY;
        bool visible;
        double shift;
    } cases[] = {
        // Past the right end: band [0, 220], drawn one width further right.
        {1, 900, 0, 100, 140, 10, 20, true, 1000},
        {1, 900, 0, 500, 540, 10, 20, false, 0},
        {1, 900, 0, 950, 990, 10, 20, true, 0},
        {1, 900, 0, 220, 300, 10, 20, true, 1000},  // band edge included
        {1, 900, 0, 221, 300, 10, 20, false, 0},
        {1, 900, 0, -10, 0, 10, 20, true, 1000},
        {1, 900, 0, 100, 140, 500, 600, true, 1000},  // in the band: y is not asked
        {1, 900, 0, 950, 990, 500, 600, false, 0},
        // Past the left end: band [970, 1000], drawn one width further left.
        {1, -30, 0, 980, 1010, 10, 20, true, -1000},
        {1, -30, 0, 960, 969, 10, 20, false, 0},
        {1, -30, 0, 0, 50, 10, 20, true, 0},
        {1, -30, 0, -40, -30, 10, 20, true, 0},  // touching the view's left edge
        // Inside the world: nothing wraps.
        {1, 100, 0, 100, 140, 10, 20, true, 0},
        {1, 100, 0, 500, 540, 10, 20, false, 0},
        {1, 100, 0, 421, 540, 10, 20, false, 0},
        {1, 100, 0, 420, 540, 10, 20, true, 0},
        {1, 100, 50, 200, 210, 10, 49, false, 0},
        {1, 100, 50, 200, 210, 290, 300, true, 0},
        {1, 100, 50, 200, 210, 291, 300, false, 0},
        // Camera 0 or less: the screen itself, never moved, whatever the cameras show.
        {0, 900, 0, 100, 140, 10, 20, true, 0},
        {0, 900, 0, 320, 400, 240, 250, true, 0},
        {0, 900, 0, 321, 400, 10, 20, false, 0},
        {-3, -30, 0, 980, 1010, 10, 20, false, 0},
        {0, -30, 0, -50, -1, 10, 20, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera << " view " << c.left << "," << c.top << " box x "
                                        << c.minX << ".." << c.maxX << " y " << c.minY << ".." << c.maxY);
        viewAt(c.left, c.top);
        placeTopLeft(basic_sVector<int>(px(c.left), px(c.top), 0));
        const basic_uBox<int> box(px(c.minX), px(c.minY), px(-5), px(c.maxX), px(c.maxY), px(5));
        basic_uVector<int> pos(px(c.minX + 3), px(c.minY), px(2));
        EXPECT_EQ(LevelUtils::getWrappingAbsPosition(c.camera, box, pos), c.visible);
        EXPECT_EQ(pos, basic_uVector<int>(px(c.minX + 3 + c.shift), px(c.minY), px(2)));
    }
}

TEST_F(WrappingRoom, MissingCamerasCountAsAViewAtTheOrigin)
{
    theDSLib.m_pScreens = nullptr;
    theDSLib.m_pCamera2D = nullptr;
    const basic_uVector<int> world = LevelUtils::getWrappingTouchPos(1, basic_uVector<int>(px(10), px(20), 0));
    EXPECT_EQ(world, basic_uVector<int>(px(10), px(20), 0));
    basic_uVector<int> pos(px(5), 0, 0);
    EXPECT_TRUE(LevelUtils::getWrappingAbsPosition(1, basic_uBox<int>(px(5), 0, 0, px(10), px(10), 0), pos));
    EXPECT_EQ(pos.x, px(5));
    EXPECT_EQ(LevelUtils::getAsWorldTouchPos(basic_sVector<int>(px(1), px(2), 0)), basic_sVector<int>(px(1), px(2), 0));
}

TEST(CustomBowUtils, AngleOfTheDirectionBetweenTwoPoints)
{
    const struct {
        double fromX, fromY, toX, toY, toZ;
        unsigned angle;
    } cases[] = {
        {0, 0, 1, 0, 0, 0},
        {0, 0, 0, 1, 0, 0x4000},
        {0, 0, -1, 0, 0, 0x8000},
        {0, 0, 0, -1, 0, 0xC000},
        {0, 0, 1, 1, 0, 0x2000},
        {0, 0, -1, -1, 0, 0xA000},
        // Normalising floors a negative component, so a diagonal with one negative component is no
        // longer exactly diagonal and misses 0x6000 and 0xE000 by a little.
        {0, 0, -1, 1, 0, 24617},
        {0, 0, 1, -1, 0, 57303},
        {0, 0, 2, 1, 0, 4771},
        {10, 20, 110, 120, 50, 0x2000},  // z shortens x and y alike
        {-300, 7, 700, 7, 0, 0},
        {5, 5, 5, 5, 0, 0},  // no direction
        {0, 0, 0, 0, 3, 0},
        {0.25, 0, 0, 0, 0, 0x8000},
    };
    for (const auto& c : cases) {
        const unsigned angle = game::CustomBowUtils::getAngleIdx(basic_uVector<int>(px(c.fromX), px(c.fromY), 0),
                                                                 basic_uVector<int>(px(c.toX), px(c.toY), px(c.toZ)));
        EXPECT_EQ(angle, c.angle) << c.toX - c.fromX << "," << c.toY - c.fromY << "," << c.toZ;
    }
}

// The table has 128 slope steps per eighth of a turn: every direction lands within a step of the true
// angle, in every octant, and a z component changes no more than that.
TEST(CustomBowUtils, AnglesFollowTheArctangentInEveryOctant)
{
    const double turn = 65536.0;
    for (int degrees10 = 0; degrees10 < 3600; degrees10 += 7) {
        const double radians = degrees10 / 10.0 * M_PI / 180.0;
        const double expected = degrees10 / 3600.0 * turn;
        for (double z : {0.0, 40.0}) {
            const basic_uVector<int> to(px(100 * std::cos(radians)), px(100 * std::sin(radians)), px(z));
            const unsigned angle = game::CustomBowUtils::getAngleIdx(basic_uVector<int>(), to);
            double error = std::fabs(angle - expected);
            error = std::fmin(error, turn - error);
            EXPECT_LE(error, 90.0) << degrees10 / 10.0 << " degrees, z " << z << ": " << angle;
        }
    }
}

}  // namespace
