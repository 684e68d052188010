// The touch sparkles: off until a screen switches them on, bursts that follow the finger every fifth
// input event, and switching off that stops and empties them.
#include "VfxTestSupport.h"

#include "dslib/particle/ParticleObject.h"
#include "dslib/scene/BaseGame.h"
#include "game/vfx/TouchSparkles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace dslib::particle;
using game::TouchSparkles;
using vfx_test::kOne;
using vfx_test::noTouch;
using vfx_test::touchAt;

class TouchSparklesTest : public ::testing::Test {
protected:
    // scope is declared before sparkles, so the game scope is built first and is still alive when
    // the destructor body deletes the sparkles.
    TouchSparklesTest() : sparkles(new TouchSparkles()) {}
    // DeletingLeavesTheSceneAndTheInput deletes the sparkles itself and sets the pointer to null,
    // so this delete then has nothing left to do.
    ~TouchSparklesTest() override { delete sparkles; }

    // Both helpers read straight from the system held inside the particle object, whether it is on
    // or off.
    ParticleSystem& system() { return sparkles->getParticleObject()->system; }
    size_t alive() { return system().particles.size(); }

    // How often the root lists the sparkles.
    long listed() {
        const auto& children = scope.root().getChildren();
        // Counts entries rather than finding one, so an object added twice under the root shows up
        // as 2.
        return std::count(children.begin(), children.end(), sparkles->getParticleObject());
    }

    // Plays a script, one frame per character ('T' touching at a point that moves every frame, '.'
    // lifted), and gives the frames (from 1) on which new sparkles appeared.
    std::vector<int> burstFrames(const std::string& script) {
        // A frame counts as a burst when the list grows across it. No sparkle in a script of up to
        // 11 frames is old enough to die, since each lives 59 updates, so no growth is hidden.
        std::vector<int> frames;
        for (size_t i = 0; i < script.size(); ++i) {
            const size_t before = alive();
            // The point moves 7 px right and 3 px down each frame, so every touched frame reports
            // a new position.
            scope.frame(script[i] == 'T' ? touchAt(20 + int(i) * 7, 30 + int(i) * 3) : noTouch());
            if (alive() > before) frames.push_back(int(i) + 1);
        }
        return frames;
    }

    vfx_test::GameScope scope;
    TouchSparkles* sparkles;
};

TEST_F(TouchSparklesTest, BuiltOffAndSwitchedOnUnderTheTopRoot) {
    ParticleObject* object = sparkles->getParticleObject();
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(sparkles->isEnabled());
    EXPECT_EQ(object->getParent(), nullptr) << "not in the scene before a screen switches it on";
    // The input subscription already exists while the sparkles are off. Switching on only adds the
    // scene parent and the actions.
    EXPECT_TRUE(scope.m_input.isSubscribed(sparkles));

    EXPECT_EQ(system().maxParticles, 35u);
    EXPECT_EQ(system().startDelay, 0u);
    EXPECT_NE(system().flags & ParticleSystem::PS_FLAG_ABSOLUTE, 0) << "drawn at the particles' own positions";
    EXPECT_TRUE(system().actions.empty());
    EXPECT_EQ(object->particleFlags, PARTICLE_OBJECT_ACTIVE_WITH_PARENT);
    EXPECT_TRUE(object->hasFlags(dslib::Object::FLAG_ACTIVE | dslib::Object::FLAG_VISIBLE));
    EXPECT_FALSE(object->hasFlags(dslib::Object::FLAG_OWNED)) << "no parent may delete it";
    EXPECT_EQ(object->getPriority(), 255);
    EXPECT_EQ(object->getFirstCameraIndex(), 0);
    EXPECT_EQ(object->getSwappedCameraIndex(), 0);
    auto* renderer = dynamic_cast<AnimSpriteRenderer*>(system().renderer.get());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->flags.value(), 0x80);
    ASSERT_EQ(renderer->getNumResources(), 2u);
    EXPECT_EQ(renderer->animInfos[0].frames.size(), 3u) << "the first sparkle sprite";
    EXPECT_EQ(renderer->animInfos[1].frames.size(), 3u) << "the second sparkle sprite";

    // Switching on puts the object under the scope's root and builds the four actions in the order
    // checked below.
    sparkles->enable();
    EXPECT_TRUE(sparkles->isEnabled());
    EXPECT_EQ(object->getParent(), &scope.root());
    ASSERT_EQ(system().actions.size(), 4u);
    auto* burst = dynamic_cast<BurstCreate*>(system().actions[0].get());
    auto* fade = dynamic_cast<StepAlpha*>(system().actions[1].get());
    auto* destroy = dynamic_cast<DestroyAlpha*>(system().actions[2].get());
    auto* move = dynamic_cast<Move*>(system().actions[3].get());
    ASSERT_TRUE(burst && fade && destroy && move);
    EXPECT_EQ(burst->system, &system());
    EXPECT_TRUE(burst->fired) << "nothing is made before a touch re-arms it";
    EXPECT_EQ(fade->target, 0);
    EXPECT_EQ(fade->step, 68);
    EXPECT_EQ(destroy->threshold, 128);
    EXPECT_FALSE(destroy->above);
    // Each of the four actions must have its domain unset.
    for (const auto& action : system().actions) EXPECT_FALSE(action->domain) << "no filter";

    // Five idle frames would reach the count of five, yet with no finger down nothing is made.
    for (int i = 0; i < 5; ++i) scope.frame();
    EXPECT_EQ(alive(), 0u) << "no touch, no sparkles";
}

TEST_F(TouchSparklesTest, BurstsFollowTheFingerEveryFifthEvent) {
    sparkles->enable();
    // Worked cases: held down, bursts fall on frames 1, 6 and 11. In "T..TTTT", touching again on
    // frame 4 still waits for frame 6. After a long pause the count has run out, so the touch on
    // frame 9 bursts at once. Tapping every other frame misses frame 6, so the burst comes with
    // the next touch on frame 7, and nothing more follows by frame 11.
    const struct Case {
        const char* name;
        const char* script;
        std::vector<int> bursts;
    } cases[] = {
        {"held for 11 frames", "TTTTTTTTTTT", {1, 6, 11}},
        {"a quick re-touch waits for the count", "T..TTTT", {1, 6}},
        {"a touch after a pause re-aims at once", "T.......T", {1, 9}},
        {"a tap every other frame", "T.T.T.T.T.T", {1, 7}},
    };
    for (const Case& c : cases) {
        // Each script starts with the counter at rest and no sparkle left.
        for (int i = 0; i < 70; ++i) scope.frame();
        // 70 idle frames outlast a sparkle's 59 updates, so each script starts from an empty list.
        ASSERT_EQ(alive(), 0u) << c.name;
        EXPECT_EQ(burstFrames(c.script), c.bursts) << c.name;
    }

    // Each burst is born where the finger is on that frame and counts 3 or 4 sparkles.
    for (int i = 0; i < 70; ++i) scope.frame();
    // A fresh run of 11 touched frames, with the finger moving 9 px right and 4 px up each frame.
    // Frames with no growth are skipped.
    for (int f = 0; f < 11; ++f) {
        const size_t before = alive();
        scope.frame(touchAt(40 + f * 9, 100 - f * 4));
        if (alive() == before) continue;
        const size_t made = alive() - before;
        EXPECT_TRUE(made == 3 || made == 4) << made;
        // The particles past the old count are taken as this frame's burst, and each must start at
        // that frame's touch point.
        for (size_t i = before; i < alive(); ++i) {
            EXPECT_EQ(system().particles[i].startPosition, vfx_test::at(40 + f * 9, 100 - f * 4)) << "frame " << f + 1;
        }
    }
}

TEST_F(TouchSparklesTest, OffTheyIgnoreTouchesAndSwitchingOffEmptiesThem) {
    // Seven touched frames would pass a count of five, but while off no sparkle is made and no
    // parent is set.
    for (int i = 0; i < 7; ++i) scope.frame(touchAt(50, 50));
    EXPECT_EQ(alive(), 0u);
    EXPECT_EQ(sparkles->getParticleObject()->getParent(), nullptr);

    // The counter stood still while off: the first touch after switching on bursts at once.
    sparkles->enable();
    scope.frame(touchAt(50, 50));
    EXPECT_GE(alive(), 3u);
    scope.frame(touchAt(50, 50));

    // Switching off empties the list and drops the actions at once, without waiting for a frame.
    sparkles->disable();
    EXPECT_FALSE(sparkles->isEnabled());
    EXPECT_EQ(alive(), 0u);
    EXPECT_TRUE(system().actions.empty());
    EXPECT_EQ(listed(), 1) << "switching off leaves the object where it is";
    // Twelve touched frames, more than two counts of five, still make nothing while off.
    for (int i = 0; i < 12; ++i) scope.frame(touchAt(60, 60));
    EXPECT_EQ(alive(), 0u);

    // Back on: an empty system with exactly the four actions, the burst being the same one.
    sparkles->enable();
    // Because switching off cleared the actions, enabling again gives four actions, not eight.
    EXPECT_EQ(alive(), 0u);
    ASSERT_EQ(system().actions.size(), 4u);
    EXPECT_NE(dynamic_cast<BurstCreate*>(system().actions[0].get()), nullptr);
    EXPECT_EQ(listed(), 1);
}

TEST_F(TouchSparklesTest, EnablingTwiceListsTheObjectOnce) {
    sparkles->enable();
    sparkles->enable();
    EXPECT_EQ(system().actions.size(), 8u) << "a second set of actions, as enabling appends without looking";
    EXPECT_EQ(listed(), 1) << "taken out of the root before it is added again";

    // A new game state's root: the old one goes with the sparkles still under it.
    scope.m_screens.clear();
    // Clearing m_screens drops the old root. The sparkles are not owned, so they survive with no
    // parent instead of being deleted.
    EXPECT_EQ(sparkles->getParticleObject()->getParent(), nullptr) << "not owned, so it outlives the old root";
    // Off and on again puts the object under the new root. The touch that follows bursts, so input
    // still reaches it.
    sparkles->disable();
    sparkles->enable();
    EXPECT_EQ(listed(), 1);
    scope.frame(touchAt(10, 10));
    EXPECT_GE(alive(), 3u);
}

TEST_F(TouchSparklesTest, NotSwitchedOnBetweenWipeOutAndSwitch) {
    // The game is built with null and taken off the input so only its phase matters. It is
    // installed as the global game and reset to null before it leaves scope.
    dslib::BaseGame game(nullptr);
    scope.m_input.unsubscribe(&game);
    the.m_pBaseGame = &game;
    const struct Case {
        uint32_t phase;
        bool on;
    } cases[] = {{dslib::BaseGame::PHASE_IDLE, true},      {dslib::BaseGame::PHASE_DIRECT, true},
                 {dslib::BaseGame::PHASE_WIPE_OUT, false}, {dslib::BaseGame::PHASE_SWITCH, false},
                 {dslib::BaseGame::PHASE_SETTLE, true},    {dslib::BaseGame::PHASE_WIPE_IN, true}};
    // Each case starts from off, so a refused enable leaves the object off with no actions. Enable
    // is refused only in the wipe-out and switch phases.
    for (const Case& c : cases) {
        sparkles->disable();
        game.m_phase = c.phase;
        sparkles->enable();
        EXPECT_EQ(sparkles->isEnabled(), c.on) << "phase " << c.phase;
        EXPECT_EQ(system().actions.size(), c.on ? 4u : 0u) << "phase " << c.phase;
    }
    game.m_phase = dslib::BaseGame::PHASE_IDLE;
    the.m_pBaseGame = nullptr;
}

TEST_F(TouchSparklesTest, AFullSystemTakesOnlyWhatFits) {
    sparkles->enable();
    scope.frame(touchAt(30, 30));
    ASSERT_GE(alive(), 3u);
    // Pads the list with copies of the first sparkle up to 34, one below the capacity of 35.
    system().particles.resize(34, system().particles[0]);
    // The fifth of these frames is frame 6 of the touch, where the next burst falls. Its 3 or 4
    // sparkles have just one free place.
    for (int i = 0; i < 5; ++i) scope.frame(touchAt(30, 30));
    EXPECT_EQ(alive(), 35u) << "one more sparkle fitted";
    // A capacity of exactly 35 shows the list kept its reserved storage through both the resize
    // and the burst.
    EXPECT_EQ(system().particles.capacity(), 35u) << "never reallocated";
}

TEST_F(TouchSparklesTest, SparklesScatterFadeAndDieAfter59Updates) {
    sparkles->enable();
    std::srand(7);
    std::set<size_t> sizes;
    std::set<int> sprites;
    // Each round is one touched frame, a clear, then 4 idle frames: five input events. That puts
    // every touched frame on the count, so every round bursts.
    for (int burst = 0; burst < 120; ++burst) {
        const size_t before = alive();
        scope.frame(touchAt(128, 96));
        sizes.insert(alive() - before);
        for (size_t i = before; i < alive(); ++i) {
            const Particle& p = system().particles[i];
            sprites.insert(p.spriteIndex);
            EXPECT_EQ(p.velocity.z, 0);
            EXPECT_LE(vfx_test::length(p.velocity), 4 * 1229 + 4) << "a random velocity in the screen plane";
            EXPECT_EQ(p.alpha, kOne - 68) << "faded once on the update that made it";
            EXPECT_EQ(p.position, p.startPosition + p.velocity) << "moved once on that update";
        }
        // Clearing keeps earlier sparkles out of the next round's count and the 35 limit.
        system().particles.clear();
        for (int i = 0; i < 4; ++i) scope.frame();
    }
    EXPECT_EQ(sizes, (std::set<size_t>{3, 4}));
    EXPECT_EQ(sprites, (std::set<int>{0, 1})) << "either sparkle sprite";

    // One burst left alone: its sparkles go on update 59, when their opacity falls below 128.
    scope.frame(touchAt(10, 10));
    // Alpha after n updates, counting the birth frame, is 4096 − 68n: 152 at n = 58 and 84 at n =
    // 59. lastUpdate counts the birth frame as 1, so the loop ends at 59.
    const size_t made = alive();
    int lastUpdate = 1;
    while (alive() == made && lastUpdate < 100) {
        scope.frame();
        ++lastUpdate;
    }
    EXPECT_EQ(lastUpdate, 59);
    EXPECT_EQ(alive(), 0u);
}

TEST_F(TouchSparklesTest, DeletingLeavesTheSceneAndTheInput) {
    sparkles->enable();
    scope.frame(touchAt(10, 10));
    // Deleting the sparkles must take them out of the root and the input, so the frame after must
    // run without reaching them.
    delete sparkles;
    sparkles = nullptr;
    EXPECT_TRUE(scope.root().getChildren().empty());
    scope.frame(touchAt(10, 10));  // nobody left to hear it
}

}  // namespace
