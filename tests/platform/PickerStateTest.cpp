// The host game state's touch loop: platform touch records onto the platform layer's touch stack.
#include "platform/app/ZoPickerState.h"

#include "dslibi/dslibi.h"

#include "standin/HostBridge.h"

#include <gtest/gtest.h>

namespace {

// SetUp requests the state and runs the handler once, so Enter registers the touch queues;
// TearDown pops the state and runs again so it leaves before the next test.
class PickerStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The touch stack is global, so it is emptied before Enter to drop entries left by earlier
        // tests.
        g_touchStackDepth = 0;
        handler.Request(&state, nullptr);
        handler.Run();   // Enter: registers the queues
    }
    void TearDown() override { handler.Pop(); handler.Run(); }

    // One host frame: the handler runs the state's update.
    void frame()
    {
        // The stack is cleared before every frame, so expectStack sees only what this frame
        // pushed.
        g_touchStackDepth = 0;
        handler.Run();
    }

    void expectStack(std::initializer_list<DSLIBI_Touch> expected)
    {
        // The depth is asserted first, so the loop never reads entries past the depth.
        ASSERT_EQ(static_cast<int>(expected.size()), g_touchStackDepth);
        int i = 0;
        for (const DSLIBI_Touch& t : expected) {
            EXPECT_EQ(t.x, g_touchStack[i].x) << "entry " << i;
            EXPECT_EQ(t.y, g_touchStack[i].y) << "entry " << i;
            EXPECT_EQ(t.phase, g_touchStack[i].phase) << "entry " << i;
            ++i;
        }
    }

    ZoPickerState state;
    CGameStateHandler handler;
};

TEST_F(PickerStateTest, RecordsBecomeStackEntriesWithNegativeCoordinatesClamped)
{
    // Negative coordinates clamp to 0: x of -5 becomes 0, and y of -1 becomes 0.
    standin::HostBridge::touch(1, -5, 20);
    standin::HostBridge::touch(1, 30, -1);
    frame();
    expectStack({{0, 20, DSLIBI_TOUCH_DOWN}, {30, 0, DSLIBI_TOUCH_DOWN}});
}

TEST_F(PickerStateTest, EndingRecordReachesAFullStack)
{
    // Four down records overfill the three-entry stack. The ending record then replaces the third
    // entry, (20,5), rather than being lost, so (30,5) is dropped.
    for (int i = 0; i < 4; ++i)
        standin::HostBridge::touch(1, static_cast<int16_t>(10 * i), 5);
    standin::HostBridge::touch(0, 40, 6);
    frame();
    expectStack({{0, 5, DSLIBI_TOUCH_DOWN}, {10, 5, DSLIBI_TOUCH_DOWN}, {40, 6, DSLIBI_TOUCH_UP}});
}

// With no new records, a finger that is down is pushed again as DOWN each frame. The up record
// gives one UP, and after that nothing.
TEST_F(PickerStateTest, HeldFingerRepeatsOncePerFrameUntilItEnds)
{
    standin::HostBridge::touch(1, 12, 34);
    frame();
    expectStack({{12, 34, DSLIBI_TOUCH_DOWN}});
    frame();
    expectStack({{12, 34, DSLIBI_TOUCH_DOWN}});
    frame();
    expectStack({{12, 34, DSLIBI_TOUCH_DOWN}});

    standin::HostBridge::touch(0, 13, 35);
    frame();
    expectStack({{13, 35, DSLIBI_TOUCH_UP}});
    frame();
    expectStack({});
}

TEST_F(PickerStateTest, SuspendForgetsAHeldFingerAndDropsRecords)
{
    standin::HostBridge::touch(1, 12, 34);
    frame();
    expectStack({{12, 34, DSLIBI_TOUCH_DOWN}});

    // Suspend unregisters the queue and forgets the held finger. After Resume, the old finger does
    // not come back; only new records count.
    state.Suspend();
    standin::HostBridge::touch(1, 50, 50);   // the queue is unregistered: dropped
    frame();
    expectStack({});

    state.Resume();
    frame();
    expectStack({});
    standin::HostBridge::touch(1, 60, 61);
    frame();
    expectStack({{60, 61, DSLIBI_TOUCH_DOWN}});
}

}  // namespace
