// The four control methods: drag with inertia, joystick-like drag, tap-to-centre and the direction
// keys, each moving a level layer through the background manager.
#include "MapTestSupport.h"

#include "dslib/gfx/ScreenSize.h"
#include "dslib/map/MapControlMethods.h"

#include <vector>

namespace {

using dslib::basic_sVector;
using dslib::basic_uVector;
using gfx_test::kOne;
using dslib::DPadControlMethod;
using dslib::DragControlMethod;
using dslib::DragScrollControlMethod;
using dslib::ScrollToControlMethod;
using map_test::at;
using map_test::fx;
using map_test::Touch;
using Vec = basic_uVector<int>;

class MethodsController : public dslib::BaseMapController {
public:
    using BaseMapController::BaseMapController;
    bool isControlSuspended() override { return false; }
};

class MapControlMethodsTest : public map_test::MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        setLayer(at(500, 500));
    }
};

TEST_F(MapControlMethodsTest, DragMovesClampedByTheDeadZoneAndTheCap)
{
    DragControlMethod drag(0, 8, 0);
    struct Case {
        Vec move, expected;
    };
    const Case cases[] = {
        {Vec(fx(2), fx(5), 0), Vec(0, fx(5), 0)},        // x lies in the dead zone
        {Vec(-fx(2.99), fx(4), 0), Vec(0, fx(4), 0)},
        {Vec(fx(3), -fx(3), 0), Vec(fx(3), -fx(3), 0)},  // 3.0 is past it
        {Vec(0, 0, fx(1)), Vec(0, 0, fx(1))},             // z never is
        {Vec(fx(8.9), 0, 0), Vec(fx(8.9), 0, 0)},         // below the cap plus one pixel
        {Vec(fx(9), 0, 0), Vec(32760, 0, 0)},            // cut to 7.998
        {Vec(0, -fx(9), 0), Vec(0, -32760, 0)},
    };
    for (const Case& c : cases) {
        Vec move = c.move;
        drag.massageChange(move);
        EXPECT_EQ(move, c.expected) << c.move.toString();
    }
}

TEST_F(MapControlMethodsTest, TheMapFollowsTheFingerInStepsOfThreePixelsOrMore)
{
    DragControlMethod drag(0, 16, 0);
    drag.onTouchTrigger(at(100, 100));
    drag.onTouchUpdate(at(90, 95));
    EXPECT_EQ(layer(), at(510, 505));
    EXPECT_EQ(drag.getVelocity(), Vec(fx(10), fx(5), 0));

    drag.onTouchUpdate(at(88, 95));  // two pixels further: not yet
    EXPECT_EQ(layer(), at(510, 505));
    EXPECT_EQ(drag.getVelocity(), Vec());
    drag.onTouchUpdate(at(87, 95));
    EXPECT_EQ(layer(), at(513, 505));
    drag.onTouchUpdate(at(87, 95));  // already there
    EXPECT_EQ(drag.getVelocity(), Vec());

    // A finger faster than the cap leaves the map behind; it catches up to within the dead zone.
    DragControlMethod slow(0, 8, 0);
    slow.onTouchTrigger(at(100, 100));
    const int wanted = fx(513 + 50);
    std::vector<int> steps;
    for (int frame = 0; frame < 10; ++frame) {
        const int before = layer().x;
        slow.onTouchUpdate(at(50, 100));
        steps.push_back(layer().x - before);
    }
    EXPECT_EQ(steps, (std::vector<int>{32750, 32763, 32747, 32748, 32752, 32764, 0, 0, 0, 0})) << "each cut to just under 8 pixels";
    EXPECT_EQ(wanted - layer().x, 8276) << "about two pixels short, where the dead zone stops it";
}

TEST_F(MapControlMethodsTest, ADragGlidesOnAfterTheReleaseWhileItsVelocityDecays)
{
    // Through the controller: 6 pixels a frame at the release, less 1.0 of length every frame.
    MethodsController controller(0, new DragControlMethod(0, 16, kOne), nullptr);
    send(Touch::down(100, 100));
    send(Touch::held(94, 100, 100, 100));
    ASSERT_EQ(layer(), at(102, 264));
    send(Touch::released(94, 100));
    ASSERT_EQ(layer(), at(102, 264)) << "the release itself moves nothing";
    const int steps[] = {20478, 16378, 12280, 8182, 4085, 0, 0};  // 4.9995, 3.9985, ... 0.9973, then 0
    int x = fx(102);
    for (int step : steps) {
        send(Touch::none());
        x += step;
        EXPECT_EQ(layer(), basic_sVector<int>(x, fx(264), 0)) << step;
    }

    struct Case {
        int decay;
        int perFrame;  // the move of each frame after the release
    };
    // Without decay the map stops dead; a negative decay takes nothing off, so the glide goes on at
    // its release speed instead of speeding up.
    const Case cases[] = {{0, 0}, {-kOne, fx(6)}};
    for (const Case& c : cases) {
        DragControlMethod drag(0, 16, c.decay);
        setLayer(at(500, 500));
        drag.onTouchTrigger(at(100, 100));
        drag.onTouchUpdate(at(94, 100));
        for (int frame = 1; frame <= 3; ++frame) {
            drag.onNoTouch();
            EXPECT_EQ(layer().x, fx(506) + frame * c.perFrame) << c.decay;
        }
    }
}

TEST_F(MapControlMethodsTest, AFingerHeldAwayFromItsAnchorPushesTheView)
{
    struct Case {
        int dx, dy;
        int perFrameX, perFrameY;
    };
    const Case cases[] = {
        {5, 0, 0, 0},    // 0.9998: in the dead zone
        {10, 0, 1, 0},   // 1.9995, rounded down to a whole pixel
        {16, 0, 3, 0},   // 3.1992: below the cap plus one, unchanged
        {40, 0, 2, 0},   // 7.998, cut to 2.9993
        {-40, 0, -3, 0},
        {0, 10, 0, 1},
        {-16, 16, -3, 2},  // -2.1213 and 2.1213: rounded down on both axes
    };
    for (const Case& c : cases) {
        DragScrollControlMethod scroll(0);
        setLayer(at(500, 500));
        scroll.onTouchTrigger(at(100, 100));
        for (int frame = 1; frame <= 3; ++frame) {
            scroll.onTouchUpdate(at(100 + c.dx, 100 + c.dy));
            EXPECT_EQ(layer(), at(500 + frame * c.perFrameX, 500 + frame * c.perFrameY)) << c.dx << "," << c.dy;
        }
    }
}

TEST_F(MapControlMethodsTest, ATapGlidesTheTouchedPointToTheCentre)
{
    const int savedHalfWidth = dslib::LCD_WIDTH_HALF;
    const int savedHalfHeight = dslib::LCD_HEIGHT_HALF;
    dslib::LCD_WIDTH_HALF = 128;
    dslib::LCD_HEIGHT_HALF = 96;

    // A new method glides to its given target from its first frame without a touch.
    ScrollToControlMethod scrollTo(0, at(510, 500), 4);
    std::vector<int> xs;
    for (int frame = 0; frame < 5; ++frame) {
        scrollTo.onNoTouch();
        xs.push_back(layer().x);
    }
    EXPECT_EQ(xs, (std::vector<int>{fx(500) + 16380, fx(500) + 16380 + 16383, fx(510), fx(510), fx(510)}));
    EXPECT_TRUE(scrollTo.isScrollToComplete());

    // A tap on the display's centre is already there.
    scrollTo.onTouchTrigger(at(128, 96));
    EXPECT_EQ(scrollTo.getTarget(), at(510, 500));
    EXPECT_TRUE(scrollTo.isScrollToComplete());

    // A tap elsewhere brings that point to the centre; a held touch retargets and scrolls at once.
    scrollTo.onTouchTrigger(at(130, 90));
    EXPECT_EQ(scrollTo.getTarget(), at(512, 494));
    scrollTo.onTouchUpdate(at(129, 90));
    EXPECT_EQ(scrollTo.getTarget(), at(511, 494));
    EXPECT_EQ(layer(), basic_sVector<int>(fx(510) + 2693, fx(500) - 16158, 0)) << "(1.0, -6.0) cut to 4 pixels";

    // Less than a pixel left on both axes: no move, and not complete.
    setLayer(at(300, 300));
    ScrollToControlMethod nearly(0, basic_sVector<int>(fx(300.5), fx(299.25), 0), 4);
    for (int frame = 0; frame < 3; ++frame) nearly.onNoTouch();
    EXPECT_EQ(layer(), at(300, 300));
    EXPECT_FALSE(nearly.isScrollToComplete());

    // The half sizes are read when the touch arrives.
    dslib::LCD_WIDTH_HALF = 160;
    dslib::LCD_HEIGHT_HALF = 120;
    nearly.onTouchTrigger(at(160, 120));
    EXPECT_TRUE(nearly.isScrollToComplete());
    dslib::LCD_WIDTH_HALF = savedHalfWidth;
    dslib::LCD_HEIGHT_HALF = savedHalfHeight;
}

TEST_F(MapControlMethodsTest, DirectionKeysScrollAtOneSpeedInEveryDirection)
{
    struct Case {
        unsigned keys;
        Vec move;
    };
    const Case cases[] = {
        {0x10, Vec(fx(4), 0, 0)},          // right
        {0x20, Vec(-fx(4), 0, 0)},         // left
        {0x80, Vec(0, fx(4), 0)},          // down
        {0x50, Vec(11584, -11584, 0)},     // up and right: 2.828125 each
        {0xA0, Vec(-11584, 11584, 0)},     // down and left
        {0x70, Vec(0, -fx(4), 0)},         // left and right cancel
        {0xC0, Vec()},                     // up and down: no direction
        {0x01, Vec()},                     // no direction key
        {0x00, Vec()},
    };
    for (const Case& c : cases) {
        DPadControlMethod dpad(0, 4);
        setLayer(at(500, 500));
        dpad.onKeypadTrigger(c.keys);
        dpad.keypadUpdate();
        EXPECT_EQ(basic_uVector<int>(layer() - at(500, 500)), c.move) << c.keys;
        dpad.onKeypadUntrigger(0);
        dpad.keypadUpdate();
        EXPECT_EQ(basic_uVector<int>(layer() - at(500, 500)), c.move) << c.keys << ": let go";
    }

    // Through the controller the held keys scroll on every event.
    MethodsController controller(0, new DragControlMethod(0, 8, 0), new DPadControlMethod(0, 2));
    send(Touch::none(0x10, 0));
    send(Touch::none(0x10, 0x10));
    send(Touch::none(0x00, 0x10));
    EXPECT_EQ(layer(), at(96 + 4, 264));
}

}  // namespace
