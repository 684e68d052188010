// Frame stepping of the sprite object: forwards and backwards, once and looping, long frame times,
// resources of one frame, frames without time and the play defaults.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteObjectTestSupport.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/scene/NewSpriteObject.h"

using dslib::NewSpriteObject;
using namespace sprite_test;

namespace {

// Short names for the two flag bits these checks read most often.
constexpr uint8_t kPlaying = NewSpriteObject::ANIM_PLAYING;
constexpr uint8_t kLooped = NewSpriteObject::ANIM_LOOPED;

class SpriteAnimationTest : public ::testing::Test {
protected:
    ResourceScope resources;
};

TEST_F(SpriteAnimationTest, StepsThroughTheFramesByTheFrameTime) {
    // One play-through: four frames of the same duration, the time each update spends, loop and
    // reverse, then the expected frame after each update.
    struct Case {
        const char* name;
        uint16_t duration;  // of each of four frames
        unsigned frameTime;
        bool loop;
        bool reverse;
        unsigned startFrame;
        std::vector<unsigned> frames;  // after each update
        int endsAt;                    // update (1-based) after which every flag is clear; 0 = never
        int loopedAt;                  // first update after which looped is set; 0 = never
    };
    // For 'time 5', frame 0 starts at 2 and loses 5, leaving -3. Frame 1 takes that to -1 and
    // frame 2 to 1, so update 1 shows 2. Update 2 takes 1 to -4 and frame 3 takes it to -2, past
    // the last frame, so play stops on 3. For 'time 9', looping walks nine frames of 1 from frame
    // 0 and lands on (0 + 9) % 4 = 1, having wrapped twice.
    const Case cases[] = {
        {"once, time 1", 2, 1, false, false, 0, {0, 1, 1, 2, 2, 3, 3, 3}, 8, 0},
        {"once, time 5 skips frames", 2, 5, false, false, 0, {2, 3}, 2, 0},
        {"once, time 255 ends at once", 2, 255, false, false, 0, {3}, 1, 0},
        {"reversed, looping", 1, 1, true, true, 3, {2, 1, 0, 3, 2}, 0, 4},
        {"reversed, once", 1, 1, false, true, 3, {2, 1, 0, 0}, 4, 0},
        {"forwards, looping", 1, 1, true, false, 0, {1, 2, 3, 0, 1}, 0, 4},
        {"looping, time 9 wraps twice", 1, 9, true, false, 0, {1, 2}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the time each update spends, for this case.
        FrameTimeScope time(c.frameTime);
        NewSpriteObject sprite(makeSprite(frames(4, c.duration)), NewSpriteObject::TYPE_BILLBOARD, false);
        sprite.playAnim(c.loop, c.reverse);
        EXPECT_EQ(sprite.getFrame(), c.startFrame);
        // The countdown starts at the duration of the start frame.
        EXPECT_EQ(sprite.getCountdown(), c.duration);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const int update = int(i) + 1;
            sprite.update();
            EXPECT_EQ(sprite.getFrame(), c.frames[i]) << "update " << update;
            const bool ended = c.endsAt != 0 && update >= c.endsAt;
            if (ended) {
                EXPECT_EQ(sprite.getAnimationFlags(), 0) << "update " << update;
            } else {
                EXPECT_TRUE(sprite.getAnimationFlags() & kPlaying) << "update " << update;
                EXPECT_EQ(bool(sprite.getAnimationFlags() & kLooped), c.loopedAt != 0 && update >= c.loopedAt)
                    << "update " << update;
                // Once a step has happened the billboard shows the object's frame.
                if (sprite.getFrame() != c.startFrame || update > 1) {
                    EXPECT_EQ(sprite.getSprite()->getFrame(), int(sprite.getFrame())) << "update " << update;
                }
            }
        }
    }
}

// With one frame, play resets the frame to 0 and sets only the looped flag. Playing is never set,
// so update changes nothing. A resource without frames behaves the same way, and a null handle
// sets no flag at all.
TEST_F(SpriteAnimationTest, PlayWithoutEnoughFramesOrWithoutResource) {
    NewSpriteObject one(makeSprite(frames(1, 3)), NewSpriteObject::TYPE_BILLBOARD, false);
    one.setFrame(5);
    one.playAnim(true, false);
    EXPECT_EQ(one.getFrame(), 0u);
    EXPECT_EQ(one.getAnimationFlags(), kLooped);
    one.update();
    EXPECT_EQ(one.getFrame(), 0u);
    EXPECT_EQ(one.getAnimationFlags(), kLooped);

    NewSpriteObject none(makeSprite(SpriteRecipe{}), NewSpriteObject::TYPE_BILLBOARD, false);
    none.playAnim(true, false);
    EXPECT_EQ(none.getAnimationFlags(), kLooped);

    NewSpriteObject empty(Handle(), NewSpriteObject::TYPE_BILLBOARD, false);
    empty.playAnim(true, true);
    EXPECT_EQ(empty.getAnimationFlags(), 0);
    // Flags set by hand on a sprite without frames step nothing.
    empty.setAnimationFlags(kPlaying | NewSpriteObject::ANIM_LOOPING);
    empty.update();
    EXPECT_EQ(empty.getFrame(), 0u);
}

TEST_F(SpriteAnimationTest, PausedAndStepModes) {
    // With a frame time of 3 over four frames of 1, one update moves from 0 to 3. With
    // SPRITE_FRAME_TIME cleared, the next update takes a single step and wraps from 3 to 0.
    FrameTimeScope time(3);
    NewSpriteObject sprite(makeSprite(frames(4, 1)), NewSpriteObject::TYPE_BILLBOARD, false);
    sprite.playAnim(true, false);
    sprite.setAnimationFlags(sprite.getAnimationFlags() | NewSpriteObject::ANIM_PAUSED);
    sprite.update();
    EXPECT_EQ(sprite.getFrame(), 0u) << "paused";

    sprite.setAnimationFlags(sprite.getAnimationFlags() & ~NewSpriteObject::ANIM_PAUSED);
    sprite.update();
    EXPECT_EQ(sprite.getFrame(), 3u) << "by the frame time of 3";

    sprite.setSpriteFlags(sprite.getSpriteFlags() & ~NewSpriteObject::SPRITE_FRAME_TIME);
    sprite.update();
    EXPECT_EQ(sprite.getFrame(), 0u) << "one step per update";
}

TEST_F(SpriteAnimationTest, FramesWithoutTimeAdvanceAtMostOnePassPerUpdate) {
    // With frames of time 0, a looping countdown would never run out. One update makes at most one
    // pass, sets looped, and stops somewhere inside the three frames.
    NewSpriteObject looping(makeSprite(frames(3, 0)), NewSpriteObject::TYPE_BILLBOARD, false);
    looping.playAnim(true, false);
    looping.update();
    EXPECT_TRUE(looping.getAnimationFlags() & kLooped);
    EXPECT_LT(looping.getFrame(), 3u);
    // No debt builds up: after many updates each update still makes its pass.
    for (int i = 0; i < 40000; ++i) {
        looping.update();
    }
    // After 40000 more updates the countdown is still 0 rather than a growing negative number.
    EXPECT_EQ(looping.getCountdown(), 0);
    looping.setAnimationFlags(kPlaying | NewSpriteObject::ANIM_LOOPING);
    looping.update();
    EXPECT_TRUE(looping.getAnimationFlags() & kLooped);

    NewSpriteObject once(makeSprite(frames(3, 0)), NewSpriteObject::TYPE_BILLBOARD, false);
    once.playAnim(false, false);
    once.update();
    // Played once, all three timeless frames pass in one update, and play stops on the last one.
    EXPECT_EQ(once.getFrame(), 2u);
    EXPECT_EQ(once.getAnimationFlags(), 0);

    // Timeless frames beside a timed one just pass through.
    SpriteRecipe mixed = frames(3, 0);
    mixed.frames[1].time = 2;
    NewSpriteObject some(makeSprite(mixed), NewSpriteObject::TYPE_BILLBOARD, false);
    some.playAnim(true, false);
    std::vector<unsigned> seen;
    for (int i = 0; i < 4; ++i) {
        // Whenever frame 1's two units run out, frames 2 and 0 pass in the same update and play
        // lands on 1 again, so every sample reads 1.
        some.update();
        seen.push_back(some.getFrame());
    }
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 1, 1, 1}));
}

// After setFrame past the end, an update while playing forwards once clamps to frame 3 and ends
// play. Playing backwards also puts it on 3 but keeps playing in reverse.
TEST_F(SpriteAnimationTest, FrameSetBeyondTheLast) {
    NewSpriteObject forwards(makeSprite(frames(4, 1)), NewSpriteObject::TYPE_BILLBOARD, false);
    forwards.playAnim(false, false);
    forwards.setFrame(10);
    forwards.update();
    EXPECT_EQ(forwards.getFrame(), 3u);
    EXPECT_EQ(forwards.getAnimationFlags(), 0);

    NewSpriteObject backwards(makeSprite(frames(4, 1)), NewSpriteObject::TYPE_BILLBOARD, false);
    backwards.playAnim(false, true);
    backwards.setFrame(10);
    backwards.update();
    EXPECT_EQ(backwards.getFrame(), 3u);
    EXPECT_EQ(backwards.getAnimationFlags(), kPlaying | NewSpriteObject::ANIM_REVERSE);
}

// playAnimUsingDefaults(true) plays in reverse from the last frame, 2. Looping comes only from a
// sprite-wide 'looping' byte of 1, and the name is matched without regard to case.
TEST_F(SpriteAnimationTest, PlayDefaultsComeFromTheLoopingParameter) {
    struct Case {
        bool hasParams;
        std::vector<ParamEntry> params;
        bool loops;
    };
    const Case cases[] = {
        {false, {}, false},
        {true, {}, false},
        {true, {ParamEntry::byte("Looping", 1)}, true},
        {true, {ParamEntry::byte("looping", 0)}, false},
        {true, {ParamEntry::byte("looping", 1, 0, 0)}, false},  // a frame's entry is not the sprite's
    };
    for (const Case& c : cases) {
        SpriteRecipe recipe = frames(3, 1);
        recipe.hasParams = c.hasParams;
        recipe.params = c.params;
        NewSpriteObject sprite(makeSprite(recipe), NewSpriteObject::TYPE_BILLBOARD, false);
        sprite.playAnimUsingDefaults(true);
        EXPECT_EQ(sprite.getAnimationFlags(),
                  kPlaying | NewSpriteObject::ANIM_REVERSE | (c.loops ? NewSpriteObject::ANIM_LOOPING : 0))
            << c.params.size();
        EXPECT_EQ(sprite.getFrame(), 2u);
    }
}

}  // namespace
