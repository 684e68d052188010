// Sprite-set sprites and their sprite objects: frame-delay playback forwards and backwards, once and
// looping; choosing animations and frames (also past the set's tables); centres, boxes and trigger
// events of the current frame; the set's resources held while the sprite lives; and the scene object
// that forwards to its sprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpriteObjectTestSupport.h"
#include "dslib/gfx/BillBoardSprite.h"
#include "dslib/scene/SpriteObject.h"

using dslib::basic_sBox;
using dslib::BillBoardSprite;
using dslib::BillBoardSpriteAnimset;
using dslib::Sprite;
using dslib::SpriteAnimation;
using dslib::SpriteAnimationFrame;
using dslib::SpriteAnimset;
using dslib::SpriteObject;
using dslib::SpriteSetFrame;
using namespace sprite_test;

namespace {

constexpr basic_sBox<int> box(int x0, int y0, int x1, int y1) {
    return basic_sBox<int>(x0 * 4096, y0 * 4096, 0, x1 * 4096, y1 * 4096, 0);
}

// Pictures: 0 a 10 × 6 frame at (1, 2), mirrored at (-3, -4); 1 and 2 small ones.
SpriteSetFrame const kPictures[] = {
    {1, 2, -3, -4, 10, 6},
    {0, 0, 0, 0, 4, 4},
    {5, 5, 5, 5, 2, 2},
};

basic_sBox<int> const kAttacks[] = {box(1, 2, 3, 4), box(9, 9, 9, 9)};
basic_sBox<int> const kVulnerable[] = {box(-1, -2, 5, 6)};

// Delays 2 and 1, with events and boxes on the first frame.
SpriteAnimationFrame const kTwoFrames[] = {
    {0, 2, 11, 2, kAttacks, kVulnerable, 1},
    {1, 1, 12, 0, nullptr, nullptr, 0},
};
// Delays 1, 0 and 2; the last frame names a picture past the table.
SpriteAnimationFrame const kThreeFrames[] = {
    {2, 1, 0, 0, nullptr, nullptr, 0},
    {1, 0, 0, 0, nullptr, nullptr, 0},
    {7, 2, 0, 0, nullptr, nullptr, 0},
};
SpriteAnimationFrame const kOneFrame[] = {{1, 3, 0, 0, nullptr, nullptr, 0}};

enum { LOOP_TWO = 0, ONCE_THREE = 1, ABSENT = 2, SINGLE = 3, NO_FRAMES = 4 };

SpriteAnimation const kAnimations[] = {
    {box(0, 0, 20, 10), kTwoFrames, 2, 1, 0},
    {box(-5, -5, 5, 5), kThreeFrames, 3, 0, 0},
    {box(1, 1, 1, 1), kOneFrame, 1, 0, 1},
    {box(0, 0, 4, 4), kOneFrame, 1, 0, 0},
    {box(0, 0, 0, 0), nullptr, 0, 1, 0},
};

BillBoardSpriteAnimset const kSet{{"set_frames", "set_second", kAnimations, 5, SpriteAnimset::KIND_BILLBOARD,
                                   kPictures, 3}};
SpriteAnimset const kOtherKind{"set_frames", "set_second", kAnimations, 5, 0, kPictures, 3};

class SpriteSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources.factory().add("set_frames", frames(2, 1));
        resources.factory().add("set_second", frames(1, 1));
    }

    // The frames shown after each of n updates.
    static std::vector<unsigned> shown(Sprite& sprite, int n) {
        std::vector<unsigned> out;
        for (int i = 0; i < n; ++i) {
            sprite.update();
            out.push_back(sprite.getCurrentFrame());
        }
        return out;
    }

    ResourceScope resources;
};

TEST_F(SpriteSetTest, PlaybackFollowsTheFrameDelays) {
    struct Case {
        char const* name;
        unsigned animation;
        bool reverse;
        std::vector<unsigned> frames;
        bool stoppedAtEnd;
    } const cases[] = {
        // Delay 2 shows frame 0 for two updates, delay 1 shows frame 1 for one.
        {"looping forwards", LOOP_TWO, false, {0, 0, 1, 0, 0, 1, 0}, false},
        // Backwards the first countdown is still frame 0's delay: the frame current at the call.
        {"looping backwards", LOOP_TWO, true, {1, 1, 0, 0, 1, 0, 0}, false},
        // A delay of 0 still shows its frame for one update; the last frame stays.
        {"once forwards", ONCE_THREE, false, {0, 1, 2, 2, 2, 2}, true},
        {"once backwards", ONCE_THREE, true, {2, 1, 0, 0, 0, 0}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BillBoardSprite sprite(&kSet, c.animation, false);
        EXPECT_EQ(sprite.getPlayFlags() & Sprite::PLAY_STOPPED, Sprite::PLAY_STOPPED) << "waits for play";
        EXPECT_EQ(shown(sprite, 2), (std::vector<unsigned>{0, 0}));
        sprite.play(c.reverse);
        EXPECT_EQ(sprite.getOptions() & Sprite::OPTION_REVERSE, c.reverse ? Sprite::OPTION_REVERSE : 0);
        EXPECT_EQ(shown(sprite, int(c.frames.size())), c.frames);
        EXPECT_EQ((sprite.getPlayFlags() & Sprite::PLAY_STOPPED) != 0, c.stoppedAtEnd);
        if (c.stoppedAtEnd) {
            // Resuming a finished animation stops again at the next step without moving on.
            unsigned const last = sprite.getCurrentFrame();
            sprite.resume();
            EXPECT_EQ(shown(sprite, 1), std::vector<unsigned>{last});
            EXPECT_NE(sprite.getPlayFlags() & Sprite::PLAY_STOPPED, 0);
        }
    }

    // Pausing holds the frame; one frame or none cannot be played.
    BillBoardSprite sprite(&kSet, LOOP_TWO, false);
    sprite.play(false);
    sprite.pause();
    EXPECT_EQ(shown(sprite, 3), (std::vector<unsigned>{0, 0, 0}));
    sprite.resume();
    EXPECT_EQ(shown(sprite, 3), (std::vector<unsigned>{0, 0, 1}));
    for (unsigned animation : {unsigned(SINGLE), unsigned(NO_FRAMES)}) {
        sprite.setAnimation(animation);
        uint8_t const flags = sprite.getPlayFlags();
        sprite.play(true);
        EXPECT_EQ(sprite.getPlayFlags(), flags) << animation;
        EXPECT_EQ(sprite.getOptions() & Sprite::OPTION_REVERSE, 0) << animation;
        EXPECT_EQ(shown(sprite, 2), (std::vector<unsigned>{0, 0})) << animation;
    }
}

TEST_F(SpriteSetTest, AnimationsAndFramesAreChosenWithinTheSet) {
    BillBoardSprite sprite(&kSet, ONCE_THREE, false);
    EXPECT_EQ(sprite.getType(), Sprite::TYPE_BILLBOARD);
    EXPECT_EQ(sprite.getAnimation(), unsigned(ONCE_THREE));
    EXPECT_EQ(sprite.getPlayFlags(), Sprite::PLAY_STOPPED) << "a non-looping animation";
    EXPECT_EQ(sprite.getCountdown(), 1u) << "frame 0's delay";
    EXPECT_EQ(sprite.getFrameCount(), 3u);
    EXPECT_EQ(sprite.getFrameDelay(2), 2u);
    EXPECT_EQ(sprite.getFrameDelay(3), 0u) << "past the frames";
    expectBox(sprite.getVisibleBox(), box(5, 5, 7, 7), "picture 2");

    struct Has {
        unsigned animation;
        bool has;
    } const has[] = {{LOOP_TWO, true}, {ABSENT, false}, {NO_FRAMES, true}, {5, false}, {0xFFFF, false}};
    for (Has const& h : has) {
        EXPECT_EQ(sprite.hasAnimation(h.animation), h.has) << h.animation;
    }

    sprite.setAnimation(LOOP_TWO);
    EXPECT_EQ(sprite.getPlayFlags(), Sprite::PLAY_STOPPED | Sprite::PLAY_LOOP);
    EXPECT_EQ(sprite.getCountdown(), 2u);
    sprite.setFrame(1);
    EXPECT_EQ(sprite.getCurrentFrame(), 1u);
    EXPECT_EQ(sprite.getTriggerEvent(), 12u);
    // Indices from scripts or callers that the set does not hold change nothing.
    sprite.setAnimation(5);
    sprite.setFrame(2);
    EXPECT_EQ(sprite.getAnimation(), unsigned(LOOP_TWO));
    EXPECT_EQ(sprite.getCurrentFrame(), 1u);
    expectBox(sprite.getVisibleBox(), box(0, 0, 4, 4), "picture 1");

    // A frame naming a picture past the table shows none.
    sprite.setAnimation(ONCE_THREE);
    sprite.setFrame(2);
    EXPECT_EQ(sprite.getCurrentSetFrame(), nullptr);
    expectBox(sprite.getVisibleBox(), box(0, 0, 0, 0), "no picture");
    EXPECT_EQ(sprite.getCenter().x, 0);
    // An animation without frames leaves no frame current.
    sprite.setAnimation(NO_FRAMES);
    EXPECT_EQ(sprite.getCurrentAnimationFrame(), nullptr);
    EXPECT_EQ(sprite.getCountdown(), 0u);
    EXPECT_EQ(sprite.getAttackBoxCount(), 0u);

    // No set at all: nothing to play, nothing to read.
    BillBoardSprite empty(nullptr, 0, false);
    EXPECT_EQ(empty.getFrameCount(), 0u);
    EXPECT_FALSE(empty.hasAnimation(0));
    empty.play(false);
    empty.update();
    expectBox(empty.getBoundingBox(), box(0, 0, 0, 0), "no set");
}

TEST_F(SpriteSetTest, CentreAndBoxesOfTheCurrentFrame) {
    BillBoardSprite sprite(&kSet, LOOP_TWO, false);
    struct Flip {
        uint8_t options;
        int x, y;
    } const flips[] = {
        {0, 1, 2},
        {Sprite::OPTION_FLIP_X, -3, 2},
        {Sprite::OPTION_FLIP_Y, 1, -4},
        {Sprite::OPTION_FLIP_X | Sprite::OPTION_FLIP_Y, -3, -4},
    };
    for (Flip const& f : flips) {
        sprite.setOptions(f.options);
        EXPECT_EQ(sprite.getCenter().x, px(f.x)) << int(f.options);
        EXPECT_EQ(sprite.getCenter().y, px(f.y)) << int(f.options);
        EXPECT_EQ(sprite.getCenter().z, 0);
    }
    expectBox(sprite.getVisibleBox(), box(1, 2, 11, 8), "picture 0 at its offset");
    expectBox(sprite.getBoundingBox(), box(0, 0, 20, 10), "the animation's box");
    EXPECT_EQ(sprite.getTriggerEvent(), 11u);
    EXPECT_EQ(sprite.getAttackBoxCount(), 2u);
    EXPECT_EQ(sprite.getAttackBoxes(), kAttacks);
    expectBox(sprite.getAttackBox(), kAttacks[0], "first attack box");
    EXPECT_EQ(sprite.getVulnerableBoxCount(), 1u);
    expectBox(sprite.getVulnerableBox(), kVulnerable[0], "first vulnerable box");

    sprite.setFrame(1);
    expectBox(sprite.getAttackBox(), box(0, 0, 0, 0), "a frame without boxes");
    expectBox(sprite.getVulnerableBox(), box(0, 0, 0, 0), "a frame without boxes");

    BillBoardSprite own(&kSet, LOOP_TWO, true);
    expectBox(own.getBoundingBox(), box(0, 0, 0, 0), "its own box");

    sprite.setMainEngine(true);
    EXPECT_NE(sprite.getOptions() & Sprite::OPTION_MAIN_ENGINE, 0);
    sprite.setMainEngine(false);
    EXPECT_EQ(sprite.getOptions() & Sprite::OPTION_MAIN_ENGINE, 0);
    sprite.setUniformScale(px(3));
    EXPECT_EQ(sprite.getScale().z, px(3));
}

TEST_F(SpriteSetTest, TheSetsResourcesAreHeldLoadedWhileTheSpriteLives) {
    Counters const& counters = resources.factory().counters;
    {
        BillBoardSprite sprite(&kSet, 0, false);
        EXPECT_TRUE(sprite.getFrameResource());
        EXPECT_TRUE(sprite.getSecondResource());
        EXPECT_NE(sprite.getFrameResource().getData(), nullptr);
        EXPECT_EQ(counters.spriteLoads, 2);
        EXPECT_EQ(counters.spriteDataDeleted, 0);
    }
    EXPECT_EQ(counters.spriteDataDeleted, 2) << "both unloaded with the sprite";

    // Names nothing provides give no resource, and the sprite still plays.
    BillBoardSpriteAnimset const unnamed{{"nothing_here", nullptr, kAnimations, 5, 1, kPictures, 3}};
    BillBoardSprite sprite(&unnamed, LOOP_TWO, false);
    EXPECT_FALSE(sprite.getFrameResource());
    EXPECT_FALSE(sprite.getSecondResource());
    sprite.play(false);
    EXPECT_EQ(shown(sprite, 3), (std::vector<unsigned>{0, 0, 1}));
}

TEST_F(SpriteSetTest, TheSpriteObjectForwardsToItsSprite) {
    SpriteObject object(&kSet, LOOP_TWO, false);
    ASSERT_NE(object.getSprite(), nullptr);
    Sprite& sprite = *object.getSprite();
    EXPECT_TRUE(object.instanceOf(1));
    EXPECT_TRUE(object.instanceOf(0));
    EXPECT_FALSE(object.instanceOf(2));
    std::string const text = object.toString();
    EXPECT_EQ(text.substr(text.size() - 16), "::<SpriteObject>");

    sprite.play(false);
    object.update();
    object.update();
    object.update();
    EXPECT_EQ(sprite.getCurrentFrame(), 1u) << "update steps the sprite";
    object.render();  // a sprite set draws nothing here

    object.setColor(0x1234);
    object.setOpacity(2000);
    object.setScale(vec(px(2), px(3), px(1)));
    EXPECT_EQ(sprite.getColor(), 0x1234);
    EXPECT_EQ(object.getColor(), 0x1234);
    EXPECT_EQ(sprite.getOpacity(), 2000);
    EXPECT_EQ(object.getScale().y, px(3));

    // Rotations are stored 256 times larger and read back with an arithmetic shift.
    object.setRotation(vec(3, -2, 0x1000));
    EXPECT_EQ(sprite.getRotation().x, 768);
    EXPECT_EQ(sprite.getRotation().y, -512);
    sprite.setRotation(vec(-1, 511, 0));
    EXPECT_EQ(object.getRotation().x, -1);
    EXPECT_EQ(object.getRotation().y, 1);

    // Boxes of the current frame, at the object's absolute position.
    sprite.setFrame(0);
    dslib::Object parent;
    parent.setPosition(vec(px(100), px(50), 0));
    parent.add(&object);
    object.setPosition(vec(px(10), px(5), 0));
    expectBox(object.getAttackBox(), box(111, 57, 113, 59), "attack box");
    expectBox(object.getVulnerableBox(), box(109, 53, 115, 61), "vulnerable box");
    expectBox(object.getBoundingBox(), box(0, 0, 20, 10), "the sprite's box");
    parent.remove(&object);
}

TEST_F(SpriteSetTest, ASpriteObjectWithoutSpriteKeepsItsOwnValues) {
    SpriteObject other(&kOtherKind, LOOP_TWO, true);
    SpriteObject none(static_cast<BillBoardSpriteAnimset const*>(nullptr), 0, false);
    SpriteObject bare;
    for (SpriteObject* object : {&other, &none, &bare}) {
        EXPECT_EQ(object->getSprite(), nullptr);
        EXPECT_EQ(object->getScale().x, 4096);
        EXPECT_EQ(object->getScale().y, 4096);
        EXPECT_EQ(object->getScale().z, 4096);
        object->setScale(vec(px(2), px(2), px(2)));
        EXPECT_EQ(object->getScale().x, 4096);
        object->setBoundingBox(box(1, 2, 3, 4));
        expectBox(object->getBoundingBox(), box(1, 2, 3, 4), "its own box");
        expectBox(object->getAttackBox(), box(0, 0, 0, 0), "no attack box");
        object->setRotation(vec(1, 1, 1));
        EXPECT_EQ(object->getRotation().x, 0);
        object->update();
        object->render();
    }
    // A set of the billboard kind passed as a plain set gives a sprite.
    SpriteObject plain(static_cast<SpriteAnimset const*>(&kSet), ONCE_THREE, true);
    ASSERT_NE(plain.getSprite(), nullptr);
    expectBox(plain.getBoundingBox(), box(-5, -5, 5, 5), "the animation's box, not an own box");
}

}  // namespace
