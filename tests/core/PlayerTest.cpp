/*
 * Checks two things. Player::returnHome records a user exit with exit type 0 and asks the host
 * bridge to exit. Player::update adds the frame time to the idle count. Each test restores the
 * statics it changes.
 */
#include "dslib/scene/RootObject.h"
#include "game/shell/Player.h"
#include "platform/app/ZoApp.h"
#include "standin/HostBridge.h"

#include <gtest/gtest.h>

namespace {

TEST(Player, ReturnHomeLeavesAsAUserExit)
{
    standin::HostBridge::clearExitRequest();
    const AppExitType saved = ZoApp::s_exitType;
    // Set to 1 first, so that the change to 0 is visible.
    ZoApp::s_exitType = 1;
    game::Player player;
    player.returnHome();
    EXPECT_EQ(ZoApp::s_exitType, 0);
    EXPECT_TRUE(standin::HostBridge::exitRequested());
    standin::HostBridge::clearExitRequest();
    ZoApp::s_exitType = saved;
}

TEST(Player, UpdateCountsFrameTime)
{
    game::Player player;
    const uint8_t saved = dslib::RootObject::ms_frameTime;
    dslib::RootObject::ms_frameTime = 2;
    player.update();
    player.update();
    // Two updates at a frame time of 2 give 2 + 2 = 4.
    EXPECT_EQ(player.getIdleTime(), 4u);
    dslib::RootObject::ms_frameTime = saved;
}

}  // namespace
