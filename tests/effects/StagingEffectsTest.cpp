/*
 * Tests the staging effects on the EffectStage fixture: visibility, a blocking delay, starting and
 * stopping a sprite animation, and waiting on a wipe. Each case records when the effect acts, in
 * which walk it reports to the finishes subscriber, and when it is removed. The walks and
 * finishes.count counters are reset before each case. A blocking DelayEffect keeps the effects
 * pushed behind it queued until the walk after it finishes. Staging builds billboard sprites with
 * makeSprite. WipeWait puts its own Wiper into the global table for each test and puts the
 * previous one back afterwards.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ObjectEffectTestSupport.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/effects/StagingEffects.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/Wiper.h"
#include "dslibi/dslibi.h"
#include "platform/vblank/Interrupts.h"
#include "dslib/scene/NewSpriteObject.h"
#include "spriteobject/SpriteObjectTestSupport.h"

using namespace effects_test;
using dslib::NewSpriteObject;

namespace {

class Staging : public EffectStage {
protected:
    // Builds a billboard sprite of the given number of frames and one row; it needs the resources
    // member to be alive.
    std::unique_ptr<NewSpriteObject> makeSprite(unsigned frames = 4) {
        return std::make_unique<NewSpriteObject>(sprite_test::makeSprite(sprite_test::frames(frames, 1)),
                                                 NewSpriteObject::TYPE_BILLBOARD, false);
    }

    // As a fixture member, the scope outlives every sprite a test makes, since those are locals
    // destroyed before the fixture.
    sprite_test::ResourceScope resources;
};

}  // namespace

TEST_F(Staging, VisibleRunsTwiceThenFinishes) {
    for (bool visible : {true, false}) {
        TrackedObject target;
        // The target starts in the opposite state, so the check after the first run shows the
        // effect's own change.
        target.setVisible(!visible);
        walks = 0;
        finishes.count = 0;
        start(target, new dslib::VisibleEffect(visible));
        // start only queues the effect; nothing changes until the first walk runs it.
        EXPECT_EQ(target.hasFlags(dslib::Object::FLAG_VISIBLE), !visible);
        walk(target);  // counter 0
        EXPECT_EQ(target.hasFlags(dslib::Object::FLAG_VISIBLE), visible);
        walk(target);  // counter 1
        EXPECT_EQ(finishes.count, 0);
        walk(target);
        EXPECT_EQ(finishes.count, 1);
        walk(target);
        EXPECT_FALSE(target.hasEffects());
    }
}

// A delay of n frames finishes during its n-th run (walk n + 1) and holds back what is queued behind
// it until the walk after. A delay of 0 frames finishes as one of 1 would.
TEST_F(Staging, DelayBlocksForItsFrames) {
    struct Case {
        unsigned frames;
        int finishWalk;
    };
    // Each pair is frames and the walk the finish comes in: 1 gives 2, 3 gives 4, and 0 also gives
    // 2.
    for (Case c : {Case{1, 2}, Case{3, 4}, Case{0, 2}}) {
        SCOPED_TRACE(c.frames);
        TrackedObject target;
        target.setVisible(false);
        walks = 0;
        finishes.count = 0;
        // The delay is pushed by hand, not through start, so the finishes subscriber is attached
        // directly with subscribeOnce.
        auto* delay = new dslib::DelayEffect(c.frames);
        EXPECT_TRUE(delay->isBlocking());
        target.pushEffect(delay);
        target.pushEffect(new dslib::VisibleEffect(true));
        delay->subscribeOnce(&finishes);
        while (finishes.count == 0 && walks < 10) {
            walk(target);
        }
        EXPECT_EQ(walks, c.finishWalk);
        // At the finish the visibility effect is still queued behind the delay.
        EXPECT_EQ(target.getQueuedEffects().size(), 1u);
        walk(target);  // deletes the delay, starts the visibility
        EXPECT_TRUE(target.getQueuedEffects().empty());
        // The visibility effect has just been started in this walk, and it runs only in the next
        // one.
        EXPECT_FALSE(target.hasFlags(dslib::Object::FLAG_VISIBLE));
        walk(target);
        EXPECT_TRUE(target.hasFlags(dslib::Object::FLAG_VISIBLE));
    }
}

// Wait 120 frames, show the sprite, start its animation: hidden through the delay, then shown and
// playing in the same frame.
TEST_F(Staging, DelayThenShowThenAnimateOnASprite) {
    auto sprite = makeSprite();
    sprite->setVisible(false);
    // The delay blocks, but the visibility and animate effects behind it do not. Both start in the
    // walk after the delay is removed, and both act in the walk after that.
    sprite->pushEffect(new dslib::DelayEffect(120));
    sprite->pushEffect(new dslib::VisibleEffect(true));
    sprite->pushEffect(new dslib::AnimateEffect(false, false));
    // Through walk 122 the delay has finished and the other two have only been started, so the
    // sprite stays hidden and still.
    for (int i = 0; i < 122; ++i) {
        walk(*sprite);
        ASSERT_FALSE(sprite->hasFlags(dslib::Object::FLAG_VISIBLE)) << "walk " << walks;
        ASSERT_EQ(sprite->getAnimationFlags(), 0) << "walk " << walks;
    }
    EXPECT_EQ(sprite->getRunningEffects().size(), 2u);  // started in walk 122, not yet run
    walk(*sprite);
    EXPECT_TRUE(sprite->hasFlags(dslib::Object::FLAG_VISIBLE));
    EXPECT_EQ(sprite->getAnimationFlags(), NewSpriteObject::ANIM_PLAYING);
}

TEST_F(Staging, AnimateStartsOnceAndFinishesOnAnyTarget) {
    struct Case {
        bool loop, reverse;
        uint8_t flags;
        unsigned frame;
    };
    // The reverse case expects frame 3, the last frame of a four-frame sprite.
    Case const cases[] = {
        {false, false, NewSpriteObject::ANIM_PLAYING, 0},
        {true, false, NewSpriteObject::ANIM_PLAYING | NewSpriteObject::ANIM_LOOPING, 0},
        {true, true, NewSpriteObject::ANIM_PLAYING | NewSpriteObject::ANIM_LOOPING | NewSpriteObject::ANIM_REVERSE, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.loop) + std::to_string(c.reverse));
        auto sprite = makeSprite();
        walks = 0;
        finishes.count = 0;
        start(*sprite, new dslib::AnimateEffect(c.loop, c.reverse));
        walk(*sprite);
        EXPECT_EQ(sprite->getAnimationFlags(), c.flags);
        EXPECT_EQ(sprite->getFrame(), c.frame);
        EXPECT_EQ(finishes.count, 1);
        // The flags are cleared by hand, so a second run of the effect would show up as flags set
        // again.
        sprite->setAnimationFlags(0);
        walk(*sprite);
        EXPECT_EQ(sprite->getAnimationFlags(), 0);  // acted once
        EXPECT_FALSE(sprite->hasEffects());
    }

    // On a plain object there is no animation to touch, but both effects still finish after their
    // first run.
    TrackedObject plain;
    walks = 0;
    finishes.count = 0;
    start(plain, new dslib::AnimateEffect(true, false));
    walk(plain);
    EXPECT_EQ(finishes.count, 1);
    start(plain, new dslib::StopAnimationEffect(true));
    walk(plain);
    EXPECT_EQ(finishes.count, 2);
}

TEST_F(Staging, StopAnimationFreezesOrRewinds) {
    for (bool rewind : {true, false}) {
        SCOPED_TRACE(rewind);
        auto sprite = makeSprite();
        // Looping forward play, advanced two frames, so a rewind (frame 0) and a freeze (frame 2)
        // give different results.
        sprite->playAnim(true, false);
        sprite->incrementAnimationByTime(2);  // frame 2
        ASSERT_EQ(sprite->getFrame(), 2u);
        ASSERT_EQ(sprite->getSprite()->getFrame(), 2);
        walks = 0;
        finishes.count = 0;
        start(*sprite, new dslib::StopAnimationEffect(rewind));
        walk(*sprite);
        EXPECT_EQ(sprite->getAnimationFlags(), 0);
        EXPECT_EQ(sprite->getFrame(), rewind ? 0u : 2u);
        EXPECT_EQ(sprite->getSprite()->getFrame(), rewind ? 0 : 2);
        EXPECT_EQ(finishes.count, 1);
        // After the stop, an update does not advance the frame.
        sprite->update();  // stopped: the frame stays
        EXPECT_EQ(sprite->getFrame(), rewind ? 0u : 2u);
    }
}

// The wipe waits run on the global table's wiper; a fade on screen true is pending from the frame
// that starts it until its vertical blanks have run it out.
class WipeWait : public EffectStage {
protected:
    // Memory is set up once for the suite, before any test's Wiper is used.
    static void SetUpTestSuite() { dslib::Memory::init(false); }
    void SetUp() override {
        EffectStage::SetUp();
        // Interrupts are reset so that the vblankHandler calls below are what run the fade.
        dslib::Interrupts::init();
        m_savedBrightness = g_screenBrightness;
        m_savedWiper = theDSLib.m_pWiper;
        theDSLib.m_pWiper = &m_wiper;
        // Both wipe frame delays are zeroed so the fade is not held back by extra frames.
        dslib::Wiper::ms_wipeFrameDelay[0] = dslib::Wiper::ms_wipeFrameDelay[1] = 0;
    }
    // Undoes SetUp in reverse order: the global wiper pointer, the interrupts, and the brightness
    // the fades changed.
    void TearDown() override {
        theDSLib.m_pWiper = m_savedWiper;
        dslib::Interrupts::init();
        g_screenBrightness = m_savedBrightness;
        EffectStage::TearDown();
    }

    dslib::Wiper m_wiper;
    dslib::Wiper* m_savedWiper = nullptr;
    int32_t m_savedBrightness = 0;
};

TEST_F(WipeWait, FinishesOnceTheSelectedScreensAreReady) {
    struct Case {
        unsigned flags;
        bool waits;  // on the pending fade of screen true
    };
    // Bit value 1 picks screen true: flags 3 and 1 wait on its fade, while 2 and 0 finish as soon
    // as counter 1 allows.
    for (Case c : {Case{3, true}, Case{1, true}, Case{2, false}, Case{0, false}}) {
        SCOPED_TRACE(c.flags);
        TrackedObject target;
        walks = 0;
        finishes.count = 0;
        // An eight-frame fade to black on screen true; postFrame makes it pending, and it stays so
        // until vertical blanks run it out.
        m_wiper.wipeOut(dslib::Wiper::FADE_TO_BLACK, true, nullptr, 8, 0);
        m_wiper.postFrame();
        ASSERT_FALSE(m_wiper.isReady(true));
        start(target, new dslib::DelayForWipeEffect(c.flags));
        walk(target, 3);  // counter 0 never finishes; counters 1 and 2
        EXPECT_EQ(finishes.count, c.waits ? 0 : 1);
        // The loop is capped at eight blanks, the fade's length, and the assert below then
        // confirms the fade ran out.
        for (int i = 0; i < 8 && !m_wiper.isReady(true); ++i) {
            dslib::vblankHandler();
        }
        ASSERT_TRUE(m_wiper.isReady(true));
        walk(target);
        EXPECT_EQ(finishes.count, 1);
        // Fading back in and running it out leaves screen true ready for the next case.
        m_wiper.wipeIn(dslib::Wiper::FADE_TO_BLACK, true, nullptr, 8, 0);
        m_wiper.postFrame();
        while (!m_wiper.isReady(true)) {
            dslib::vblankHandler();
        }
    }
}

TEST_F(WipeWait, WithoutAWiperNothingIsPending) {
    // With no wiper, flags 3 wait on nothing: the effect finishes at counter 1, like the
    // non-waiting cases above.
    theDSLib.m_pWiper = nullptr;
    start(object, new dslib::DelayForWipeEffect(3));
    walk(object);
    EXPECT_EQ(finishes.count, 0);  // counter 0
    walk(object);
    EXPECT_EQ(finishes.count, 1);
}
