// The two-dimensional actor's sprite: what it shows from construction, frame playback by the frame
// time, the resource's parameters (looping, bounds, boxes, sound triggers), boxes in the world with
// mirroring and scale, touches that must begin on the actor, and the load held only while shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActorTestSupport.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/input/InputEvent.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/Sound.h"
#include "gameutil/TouchCaseSupport.h"
#include "world/WorldTestSupport.h"

namespace {

using actor_test::at;
using actor_test::durations;
using actor_test::TestActor;
using game::GameActor2D;
using sprite_test::FrameTimeScope;
using sprite_test::Handle;
using sprite_test::makeSprite;
using sprite_test::ParamEntry;
using sprite_test::px;
using sprite_test::SpriteRecipe;
using touch_test::touch;

// Each test has a one-frame placeholder under tools/broken and a two-frame chars/bob_idle of two
// ticks per frame.
class Actor2D : public ::testing::Test {
protected:
    Actor2D()
    {
        resources.factory().add("tools/broken", sprite_test::frames(1, 1));
        resources.factory().add("chars/bob_idle", durations({2, 2}));
    }

    Handle get(const std::string& name) { return resources.manager().getNonSafe(name); }

    sprite_test::ResourceScope resources;
};

TEST_F(Actor2D, ConstructionShowsThePlaceholderTheResourceOrNothing)
{
    // Without a resource the actor shows the placeholder. Being one frame, it is not playing and
    // already counts as finished.
    GameActor2D placeholder(nullptr);
    EXPECT_EQ(placeholder.getResource(), get("tools/broken"));
    EXPECT_TRUE(placeholder.isAnimLooped()) << "a one-frame start counts as finished";
    EXPECT_FALSE(placeholder.isAnimPlaying());
    EXPECT_TRUE(placeholder.instanceOf(1026));
    EXPECT_TRUE(placeholder.instanceOf(1025));
    EXPECT_FALSE(placeholder.instanceOf(1029));

    GameActor2D direct(nullptr, get("chars/bob_idle"));
    EXPECT_EQ(direct.getResource(), get("chars/bob_idle"));
    EXPECT_TRUE(direct.isAnimPlaying());
    EXPECT_EQ(direct.getFrameCount(), 2u);

    // A string argument is taken as a base path, so there is no resource, no frames, and an update
    // leaves frame 0.
    GameActor2D based(nullptr, std::string("chars/bob"));
    EXPECT_FALSE(based.getResource()) << "a base path waits for its first state";
    EXPECT_EQ(based.getBasePath(), "chars/bob");
    EXPECT_EQ(based.getFrameCount(), 0u);
    based.update();
    EXPECT_EQ(based.getFrame(), 0u);
}

TEST_F(Actor2D, FramesAdvanceByTheFrameTimeDroppingWhatIsLeftOver)
{
    const struct Case {
        const char* name;
        std::vector<uint16_t> times;
        // Worked case: for once with times {2,1,1} at one tick per update, frame 0 shows for two
        // updates, then frames 1 and 2. The fourth update finds nothing left, so playing stops at
        // 4 on frame 2.
        bool loop, reverse;
        unsigned ticks;                // of each frame
        std::vector<unsigned> frames;  // shown after each update
        int stopsAt;                   // update (1-based) after which it no longer plays; 0 = never
        int finishedAt;                // first update after which finished is set; 0 = never
    } cases[] = {
        {"once: stops on its last frame", {2, 1, 1}, false, false, 1, {0, 1, 2, 2, 2}, 4, 0},
        {"looping: wraps and reports finished", {2, 1, 1}, true, false, 1, {0, 1, 2, 0, 0}, 0, 4},
        {"reversed, once", {1, 1, 1}, false, true, 1, {1, 0, 0}, 3, 0},
        {"reversed, looping", {1, 1, 1}, true, true, 1, {1, 0, 2, 1}, 0, 3},
        {"a slow frame passes one frame only", {1, 1, 1, 1}, true, false, 3, {1, 2, 3, 0}, 0, 4},
        {"a frame without time is passed in the same update", {1, 0, 1}, false, false, 1, {2, 2}, 2, 0},
        {"frames without time: one pass an update", {0, 0}, true, false, 1, {0, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scope sets the frame time for this case only and restores it when the case ends.
        FrameTimeScope frameTime(c.ticks);
        GameActor2D actor(nullptr, makeSprite(durations(c.times)));
        actor.play(c.loop, c.reverse);
        EXPECT_EQ(actor.isAnimReversed(), c.reverse);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const int update = int(i) + 1;
            actor.update();
            EXPECT_EQ(actor.getFrame(), c.frames[i]) << "update " << update;
            EXPECT_EQ(actor.isAnimPlaying(), c.stopsAt == 0 || update < c.stopsAt) << "update " << update;
            EXPECT_EQ(actor.isAnimLooped(), c.finishedAt != 0 && update >= c.finishedAt) << "update " << update;
        }
        // The frame step is the ticks shifted left by 12, so three ticks give 12288.
        EXPECT_EQ(actor.getFrameStep(), int(c.ticks) << 12);
    }

    // A one-frame resource asked to loop: not playing, frame 0, finished.
    GameActor2D one(nullptr, makeSprite(durations({5})));
    one.play(true, false);
    EXPECT_FALSE(one.isPlaying());
    EXPECT_EQ(one.getFrame(), 0u);
    EXPECT_TRUE(one.isAnimLooped());

    // Stopping keeps the looping flag; a restart keeps the picture until the first advance.
    GameActor2D actor(nullptr, makeSprite(durations({1, 1, 1})));
    actor.play(true, false);
    actor.update();
    actor.stopAnim();
    EXPECT_FALSE(actor.isAnimPlaying());
    EXPECT_TRUE(actor.isAnimLooping());
    actor.update();
    EXPECT_EQ(actor.getFrame(), 1u);
    // playAnim resets the current frame to 0 but keeps showing frame 1. The next update moves from
    // 0 to frame 1, so the picture does not change.
    actor.playAnim(false, false);
    EXPECT_EQ(actor.getFrame(), 1u);
    EXPECT_EQ(actor.getCurrentFrame(), 0u);
    actor.update();
    EXPECT_EQ(actor.getFrame(), 1u);
}

SpriteRecipe loopingByParameter(bool looping)
{
    SpriteRecipe recipe = durations({1, 1});
    recipe.hasParams = true;
    recipe.params = {ParamEntry::byte("looping", looping ? 1 : 0)};
    return recipe;
}

TEST_F(Actor2D, LoopingComesFromTheResourceOrFromPlayUntilTheNextResource)
{
    GameActor2D looping(nullptr, makeSprite(loopingByParameter(true)));
    looping.play(false, false);
    for (int i = 0; i < 3; ++i) looping.update();
    EXPECT_TRUE(looping.isAnimPlaying()) << "the parameter makes it loop";
    EXPECT_TRUE(looping.isAnimLooped());

    GameActor2D once(nullptr, makeSprite(loopingByParameter(false)));
    once.play(true, false);
    for (int i = 0; i < 3; ++i) once.update();
    EXPECT_TRUE(once.isAnimPlaying()) << "play(true) loops";
    // Setting a new resource drops the looping that play(true) gave, so the next play(false) runs
    // once and stops.
    once.setResource(makeSprite(loopingByParameter(false)));
    once.play(false, false);
    for (int i = 0; i < 3; ++i) once.update();
    EXPECT_FALSE(once.isAnimPlaying()) << "until the resource changes";
}

SpriteRecipe withBoxes()
{
    SpriteRecipe recipe;
    // The box arguments are x, y, width, height, frame and id, as the checks below bear out. Frame
    // 0 carries attack boxes 7 and 8, and frame 1 carries vulnerable box 3 and select box 5.
    recipe.frames = {sprite_test::FrameRecipe{1, 0, 0, 16, 8}, sprite_test::FrameRecipe{1, 4, 4, 8, 32}};
    recipe.hasParams = true;
    recipe.params = {
        ParamEntry::point("center", 20, 10),
        ParamEntry::box("attackbox", 10, 0, 40, 20, 0, 7),  // -10..30 around the centre
        ParamEntry::box("attackbox", 0, 0, 1, 1, 0, 8),
        ParamEntry::box("vulnerablebox", 20, 10, 4, 4, 1, 3),
        ParamEntry::box("attackselectbox", 18, 8, 4, 4, 1, 5),
    };
    return recipe;
}

TEST_F(Actor2D, BoxesOfTheCurrentFrameInTheWorld)
{
    GameActor2D actor(nullptr, makeSprite(withBoxes()));
    actor.setPosition(at(100, 50));
    EXPECT_EQ(actor.getCenter(), at(20, 10));

    const struct Case {
        const char* name;
        bool flipX, flipY;
        int scale;
        int minX, minY, maxX, maxY;
    } cases[] = {
        {"plain", false, false, 4096, 90, 40, 130, 60},
        {"mirrored in x: -10..30 becomes -30..10", true, false, 4096, 70, 40, 110, 60},
        {"mirrored in y", false, true, 4096, 90, 40, 130, 60},
        {"twice the size", false, false, 8192, 80, 30, 160, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actor.setFlipX(c.flipX);
        actor.setFlipY(c.flipY);
        actor.setUniformScale(c.scale);
        sprite_test::expectBox(actor.getAttackBox(),
                               dslib::basic_sBox<int>(px(c.minX), px(c.minY), 0, px(c.maxX), px(c.maxY), 0),
                               "attack box");
    }
    actor.setFlipX(false);
    actor.setFlipY(false);
    actor.setUniformScale(4096);

    // Mirrored, each bound is taken down to a whole pixel before it is negated.
    actor.getSprite()->m_center.set(px(20) + 2048, px(10), 0);
    actor.setFlipX(true);
    const dslib::basic_sBox<int> halfPixel = actor.getAttackBox();
    EXPECT_EQ(halfPixel.minX, px(100 - 29)) << "29.5 taken down to 29";
    EXPECT_EQ(halfPixel.maxX, px(100 + 11)) << "-10.5 taken down to -11";
    actor.setFlipX(false);
    actor.getSprite()->m_center.set(px(20), px(10), 0);

    EXPECT_EQ(actor.getAttackBoxCount(), 2u);
    EXPECT_EQ(actor.getAttackBoxID(0), 7);
    EXPECT_EQ(actor.getAttackBoxID(1), 8);
    EXPECT_EQ(actor.getAttackBoxID(2), -1);
    // A frame without boxes of a kind gives a null array, id -1 and an empty box.
    EXPECT_EQ(actor.getVulnerableBoxes(), nullptr);
    EXPECT_EQ(actor.getVulnerableBoxID(0), -1);
    sprite_test::expectBox(actor.getVulnerableBox(), dslib::basic_sBox<int>(), "none on frame 0");
    actor.setFrame(1);
    EXPECT_EQ(actor.getAttackBoxes(), nullptr);
    EXPECT_EQ(actor.getAttackBoxCount(), 0u);
    EXPECT_EQ(actor.getVulnerableBoxCount(), 1u);
    EXPECT_EQ(actor.getVulnerableBoxID(0), 3);
    EXPECT_EQ(actor.getAttackSelBoxCount(), 1u);
    EXPECT_EQ(actor.getAttackSelBoxID(0), 5);
    // The select box 18..22 by 8..12, less the centre 20,10, is -2..2, giving 98..102 by 48..52 at
    // 100,50.
    sprite_test::expectBox(actor.getAttackSelBox(),
                           dslib::basic_sBox<int>(px(98), px(48), 0, px(102), px(52), 0), "attack-select box");

    // The bounding box follows the frame; mirrored about the centre.
    EXPECT_EQ(actor.getBoundingBox().maxY, px(36));
    actor.setFlipX(true);
    sprite_test::expectBox(actor.getAbsBoundingBox(),
                           dslib::basic_sBox<int>(px(108), px(44), 0, px(116), px(76), 0), "frame box");
}

TEST_F(Actor2D, FacingScaleAndRotation)
{
    GameActor2D actor(nullptr);
    const struct Case {
        bool flipX;
        int turn;  // rotation z before the shift
        int facing;
    } cases[] = {{false, 0, 4096},           {true, 0, -4096},           {false, 16384 << 12, -4096},
                 {false, 49150 << 12, -4096}, {false, 49151 << 12, 4096}, {false, 16383 << 12, 4096}};
    for (const Case& c : cases) {
        actor.setFlipX(c.flipX);
        actor.setRotation(dslib::basic_sVector<int>(0, 0, c.turn));
        EXPECT_EQ(actor.getFacingDir(), c.facing) << c.turn;
    }
    // A non-zero rotation raises FLAG_ROTATED and a zero rotation lowers it.
    EXPECT_NE(actor.getSprite()->m_flags & dslib::NewSprite::FLAG_ROTATED, 0);
    actor.setRotation(dslib::basic_sVector<int>());
    EXPECT_EQ(actor.getSprite()->m_flags & dslib::NewSprite::FLAG_ROTATED, 0);
    // A scale of 4096 in x and y counts as unscaled whatever z holds. A uniform scale sets all
    // three axes.
    actor.setScale(dslib::basic_sVector<int>(4096, 4096, 2));
    EXPECT_EQ(actor.getSprite()->m_flags & dslib::NewSprite::FLAG_SCALED, 0) << "z does not count";
    actor.setUniformScale(2048);
    EXPECT_NE(actor.getSprite()->m_flags & dslib::NewSprite::FLAG_SCALED, 0);
    EXPECT_EQ(actor.getScale(), dslib::basic_sVector<int>(2048, 2048, 2048));
}

TEST_F(Actor2D, ATouchMustBeginOnTheActor)
{
    SpriteRecipe fixed = durations({1, 1});
    fixed.frames[1].w = 64;
    fixed.hasParams = true;
    // The bounds parameter fixes the touch box at 20 by 20, although frame 1 is 64 wide.
    fixed.params = {ParamEntry::box("bounds", 0, 0, 20, 20)};
    FrameTimeScope frameTime(1);
    dslib::Camera2D camera;
    camera.setClampX(false);
    camera.setClampY(false);
    camera.setWorldSize(dslib::basic_sVector<int>(px(1000), px(400), 0));
    // The camera's left edge is world x 100, so the actor at 150 is on the screen at 50, and the
    // screen edges 50..70 of its box are both inside.
    camera.setTopLeftPosition(at(100, 0));
    theDSLib.m_pCamera2D = &camera;

    GameActor2D actor(nullptr, makeSprite(fixed));
    actor.setPosition(at(150, 30));  // the world box 150..170 x 30..50 is on the screen at 50..70
    actor.play(true, false);
    const dslib::basic_sBox<int> first = actor.getTouchBox();
    actor.update();
    sprite_test::expectBox(actor.getTouchBox(), first, "bounds fix the box on every frame");

    const touch_test::TouchCase cases[] = {
        {"begins on it", touch(true, false, 50, 30), true, false, true},
        {"both edges count", touch(true, false, 70, 50), true, false, true},
        {"begins beside it", touch(true, false, 71, 40), true, false, false},
        {"slides onto it", touch(true, true, 60, 40), true, false, false},
        {"held after beginning on it", touch(true, true, 200, 200), true, true, true},
        {"not touching", touch(false, false, 60, 40), true, true, false},
        {"not enabled", touch(true, false, 60, 40), false, false, false},
    };
    touch_test::expectTouches(actor, cases);
    theDSLib.m_pCamera2D = nullptr;
}

TEST_F(Actor2D, AHiddenActorDropsItsLoadAtTheNextResourceChangeOnly)
{
    world_test::ClassFlags flags(0x04);
    sprite_test::Counters& counters = resources.factory().counters;
    GameActor2D actor(nullptr, std::string("chars/bob"));
    actor.setVisible(false);
    actor.setResource(get("chars/bob_idle"));
    EXPECT_FALSE(actor.isResourceLoaded());
    EXPECT_EQ(get("chars/bob_idle").getLoader()->getLoadCount(), 0u);
    EXPECT_EQ(actor.getFrameCount(), 0u);
    // Update leaves the frame at 0 while no resource is loaded.
    actor.update();
    EXPECT_EQ(actor.getFrame(), 0u) << "nothing advances while not loaded";

    actor.setVisible(true);
    EXPECT_FALSE(actor.isResourceLoaded()) << "showing it again asks nothing";
    // A resource set while the actor is shown loads at once.
    actor.setResource(makeSprite(durations({1, 1})));
    EXPECT_TRUE(actor.isResourceLoaded());
    const int loadsBefore = counters.spriteLoads;
    // Changing to bob_idle counts exactly one more sprite load and takes its two frames.
    actor.setResource(get("chars/bob_idle"));
    EXPECT_TRUE(actor.isResourceLoaded());
    EXPECT_EQ(counters.spriteLoads, loadsBefore + 1);
    EXPECT_EQ(actor.getFrameCount(), 2u);
}

// Sound names map to ids by their last character's digit; "none" has no sound.
int soundIdOf(const std::string& name)
{
    return name == "none" ? -1 : name.back() - '0';
}

TEST_F(Actor2D, SoundTriggersSoundOncePerVisitOfTheirFrame)
{
    // The lookup is a static shared by every test in the process, so the old one is saved here and
    // put back at the end.
    dslib::NewSpriteObject::SFXTableFunc savedLookup = dslib::NewSpriteObject::ms_pSFXTableFunc;
    dslib::NewSpriteObject::ms_pSFXTableFunc = soundIdOf;
    dslib::Sound sound;
    theDSLib.m_pSound = &sound;
    FrameTimeScope frameTime(1);

    SpriteRecipe recipe = durations({1, 1, 1});
    recipe.hasParams = true;
    // Two triggers are dropped: none maps to -1, and the thud entry has no second number. That
    // leaves bell3 on frame 0 and step1 on frame 1.
    recipe.params = {
        ParamEntry::text("sfxtrigger", "step1;100;64", 1),
        ParamEntry::text("sfxtrigger", "none;1;1", 1, 1),
        ParamEntry::text("sfxtrigger", "thud2 7", 2),  // the second number is missing
        ParamEntry::text("sfxtrigger", "bell3;1;2", 0),
    };
    GameActor2D actor(nullptr, makeSprite(recipe));
    ASSERT_EQ(actor.getSoundTriggers().size(), 2u);
    // Triggers are sorted by frame, so bell3 on frame 0 comes before step1.
    EXPECT_EQ(actor.getSoundTriggers()[0].id, 3u) << "in frame order";
    EXPECT_EQ(actor.getSoundTriggers()[1].id, 1u);
    EXPECT_EQ(actor.getSoundTriggers()[1].frame, 1u);
    // step1;100;64 gives a volume of 100 and a second value of 64.
    EXPECT_EQ(actor.getSoundTriggers()[1].volume, 100u);
    EXPECT_EQ(actor.getSoundTriggers()[1].second, 64u);

    actor.play(true, false);
    // A check at the start catches frame 0's trigger before any update.
    actor.checkToPlaySFX();
    EXPECT_EQ(actor.getLastSFXFrame(), 0) << "frame 0's bell";
    actor.update();  // frame 1: its step sounds
    EXPECT_EQ(actor.getLastSFXFrame(), 1);
    actor.update();  // frame 2: no trigger there
    EXPECT_EQ(actor.getLastSFXFrame(), -1);

    // Far from the screen nothing is tested.
    actor.setPosition(at(-1000, 0));
    actor.update();  // frame 0
    EXPECT_EQ(actor.getLastSFXFrame(), -1);
    actor.setPosition(at(0, 0));
    // setFrameAndCheckSfx both sets frame 1 and checks it, so step1 plays without an update.
    actor.setFrameAndCheckSfx(1);
    EXPECT_EQ(actor.getLastSFXFrame(), 1);

    // The game's own lookup knows no names: no trigger is kept.
    dslib::NewSpriteObject::ms_pSFXTableFunc = nullptr;
    // With no lookup set, no name maps to an id, so no trigger is kept.
    GameActor2D silent(nullptr, makeSprite(recipe));
    EXPECT_TRUE(silent.getSoundTriggers().empty());

    theDSLib.m_pSound = nullptr;
    dslib::NewSpriteObject::ms_pSFXTableFunc = savedLookup;
}

}  // namespace
