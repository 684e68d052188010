#include "Graphics2D.h"
#include "Kelm/DebugMPI.h"
#include "Kelm/DisplayMPI.h"
#include "Kelm/InputMPI.h"
#include "StandinTestSupport.h"
#include "standin/HostBridge.h"

#include <cstring>
#include <memory>

using namespace Carvossa::Kelm;
using standin::HostBridge;

namespace {
struct InputTest : standin_test::StandinTest {};
}  // namespace

TEST_F(InputTest, QueuesReceiveRecordsOnlyWhileRegistered) {
    CEventMPI events;
    CButtonMPI buttons;
    CTouchEventQueue touches;
    CButtonEventQueue presses;
    HostBridge::touch(1, 10, 20);
    HostBridge::buttons(kButtonA, kButtonA);
    EXPECT_TRUE(touches.GetQueue().empty());
    EXPECT_TRUE(presses.GetQueue().empty());

    ASSERT_TRUE(events.RegisterEventListener(&touches, 0));
    ASSERT_TRUE(buttons.RegisterEventListener(&presses));
    EXPECT_TRUE(touches.isRegistered());
    standin::Clock::advance(1500000);  // the records carry the clock's time of day
    HostBridge::touch(1, -3, 20);
    HostBridge::touch(0, 40, 50);
    HostBridge::buttons(kButtonA | kButtonB, kButtonB);

    const std::vector<tTouchData> got = touches.GetQueue();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].touchState, 1);
    EXPECT_EQ(got[0].x, -3) << "the platform passes coordinates as the device reports them";
    EXPECT_EQ(got[0].y, 20);
    EXPECT_EQ(got[1].touchState, 0);
    EXPECT_EQ(got[1].x, 40);
    EXPECT_EQ(got[0].timeSeconds, 1700000000u + 0u);
    EXPECT_EQ(got[0].timeMicroseconds, 1500u);
    EXPECT_TRUE(touches.GetQueue().empty()) << "GetQueue empties the queue";
    const std::vector<tButtonData> pressed = presses.GetQueue();
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].buttonState, kButtonA | kButtonB);
    EXPECT_EQ(pressed[0].buttonTransition, uint32_t{kButtonB});
    EXPECT_EQ(buttons.GetButtonState().buttonState, kButtonA | kButtonB);

    EXPECT_TRUE(events.UnregisterEventListener(&touches));
    EXPECT_TRUE(buttons.UnregisterEventListener(&presses));
    EXPECT_FALSE(touches.isRegistered());
    EXPECT_FALSE(events.UnregisterEventListener(&touches)) << "not registered any more";
    HostBridge::touch(1, 1, 1);
    HostBridge::buttons(0, kButtonA | kButtonB);
    EXPECT_TRUE(touches.GetQueue().empty());
    EXPECT_TRUE(presses.GetQueue().empty());
    EXPECT_EQ(buttons.GetButtonState().buttonState, 0u) << "the held state does not depend on a queue";
}

TEST_F(InputTest, RegistrationIsSharedByModuleObjectsAndEndsWithTheQueue) {
    CTouchEventQueue other;
    {
        auto queue = std::make_unique<CTouchEventQueue>();
        CEventMPI().RegisterEventListener(queue.get(), 0);
        CEventMPI().RegisterEventListener(queue.get(), 0);  // twice is once
        CEventMPI().RegisterEventListener(&other, 0);
        HostBridge::touch(1, 5, 5);
        EXPECT_EQ(queue->GetQueue().size(), 1u);
    }
    // The destroyed queue left the registry: delivering must not touch it (ASan would see it).
    HostBridge::touch(1, 6, 6);
    EXPECT_EQ(other.GetQueue().size(), 2u);
    CEventMPI().UnregisterEventListener(&other);
    EXPECT_FALSE(CEventMPI().RegisterEventListener(nullptr, 0));
}

TEST_F(InputTest, TouchRateIsStoredAndShared) {
    CButtonMPI first;
    EXPECT_TRUE(first.SetTouchRate(50));
    EXPECT_EQ(CButtonMPI().GetTouchRate(), 50u);
    EXPECT_TRUE(first.SetTouchRate(120));
    EXPECT_EQ(CButtonMPI().GetTouchRate(), 120u);
    EXPECT_FALSE(first.SetTouchRate(0));
    EXPECT_EQ(first.GetTouchRate(), 120u);
    first.SetTouchRate(50);
}

TEST_F(InputTest, KeyboardManagerCollectsPressedButtonsUntilCleared) {
    EXPECT_EQ(KeyboardManager::Instance(), nullptr);
    KeyboardManager* keyboard = KeyboardManager::Create();
    EXPECT_EQ(KeyboardManager::Create(), keyboard) << "one singleton";
    keyboard->clearButtonPressedMask(kButtonsAll);
    HostBridge::buttons(kButtonA, kButtonA);
    HostBridge::buttons(kButtonA | kButtonLeft, kButtonLeft);
    HostBridge::buttons(kButtonLeft, kButtonA);  // a release adds nothing
    EXPECT_EQ(keyboard->getButtonPressedMask(), kButtonA | kButtonLeft);
    keyboard->clearButtonPressedMask(kButtonA);
    EXPECT_EQ(keyboard->getButtonPressedMask(), uint32_t{kButtonLeft});
    KeyboardManager::Destroy();
    EXPECT_EQ(KeyboardManager::Instance(), nullptr);
}

TEST_F(InputTest, DisplayStatisticsCarryTheSettingsSize) {
    standin::Settings settings = m_settings;
    settings.displayWidth = 480;
    settings.displayHeight = 272;
    apply(settings);
    CDisplayMPI display;
    const tDisplayScreenStats* stats = display.GetScreenStats(0);
    ASSERT_NE(stats, nullptr);
    // The module reads the raw bytes: height at byte 0, width at byte 2.
    uint16_t height, width;
    std::memcpy(&height, reinterpret_cast<const uint8_t*>(stats) + 0, 2);
    std::memcpy(&width, reinterpret_cast<const uint8_t*>(stats) + 2, 2);
    EXPECT_EQ(height, 272);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(display.GetScreenStats(1), nullptr);
    EXPECT_EQ(display.GetNumberOfScreens(), 1u);
}

TEST(DebugMPI, LevelIsSharedAndFiltersBothOutputs) {
    CDebugMPI first(1024);
    CDebugMPI second(7);
    EXPECT_EQ(first.GetDebugLevel(), 4) << "the default level";
    ::testing::internal::CaptureStderr();
    first.DebugOut(4, "shown %d\n", 4);
    first.DebugOut(5, "hidden %d\n", 5);
    second.DebugOutErr(1, 0, "error %d\n", 1);
    second.SetDebugLevel(5);
    first.DebugOut(5, "now shown\n");
    second.SetDebugLevel(0);
    first.DebugOut(1, "hidden again\n");
    first.DebugOutErr(1, 0, "hidden error\n");
    first.DebugOutErr(0, 7, "level 0\n");
    const std::string out = ::testing::internal::GetCapturedStderr();
    first.SetDebugLevel(4);
    EXPECT_EQ(out, "shown 4\nerror 1\nnow shown\nlevel 0\n");
}
