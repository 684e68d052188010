// Screen wipes driven through the vertical-blank table, observed through the screen brightness.
#include "dslib/gfx/Wiper.h"

#include "dslib/core/Memory.h"

#include "dslibi/dslibi.h"
#include "platform/vblank/Interrupts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dslib::Wiper;

class WiperTest : public ::testing::Test {
protected:
    // The engine's heaps, from which the wipe buffers come and to which they return.
    static void SetUpTestSuite() { dslib::Memory::init(false); }

    void SetUp() override
    {
        dslib::Interrupts::init();
        m_saved = g_screenBrightness;
        g_screenBrightness = 0;
        Wiper::ms_wipeFrameDelay[0] = Wiper::ms_wipeFrameDelay[1] = 0;
    }
    void TearDown() override
    {
        dslib::Interrupts::init();
        g_screenBrightness = m_saved;
    }

    // Runs vertical blanks until the wipes of screen true are done; the brightness after each.
    std::vector<int> runToEnd(int limit = 64)
    {
        std::vector<int> seen;
        for (int i = 0; i < limit && !m_wiper.isReady(true); ++i) {
            dslib::vblankHandler();
            seen.push_back(g_screenBrightness);
        }
        return seen;
    }

    Wiper m_wiper;
    int32_t m_saved = 0;
};

TEST_F(WiperTest, FadeOutToBlackTakesSixteenFrames)
{
    m_wiper.wipeOut(Wiper::FADE_TO_BLACK, true, nullptr, 1, 0);
    EXPECT_TRUE(m_wiper.isReady(true));  // queued, not yet running
    m_wiper.postFrame();
    EXPECT_FALSE(m_wiper.isWipeOutReady(true));
    EXPECT_TRUE(m_wiper.isWipeInReady(true));
    for (int step = 1; step <= 16; ++step) {
        EXPECT_FALSE(m_wiper.isWipeOutReady(true)) << step;
        dslib::vblankHandler();
        EXPECT_EQ(g_screenBrightness, -step);
    }
    EXPECT_TRUE(m_wiper.isWipeOutReady(true));
    EXPECT_TRUE(m_wiper.isEmpty());
}

TEST_F(WiperTest, FadesAndDelays)
{
    struct Case {
        const char* name;
        Wiper::Effect effect;
        bool in;
        signed char speed;
        signed char delay;
        std::vector<int> brightness;
    };
    const Case cases[] = {
        {"white in at speed 2", Wiper::FADE_TO_WHITE, true, 2, 0, {14, 12, 10, 8, 6, 4, 2, 0}},
        {"white out overshoot clamps", Wiper::FADE_TO_WHITE, false, 5, 0, {5, 10, 15, 16}},
        {"black in", Wiper::FADE_TO_BLACK, true, 4, 0, {-12, -8, -4, 0}},
        {"delay 2 steps every third blank", Wiper::FADE_TO_BLACK, true, 8, 2, {-8, -8, -8, 0}},
        // A fade of speed 0 would never arrive: it reaches its target in one step.
        {"speed 0 ends at once", Wiper::FADE_TO_BLACK, false, 0, 0, {-16}},
    };
    for (const Case& c : cases) {
        g_screenBrightness = c.in ? (c.effect == Wiper::FADE_TO_BLACK ? -16 : 16) : 0;
        if (c.in)
            m_wiper.wipeIn(c.effect, true, nullptr, c.speed, c.delay);
        else
            m_wiper.wipeOut(c.effect, true, nullptr, c.speed, c.delay);
        m_wiper.postFrame();
        EXPECT_EQ(runToEnd(), c.brightness) << c.name;
        EXPECT_TRUE(m_wiper.isEmpty()) << c.name;
    }
}

TEST_F(WiperTest, OtherEffectsEndAfterOneBlank)
{
    const Wiper::WindowAnimData window = {6, 3, "/no/such/window.bin"};
    const struct {
        Wiper::Effect effect;
        const void* data;
    } cases[] = {{Wiper::CIRCLE, nullptr}, {Wiper::WINDOW_ANIM, &window}, {Wiper::MOSAIC, nullptr},
                 {Wiper::HORIZONTAL, nullptr}, {Wiper::HORIZONTAL_OTHER, nullptr}, {Wiper::VERTICAL, nullptr},
                 {Wiper::VERTICAL_OTHER, nullptr}};
    for (const auto& c : cases) {
        m_wiper.wipeIn(c.effect, true, c.data, 1, 0);
        m_wiper.postFrame();
        EXPECT_TRUE(m_wiper.isEffectActive(c.effect | Wiper::kWipeInBit, true)) << c.effect;
        EXPECT_FALSE(m_wiper.isWipeInReady(true)) << c.effect;
        dslib::vblankHandler();
        EXPECT_TRUE(m_wiper.isReady(true)) << c.effect;
        EXPECT_TRUE(m_wiper.isEmpty()) << c.effect;  // the circle's line table is freed with it
    }
    EXPECT_EQ(g_screenBrightness, 0);
}

TEST_F(WiperTest, ScreenFalseIsAlwaysReady)
{
    m_wiper.wipeOut(Wiper::FADE_TO_BLACK, false, nullptr, 1, 0);
    m_wiper.postFrame();
    EXPECT_TRUE(m_wiper.isEmpty());
    EXPECT_TRUE(m_wiper.isReady(false));
    EXPECT_TRUE(m_wiper.isWipeOutReady(false));
    dslib::vblankHandler();
    EXPECT_EQ(g_screenBrightness, 0);
}

TEST_F(WiperTest, OneWipeRunsAtATimeInRequestOrder)
{
    m_wiper.wipeOut(Wiper::FADE_TO_BLACK, true, nullptr, 8, 0);
    m_wiper.wipeIn(Wiper::FADE_TO_BLACK, true, nullptr, 8, 0);
    std::vector<int> seen;
    for (int frame = 0; frame < 8; ++frame) {
        m_wiper.postFrame();
        dslib::vblankHandler();
        seen.push_back(g_screenBrightness);
    }
    EXPECT_EQ(seen, (std::vector<int>{-8, -16, -8, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(m_wiper.isEmpty());
}

// Requests that could never end are refused or finished, so a game-state change never waits forever.
TEST_F(WiperTest, EveryWipeEnds)
{
    // No handler: a window animation without data, an unknown effect.
    m_wiper.wipeIn(Wiper::WINDOW_ANIM, true, nullptr, 1, 0);
    m_wiper.wipeIn(static_cast<Wiper::Effect>(9), true, nullptr, 1, 0);
    m_wiper.postFrame();
    EXPECT_TRUE(m_wiper.isEmpty());
    EXPECT_TRUE(m_wiper.isReady(true));

    // A full queue refuses the fourth waiting request without losing a state.
    for (int i = 0; i < 4; ++i)
        m_wiper.wipeOut(Wiper::MOSAIC, true, nullptr, 1, 0);
    int started = 0;
    for (int frame = 0; frame < 8; ++frame) {
        if (m_wiper.isReady(true) && !m_wiper.isEmpty())
            ++started;
        m_wiper.postFrame();
        dslib::vblankHandler();
    }
    EXPECT_EQ(started, 3);
    EXPECT_TRUE(m_wiper.isEmpty());

    // A full vertical-blank table: the fade finishes at once at its target.
    const auto keep = [](void*) { return true; };
    for (int i = 0; i < dslib::Interrupts::kVBlankSlots; ++i)
        ASSERT_TRUE(dslib::Interrupts::addVBlankHandler(keep, reinterpret_cast<void*>(static_cast<intptr_t>(i + 1))));
    m_wiper.wipeOut(Wiper::FADE_TO_WHITE, true, nullptr, 1, 0);
    m_wiper.postFrame();
    EXPECT_EQ(g_screenBrightness, 16);
    EXPECT_TRUE(m_wiper.isReady(true));
    EXPECT_TRUE(m_wiper.isEmpty());
}

TEST_F(WiperTest, DestroyingTheWiperUnregistersItsWipes)
{
    {
        Wiper wiper;
        wiper.wipeOut(Wiper::FADE_TO_BLACK, true, nullptr, 1, 0);
        wiper.wipeIn(Wiper::CIRCLE, true, nullptr, 1, 0);
        wiper.postFrame();
    }
    dslib::vblankHandler();  // would step a freed state
    EXPECT_EQ(g_screenBrightness, 0);
}

TEST_F(WiperTest, CircleLineTable)
{
    uint16_t table[192];
    EXPECT_TRUE(Wiper::createHBlankCircle(table, 128, 96, 0));
    EXPECT_TRUE(Wiper::createHBlankCircle(table, 128, 96, 200));
    EXPECT_FALSE(Wiper::createHBlankCircle(table, 128, 96, 10));
    EXPECT_EQ(table[96], 138 | (118 << 8));
    EXPECT_EQ(table[0], 0xFFFF);
    EXPECT_NE(table[86], 0xFFFF);  // the top row of the circle holds a span
    EXPECT_EQ(table[85], 0xFFFF);

    // Rows outside the screen are ignored; ends are clamped to it.
    uint16_t row[192];
    row[5] = 7;
    Wiper::createHBlankLine(row, 400, -3, 5);
    EXPECT_EQ(row[5], 255 | (0 << 8));
    Wiper::createHBlankLine(row, 1, 1, 500);
    Wiper::createHBlankLine(row, 1, 1, -1);
}

}  // namespace
