// The sliding object controller: the drag threshold, the release's choice between a slide of one
// screen to either side and a glide back, the outcome once the moves end, a touch-down that stops a
// slide, resetting and disabling.
#include <gtest/gtest.h>

#include <cstdint>

#include "MapTestSupport.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/map/SlidingObjectController.h"
#include "dslib/scene/Object.h"
#include "dslib/scene/RootObject.h"

namespace {

using dslib::basic_sVector;
using dslib::basic_uVector;
using gfx_test::kOne;
using dslib::InputEvent;
using dslib::Object;
using dslib::SlidingObjectController;
using map_test::at;
using map_test::Touch;

class SlidingObjectControllerTest : public ::testing::Test {
protected:
    SlidingObjectControllerTest()
    {
        dslib::RootObject::overrideFrameTime(1);
        dslib::LCD_WIDTH = 256;
        m_first.setPosition(at(10, 50));
        m_second.setPosition(at(10 + 256, 60));
    }
    ~SlidingObjectControllerTest() override
    {
        dslib::RootObject::overrideFrameTime(1);
        dslib::LCD_WIDTH = m_savedWidth;
    }

    void send(SlidingObjectController& controller, InputEvent const& e)
    {
        dslib::Event<InputEvent> event{nullptr, &e, nullptr, false};
        controller.touchInput(event);
    }

    // Runs the objects' moves frame by frame until both are over; the frames it took.
    int settle()
    {
        int frames = 0;
        while ((m_first.hasEffects() || m_second.hasEffects()) && frames < 100) {
            m_first.runEffects();
            m_second.runEffects();
            ++frames;
        }
        return frames;
    }

    void registerBoth(SlidingObjectController& controller)
    {
        ASSERT_TRUE(controller.registerSlidingObject(&m_first));
        ASSERT_TRUE(controller.registerSlidingObject(&m_second));
    }

    // A touch held still at (100, 100), then one last step of `step` pixels, then let go.
    void swipe(SlidingObjectController& controller, int step)
    {
        send(controller, Touch::down(100, 100));
        send(controller, Touch::held(100, 100, 100, 100));
        send(controller, Touch::held(100 + step, 100, 100, 100));
        send(controller, Touch::released(100 + step, 100));
    }

    const int m_savedWidth = dslib::LCD_WIDTH;
    Object m_first;
    Object m_second;
};

TEST_F(SlidingObjectControllerTest, ObjectsAreRegisteredFirstOneFirst)
{
    SlidingObjectController controller(8);
    EXPECT_FALSE(controller.registerSlidingObject(nullptr));
    EXPECT_TRUE(controller.getSlidingObjects().empty());
    EXPECT_EQ(controller.getStartPosition(), basic_sVector<int>());
    registerBoth(controller);
    EXPECT_EQ(controller.getStartPosition(), at(10, 50)) << "the first object's position";
    EXPECT_EQ(controller.getState(), uint32_t(SlidingObjectController::STATE_NONE));
    EXPECT_TRUE(controller.isRestingAtStartPosition());
    m_first.setPosition(basic_sVector<int>(at(10, 50).x + 4095, 0, 0));
    EXPECT_TRUE(controller.isRestingAtStartPosition()) << "whole pixels decide";
}

TEST_F(SlidingObjectControllerTest, TheRowFollowsOnlyOnceTheThresholdIsPassed)
{
    SlidingObjectController controller(8);
    registerBoth(controller);
    struct Frame {
        InputEvent event;
        bool dragging;
        int firstX, secondX;  // whole pixels
        int firstY;
    };
    const Frame frames[] = {
        {Touch::down(100, 100), false, 10, 266, 50},
        {Touch::held(108, 100, 100, 100), false, 10, 266, 50},  // 8 pixels: not past the threshold
        {Touch::held(109, 100, 108, 100), true, 10, 266, 50},   // passed, but still this frame
        {Touch::held(112, 130, 109, 100), true, 13, 269, 50},   // from now on on x only
        {Touch::held(104, 90, 112, 130), true, 5, 261, 50},
    };
    int frame = 0;
    for (const Frame& f : frames) {
        send(controller, f.event);
        EXPECT_EQ(controller.isDragging(), f.dragging) << "frame " << frame;
        EXPECT_EQ(m_first.getPosition(), at(f.firstX, f.firstY)) << "frame " << frame;
        EXPECT_EQ(m_second.getPosition().x, at(f.secondX, 0).x) << "frame " << frame;
        ++frame;
    }
    // A threshold passed to the left counts the same.
    send(controller, Touch::released(104, 90));
    send(controller, Touch::down(100, 100));
    send(controller, Touch::held(91, 100, 100, 100));
    EXPECT_TRUE(controller.isDragging());
}

TEST_F(SlidingObjectControllerTest, TheReleaseSlidesOneScreenOrGlidesBack)
{
    struct Case {
        int offset;  // of the row from its start, whole pixels
        int step;    // the finger's last step before the release
        int screens; // where the row ends: -1 one screen left, 1 right, 0 back at the start
        uint32_t state;
    };
    const Case cases[] = {
        {128, 0, 0, SlidingObjectController::STATE_NONE},
        {129, 0, 1, SlidingObjectController::STATE_RIGHT},
        {-129, 5, -1, SlidingObjectController::STATE_LEFT},  // far and slow: the side of the offset
        {200, -10, 0, SlidingObjectController::STATE_NONE},  // 10 is neither slow nor fast
        {129, 10, 0, SlidingObjectController::STATE_NONE},
        {200, -11, -1, SlidingObjectController::STATE_LEFT}, // a flick: the start minus one screen
        {0, 11, 1, SlidingObjectController::STATE_RIGHT},
        {-300, 20, 1, SlidingObjectController::STATE_RIGHT},
        {40, 3, 0, SlidingObjectController::STATE_NONE},
    };
    for (const Case& c : cases) {
        m_first.setPosition(at(10, 50));
        m_second.setPosition(at(266, 60));
        SlidingObjectController controller(1000);  // the finger never drags here
        registerBoth(controller);
        m_first.setPosition(at(10 + c.offset, 50));
        m_second.setPosition(at(266 + c.offset, 60));

        swipe(controller, c.step);
        EXPECT_EQ(controller.getLastSwipe(), c.step);
        EXPECT_EQ(controller.getState(), uint32_t(SlidingObjectController::STATE_NONE)) << "the release decides nothing yet";
        EXPECT_EQ(settle(), 14) << c.offset << ", " << c.step;
        EXPECT_EQ(m_first.getPosition(), at(10 + 256 * c.screens, 50)) << c.offset << ", " << c.step;
        EXPECT_EQ(m_second.getPosition(), at(266 + 256 * c.screens, 60)) << c.offset << ", " << c.step;
        send(controller, Touch::none());
        EXPECT_EQ(controller.getState(), c.state) << c.offset << ", " << c.step;
        EXPECT_EQ(controller.isRestingAtStartPosition(), c.screens == 0);
    }
}

TEST_F(SlidingObjectControllerTest, TheOutcomeWaitsForTheMovesAndUsesTheScreenWidth)
{
    dslib::LCD_WIDTH = 320;
    SlidingObjectController controller(1000);
    registerBoth(controller);
    swipe(controller, 15);
    for (int frame = 0; frame < 6; ++frame) {
        m_first.runEffects();
        send(controller, Touch::none());
        EXPECT_EQ(controller.getState(), uint32_t(SlidingObjectController::STATE_NONE)) << "still moving, frame " << frame;
    }
    settle();
    send(controller, Touch::none());
    EXPECT_EQ(m_first.getPosition().x, at(330, 0).x);
    EXPECT_EQ(controller.getState(), uint32_t(SlidingObjectController::STATE_RIGHT));
    // A one-frame tap has no last step to judge: it queues nothing, and the state holds.
    send(controller, Touch::down(50, 50));
    send(controller, Touch::released(50, 50));
    EXPECT_FALSE(m_first.hasEffects());
    EXPECT_EQ(controller.getState(), uint32_t(SlidingObjectController::STATE_RIGHT));
}

TEST_F(SlidingObjectControllerTest, ATouchDownStopsASlideWhereItIs)
{
    SlidingObjectController controller(1000);
    registerBoth(controller);
    swipe(controller, -30);
    for (int frame = 0; frame < 6; ++frame) {
        m_first.runEffects();
        m_second.runEffects();
    }
    const basic_sVector<int> stopped = m_first.getPosition();
    ASSERT_LT(stopped.x, at(10, 0).x);
    ASSERT_GT(stopped.x, at(10 - 256, 0).x);

    send(controller, Touch::down(100, 100));
    EXPECT_FALSE(m_first.hasEffects());
    EXPECT_FALSE(m_second.hasEffects());
    EXPECT_EQ(settle(), 0);
    EXPECT_EQ(m_first.getPosition(), stopped);
    send(controller, Touch::released(100, 100));
    send(controller, Touch::none());
    EXPECT_EQ(controller.getState(), uint32_t(SlidingObjectController::STATE_NONE));

    // resetPositions brings the row back, the first object to its start.
    controller.resetPositions();
    EXPECT_EQ(settle(), 24);
    EXPECT_EQ(m_first.getPosition(), at(10, 50));
    EXPECT_EQ(m_second.getPosition().x, at(266, 0).x);
    EXPECT_TRUE(controller.isRestingAtStartPosition());
    EXPECT_EQ(controller.getState(), uint32_t(SlidingObjectController::STATE_NONE));
}

TEST_F(SlidingObjectControllerTest, WhileDisabledOnlyATouchDownActs)
{
    SlidingObjectController controller(2);
    registerBoth(controller);
    controller.setEnabled(false);
    m_first.pushEffect(new dslib::MoveLinearEffect(basic_uVector<int>(at(500, 50)), true, 0, 10));
    send(controller, Touch::down(100, 100));
    EXPECT_FALSE(m_first.hasEffects()) << "the touch-down still stops the moves";
    send(controller, Touch::held(120, 100, 100, 100));
    send(controller, Touch::held(140, 100, 120, 100));
    send(controller, Touch::released(140, 100));
    EXPECT_FALSE(controller.isDragging());
    EXPECT_FALSE(m_first.hasEffects());
    EXPECT_EQ(m_first.getPosition(), at(10, 50));

    // With nothing registered every operation is harmless.
    SlidingObjectController empty(2);
    swipe(empty, 40);
    empty.checkComplete();
    empty.resetPositions();
    EXPECT_TRUE(empty.isRestingAtStartPosition());
    EXPECT_EQ(empty.getState(), uint32_t(SlidingObjectController::STATE_NONE));
}

}  // namespace
