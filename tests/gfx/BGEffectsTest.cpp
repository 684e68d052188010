// Effects on the tile-map background: the wipe effect driving the screen wipes phase by phase, and the
// four effects that change nothing here but keep their handler, callback and frame bookkeeping.
#include "GfxTestSupport.h"

#include "dslib/core/Memory.h"
#include "dslib/gfx/BGEffects.h"
#include "dslib/gfx/Background.h"
#include "dslib/scene/RootObject.h"
#include "dslibi/dslibi.h"
#include "platform/vblank/Interrupts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dslib::Background;
using dslib::BGWipeEffect;
using dslib::Wiper;

using Finish = dslib::TemplateEffectFinishEvent<Background>;

// Counts the finish events of every effect that push subscribed it to.
struct FinishCounter : dslib::Listener<Finish> {
    void receive(dslib::Event<Finish> const&) override { ++count; }
    int count = 0;
};

// Does nothing and accepts any data; it only fills vertical-blank slots.
bool dummyHandler(void*) { return true; }

// Free slots of the vertical-blank table, counted by filling it and emptying it again.
int freeVBlankSlots()
{
    int n = 0;
    while (dslib::Interrupts::addVBlankHandler(&dummyHandler, &n)) ++n;
    dslib::Interrupts::removeVBlankHandler(&dummyHandler, &n);
    return n;
}

class BGEffectsTest : public ::testing::Test {
protected:
    // Memory is set up once for the whole suite, before any effect allocates.
    static void SetUpTestSuite() { dslib::Memory::init(false); }
    void SetUp() override
    {
        // Interrupts are reset for each test, so slot counts start from the same empty table.
        dslib::Interrupts::init();
        m_savedBrightness = g_screenBrightness;
        // Brightness 0 is the screen with no wipe applied; the wipe tests read it after each step.
        g_screenBrightness = 0;
        // With no frame delay in either entry, the step counts below depend only on the wipe
        // speed.
        Wiper::ms_wipeFrameDelay[0] = Wiper::ms_wipeFrameDelay[1] = 0;
        dslib::RootObject::overrideFrameTime(1);
    }
    void TearDown() override
    {
        // Effects still on the background are cleared before interrupts reset, so no registered
        // handler outlives its effect.
        m_background.clearEffects(nullptr);
        dslib::Interrupts::init();
        g_screenBrightness = m_savedBrightness;
    }

    // One engine frame as the frame loop orders it: vertical blank, the background's update, then the
    // wiper starting queued wipes.
    void frame()
    {
        dslib::vblankHandler();
        m_background.update();
        m_wiper.postFrame();
    }

    template <class E>
    E* push(E* effect)
    {
        // Subscribing before pushing lets the counter see the finish even when the effect ends on
        // its first update.
        effect->subscribe(&m_finished);
        m_background.pushEffect(effect);
        return effect;
    }

    Wiper m_wiper;
    Background m_background;
    FinishCounter m_finished;
    int32_t m_savedBrightness = 0;
    // For the test's duration, the global table's wiper and background slots point at these
    // members.
    gfx_test::ScopedSlot<Wiper> m_wiperSlot{theDSLib.m_pWiper, &m_wiper};
    gfx_test::ScopedSlot<Background> m_backgroundSlot{theDSLib.m_pBackground, &m_background};
};

TEST_F(BGEffectsTest, WipeEffectWipesOutPausesAndWipesIn)
{
    // Start frame 0 and an end frame of all ones: the wipe is removed by finishing its phases, not
    // by reaching a frame limit.
    BGWipeEffect* wipe = push(new BGWipeEffect(4, 3, true, Wiper::FADE_TO_BLACK));
    EXPECT_EQ(wipe->getStartFrame(), 0u);
    EXPECT_EQ(wipe->getEndFrame(), 0xFFFFFFFFu);
    std::vector<int> brightness;
    // At most 40 frames, stopping once the background holds no effect; brightness is recorded
    // after each frame.
    for (int i = 0; i < 40 && m_background.hasEffects(); ++i) {
        frame();
        brightness.push_back(g_screenBrightness);
    }
    EXPECT_FALSE(m_background.hasEffects());
    EXPECT_EQ(m_finished.count, 1);
    // A frame to start the effect and one for the wiper to take the request; four frames to black at
    // speed 4, the run in the last of them counting the pause from 3 to 2; two more frames of pause;
    // the wipe-in asked for on the third run; four frames back and one to remove the effect.
    EXPECT_EQ(brightness, (std::vector<int>{0, 0, -4, -8, -12, -16, -16, -16, -16, -12, -8, -4, 0, 0}));
    EXPECT_EQ(g_screenBrightness, 0);
}

TEST_F(BGEffectsTest, ThePauseIsCountedFromTheRunThatFindsTheWipeOutOver)
{
    BGWipeEffect wipe(0, 30, true, Wiper::FADE_TO_BLACK);
    EXPECT_EQ(wipe.getSpeed(), 1) << "speed 0 wipes at speed 1";
    // The first run asks the wiper for the wipe-out and enters phase 1; postFrame then starts the
    // wipe.
    wipe.run();
    EXPECT_EQ(wipe.getPhase(), 1);
    m_wiper.postFrame();
    // Until the wiper is ready, each run leaves the effect in phase 1 while vertical blanks move
    // the brightness at speed 1.
    while (!m_wiper.isReady(true)) {
        wipe.run();
        EXPECT_EQ(wipe.getPhase(), 1);
        dslib::vblankHandler();
    }
    // The run that finds the wipe-out over enters phase 2 and already counts one pause step, so 30
    // becomes 29.
    wipe.run();
    EXPECT_EQ(wipe.getPhase(), 2);
    EXPECT_EQ(wipe.getPause(), 29u);
    // The next 29 runs bring the pause to 0. Through them the wipe-in stays ready, because nothing
    // has requested it yet.
    for (int run = 1; run < 30; ++run) {
        wipe.run();
        m_wiper.postFrame();
        ASSERT_TRUE(m_wiper.isWipeInReady(true)) << run;
    }
    EXPECT_EQ(wipe.getPause(), 0u);
    wipe.run();  // the 30th run after
    EXPECT_EQ(wipe.getPhase(), 3);
    m_wiper.postFrame();
    // Phase 3 requested the wipe-in, so after postFrame the wiper is busy with it and no longer
    // reports ready.
    EXPECT_FALSE(m_wiper.isWipeInReady(true));
}

TEST_F(BGEffectsTest, WipeEffectEndsWithoutAWipeWhereNoneCanRun)
{
    struct Case {
        const char* what;
        bool screen;
        bool wiper;
        int runs;  // until it finishes
    };
    // On the screen the wiper ignores, the effect finishes after three runs without the wiper ever
    // taking a request. With no wiper at all, it finishes on the first run. In both cases there is
    // one finish and no change in brightness.
    for (const Case& c : {Case{"the screen the wiper ignores", false, true, 3}, Case{"no wiper", true, false, 1}}) {
        SCOPED_TRACE(c.what);
        gfx_test::ScopedSlot<Wiper> slot(theDSLib.m_pWiper, c.wiper ? &m_wiper : nullptr);
        BGWipeEffect wipe(2, 0, c.screen, Wiper::FADE_TO_WHITE);
        FinishCounter finished;
        wipe.subscribe(&finished);
        int runs = 0;
        while (wipe.isAlive() && runs < 10) {
            wipe.run();
            m_wiper.postFrame();
            ++runs;
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(finished.count, 1);
        EXPECT_TRUE(m_wiper.isEmpty());
        EXPECT_EQ(g_screenBrightness, 0);
    }
    EXPECT_EQ(BGWipeEffect(500, 0, true, Wiper::FADE_TO_BLACK).getSpeed(), 127) << "held at the wiper's limit";
}

TEST_F(BGEffectsTest, PaletteRotationHoldsItsHandlerWhileItRuns)
{
    // Counted first, so that the rotation's single handler shows as exactly one fewer free slot.
    const int slots = freeVBlankSlots();
    // Colours 4 through 9 give a count of 6. The first address is the base plus 4 colours of 2
    // bytes each: 0x05000000 + 8. A period of 250 is held as 250000 ticks.
    auto* rotate = push(new dslib::BGPalRotateEffect(0x05000000u, 4, 9, 250, 0, 5, true));
    EXPECT_EQ(rotate->getPeriodTicks(), 250000u);
    EXPECT_EQ(rotate->getColourCount(), 6);
    EXPECT_EQ(rotate->getFirstColourAddress(), 0x05000008u);
    m_background.update();
    // The handler is registered and the colour buffer allocated on the first update, not at
    // construction.
    EXPECT_TRUE(rotate->isRegistered());
    EXPECT_NE(rotate->getColourBuffer(), nullptr);
    EXPECT_EQ(freeVBlankSlots(), slots - 1);
    // End frame 5 passes within these eight frames, and removing the effect frees its handler.
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_FALSE(m_background.hasEffects());
    EXPECT_EQ(m_finished.count, 1);
    EXPECT_EQ(freeVBlankSlots(), slots) << "the handler leaves with the effect";

    // One colour: end frame 0. A reversed range: nothing to rotate, it ends at once without a finish.
    EXPECT_EQ(dslib::BGPalRotateEffect(0, 3, 3, 100, 0, 40, false).getEndFrame(), 0u);
    auto* reversed = push(new dslib::BGPalRotateEffect(0, 9, 4, 100, 0, 40, false));
    m_background.update();
    EXPECT_FALSE(reversed->isRegistered());
    m_background.update();
    EXPECT_FALSE(m_background.hasEffects());
    // The count stays at 1: the reversed range ends without sending a finish event.
    EXPECT_EQ(m_finished.count, 1);
    EXPECT_EQ(freeVBlankSlots(), slots);
}

TEST_F(BGEffectsTest, PaletteSwapNeedsColours)
{
    const uint16_t colours[2] = {1, 2};
    struct Case {
        const char* what;
        const uint16_t* source;
        unsigned count;
        int finishes;
    };
    // Only a source with a nonzero count finishes with an event. A null source or a zero count is
    // removed without one.
    for (const Case& c : {Case{"colours", colours, 2, 1}, Case{"no source", nullptr, 2, 0}, Case{"no count", colours, 0, 0}}) {
        SCOPED_TRACE(c.what);
        m_finished.count = 0;
        push(new dslib::BGPalSwapEffect(0, c.source, colours, c.count, 0, 2));
        for (int i = 0; i < 6; ++i) m_background.update();
        EXPECT_FALSE(m_background.hasEffects());
        EXPECT_EQ(m_finished.count, c.finishes);
    }
}

TEST_F(BGEffectsTest, ShakeInstallsItsFrameCallbackWhileItRuns)
{
    const dslib::basic_uVector<int> amplitude(4096, 2048, 0), speed(100, 200, 0);
    auto* shake = push(new dslib::BGShakeEffect(1, 3, amplitude, speed, 5, 6));
    EXPECT_EQ(shake->getAmplitude(), amplitude);
    // getB returns the last constructor argument, 6.
    EXPECT_EQ(shake->getB(), 6);
    m_background.update();  // started
    m_background.update();  // frame 0: before its start frame
    EXPECT_EQ(m_background.m_frameCallback, nullptr);
    m_background.update();
    // From its start frame on, the background's frame callback is BGShakeEffect::callback, and its
    // data is the effect's own.
    EXPECT_EQ(m_background.m_frameCallback, &dslib::BGShakeEffect::callback);
    EXPECT_EQ(m_background.m_frameCallbackData, shake->getCallbackData());
    for (int i = 0; i < 4; ++i) m_background.update();
    EXPECT_FALSE(m_background.hasEffects());
    // Ending the effect takes its callback out again.
    EXPECT_EQ(m_background.m_frameCallback, nullptr);

    // A callback someone else put in since stays.
    auto* second = push(new dslib::BGShakeEffect(0, 2, amplitude, speed, 0, 0));
    m_background.update();
    m_background.update();
    EXPECT_TRUE(second->isInstalled());
    auto other = [](uint32_t) {};
    // A callback set after the shake installed its own. When the shake ends, it leaves this one
    // and its data 77 in place.
    m_background.setFrameCallback(other, 77);
    for (int i = 0; i < 4; ++i) m_background.update();
    EXPECT_FALSE(m_background.hasEffects());
    EXPECT_EQ(m_background.m_frameCallbackData, 77u);
}

TEST_F(BGEffectsTest, SineWaveKeepsItsParameters)
{
    const dslib::BGSineEffect two(1, 9, 2, 3, -4, 5, 6, true, true, 7);
    // The ten-argument form sets two flags and takes its last argument as the value; the
    // eleven-argument form adds the third flag.
    EXPECT_TRUE(two.getFlag1() && two.getFlag2());
    EXPECT_FALSE(two.getFlag3()) << "a flag not given is 0";
    EXPECT_EQ(two.getC(), -4);
    EXPECT_EQ(two.getValue(), 7u);
    const dslib::BGSineEffect three(1, 9, 2, 3, -4, 5, 6, false, false, true, 8);
    EXPECT_TRUE(three.getFlag3());
    // The static handlers answer true even with null data, and no sine effect is active outside a
    // run.
    EXPECT_TRUE(dslib::BGSineEffect::hblankCopyBGOFS(nullptr));
    EXPECT_TRUE(dslib::BGSineEffect::onVBlank(nullptr));
    EXPECT_EQ(dslib::BGSineEffect::ms_pActiveEffect, nullptr);

    // With frames 0 to 2 and all parameters zero, the effect ends within six updates and sends one
    // finish.
    push(new dslib::BGSineEffect(0, 2, 0, 0, 0, 0, 0, false, false, 0));
    for (int i = 0; i < 6; ++i) m_background.update();
    EXPECT_FALSE(m_background.hasEffects());
    EXPECT_EQ(m_finished.count, 1);
}

}  // namespace
