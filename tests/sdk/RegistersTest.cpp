// Background-priority registers and the frame-time accessor.
#include <gtest/gtest.h>

#include "dslib/scene/RootObject.h"
#include "sdk/g2.h"
#include "sdk/nct.h"

namespace {

// The four setters get distinct values, so a setter that wrote into a neighbour's slot would show
// up as a mismatch in the array.
TEST(BgPriorities, EachSetterWritesItsOwnRegister) {
    G2_SetBG0Priority(3);
    G2_SetBG1Priority(2);
    G2_SetBG2Priority(1);
    G2_SetBG3Priority(0);
    EXPECT_EQ(DSLIBI_BGPriorities[0], 3u);
    EXPECT_EQ(DSLIBI_BGPriorities[1], 2u);
    EXPECT_EQ(DSLIBI_BGPriorities[2], 1u);
    EXPECT_EQ(DSLIBI_BGPriorities[3], 0u);
}

TEST(FrameTime, IsTheEngineFrameTime) {
    // The static frame time is saved and restored so that later tests in the same process still
    // see the engine's value.
    const uint8_t saved = dslib::RootObject::ms_frameTime;
    dslib::RootObject::ms_frameTime = 255;
    EXPECT_EQ(NCT_getFrameTime(), 255u);
    dslib::RootObject::ms_frameTime = 0;
    EXPECT_EQ(NCT_getFrameTime(), 0u);
    dslib::RootObject::ms_frameTime = saved;
}

}  // namespace
