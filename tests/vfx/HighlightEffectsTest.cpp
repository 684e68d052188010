// The highlight effects on one object: a step up in the drawing order, a swell and shrink, a burst of
// confetti sparkles and a trickle of tap sparkles, each as a cutscene callback would call it.
#include "VfxTestSupport.h"
#include "effects/ObjectEffectTestSupport.h"

#include "dslib/effects/FadeScaleEffects.h"
#include "dslib/particle/ParticleObject.h"
#include "game/vfx/HighlightEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace dslib::particle;
using effects_test::SVec;
using effects_test::TrackedObject;
using vfx_test::kOne;
using vfx_test::px;

// Returns the object's single child as a ParticleObject. It returns null when the object has no
// child, has more than one child, or has a child of another class, so each caller can fail on
// ASSERT_NE instead of dereferencing a wrong child.
ParticleObject* onlySparkles(const dslib::Object& object) {
    if (object.getChildren().size() != 1) return nullptr;
    dslib::Object* child = object.getChildren().front();
    return child->instanceOf(ParticleObject::CLASS_ID) ? static_cast<ParticleObject*>(child) : nullptr;
}

// The parent keeps its highest priority in front: second, at 1, leads first, at 0, until two
// increments lift first to 2 and past it.
TEST(HighlightEffects, IncrementPriorityRaisesOneStepAndReorders) {
    dslib::Object parent;
    auto* first = new dslib::Object();
    auto* second = new dslib::Object();
    first->raiseFlags(dslib::Object::FLAG_OWNED);
    second->raiseFlags(dslib::Object::FLAG_OWNED);
    second->setPriority(1);
    parent.add(first);
    parent.add(second);
    // Checking the starting order first shows that the later front check comes from a reorder, not
    // from an order that already held.
    ASSERT_EQ(parent.getChildren().front(), second);

    game::incrementPriority(first);
    game::incrementPriority(first);
    EXPECT_EQ(first->getPriority(), 2);
    EXPECT_EQ(parent.getChildren().front(), first) << "the parent's order follows the new priority";

    // Going from -1 to 0 shows the step is taken on the signed priority; a wrapped unsigned
    // reading could not land on 0.
    dslib::Object behind;
    behind.setPriority(-1);
    game::incrementPriority(&behind);
    EXPECT_EQ(behind.getPriority(), 0) << "read as a signed value";

    // Callbacks ignore a null object.
    game::incrementPriority(nullptr);
    // All three effects get null as well; the test passes on these lines only by returning without
    // a crash.
    game::tutorialHighlightEffect(nullptr);
    game::confettiBurstEffect(nullptr);
    game::tutorialTapEffect(nullptr);
}

// Runs the effect queue of one tracked object by hand, with a FrameTimeScope of 1 held for the
// whole test.
class HighlightPulse : public ::testing::Test {
protected:
    // Entry i is the scale read after i + 1 calls to runEffects, so index 16 is the scale after 17
    // runs.
    std::vector<SVec> walk(int times) {
        std::vector<SVec> scales;
        for (int i = 0; i < times; ++i) {
            object.runEffects();
            scales.push_back(object.scale);
        }
        return scales;
    }

    sprite_test::FrameTimeScope ticks{1};
    TrackedObject object;
};

TEST_F(HighlightPulse, SwellsToOnePointFourAndComesBack) {
    // With 8192 as 2.0, one is 4096 and 1.4 comes to 5734; z starts at kOne.
    object.scale = SVec(8192, 8192, kOne);
    game::tutorialHighlightEffect(&object);
    const std::vector<SVec> scales = walk(40);
    std::vector<int> xs;
    for (const SVec& s : scales) xs.push_back(s.x);
    // lowest points at the first minimum, and both is_sorted ranges include it. So x must fall
    // steadily to 1.4 and then rise steadily back.
    const auto lowest = std::min_element(xs.begin(), xs.end());
    EXPECT_EQ(*lowest, 5734) << "an object at 2.0 first shrinks to 1.4";
    EXPECT_TRUE(std::is_sorted(xs.begin(), lowest + 1, std::greater<int>()));
    EXPECT_TRUE(std::is_sorted(lowest, xs.end()));
    EXPECT_EQ(lowest - xs.begin(), 16) << "reached on frame 15, after the walk that starts the effects";
    EXPECT_EQ(scales.back(), SVec(8192, 8192, kOne)) << "and comes back to its own scale";
    EXPECT_EQ(scales[16].y, 5734);
    // z reaches 0 at the turning point, yet the final check finds it back at kOne, so the return
    // trip restores all three axes.
    EXPECT_EQ(scales[16].z, 0) << "z goes to 0 with the swell";
    EXPECT_FALSE(object.hasEffects());
}

TEST_F(HighlightPulse, CallingAgainRestartsFromTheScaleOfTheMoment) {
    // From the default scale the pulse grows. After 9 runs, x lies strictly between one and 1.4, a
    // scale the pulse never ends on.
    game::tutorialHighlightEffect(&object);
    walk(9);
    const SVec middle = object.scale;
    ASSERT_GT(middle.x, kOne);
    ASSERT_LT(middle.x, 5734);
    // A queued effect is dropped as well.
    object.pushEffect(new dslib::ScaleEffect(0, 100, SVec(kOne, kOne, kOne), SVec(3 * kOne, 3 * kOne, kOne)));
    game::tutorialHighlightEffect(&object);
    const std::vector<SVec> scales = walk(40);
    // The restarted pulse peaks at exactly 5734. A swell by a factor of the intermediate scale
    // would go above that, so the target is a fixed 1.4.
    int highest = 0;
    for (const SVec& s : scales) highest = std::max(highest, s.x);
    EXPECT_EQ(highest, 5734);
    EXPECT_EQ(object.scale, middle) << "back to the intermediate scale it started from";
    EXPECT_FALSE(object.hasEffects()) << "the first pulse ended with the new one";
}

// What both particle effects attach, and how long their sparkles live.
TEST(HighlightSparkles, WhatEachEffectAttaches) {
    vfx_test::GameScope scope;
    // One row per effect: capacity, the child's priority, the velocity range on the generation
    // scale, the alpha lost per update, and whether creation is a single burst or a timed trickle.
    const struct Case {
        const char* name;
        void (*effect)(void*);
        unsigned capacity;
        int priority;  // with the object at priority 0
        int fastest;   // the velocity disc on its generation scale
        int slowest;
        int fadeStep;
        bool burst;
    } cases[] = {
        {"confetti", game::confettiBurstEffect, 20, -1, 4 * 4096, 4 * 942, 205, true},
        {"tap", game::tutorialTapEffect, 5, 9, 4 * 20480, 0, 68, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dslib::Object object;
        // Worked centre: position (100, 50) plus a box 40 wide and 21 high gives an absolute box
        // from 100 to 140 and from 50 to 71. The centre is x 120 and y the shifted sum of 50 and
        // 71, all in px units.
        object.setPosition(vfx_test::at(100, 50));
        object.setBoundingBox(dslib::basic_sBox<int>(0, 0, 0, px(40), px(21), 0));
        c.effect(&object);
        ParticleObject* sparkles = onlySparkles(object);
        ASSERT_NE(sparkles, nullptr);
        EXPECT_EQ(sparkles->getPriority(), c.priority);
        EXPECT_EQ(dslib::basic_uVector<int>(sparkles->getPosition()),
                  dslib::basic_uVector<int>(px(120), (px(50) + px(71)) >> 1, 0))
            << "the centre of the object's absolute box";
        EXPECT_EQ(sparkles->particleFlags, PARTICLE_OBJECT_REMOVE_WHEN_EMPTY | 0x10);
        EXPECT_TRUE(sparkles->hasFlags(dslib::Object::FLAG_ACTIVE | dslib::Object::FLAG_VISIBLE |
                                       dslib::Object::FLAG_OWNED));
        EXPECT_EQ(sparkles->getFirstCameraIndex(), 0);
        EXPECT_EQ(sparkles->getSwappedCameraIndex(), 0);
        ParticleSystem& system = sparkles->system;
        EXPECT_EQ(system.maxParticles, c.capacity);
        EXPECT_EQ(system.startDelay, 0u);
        auto* renderer = dynamic_cast<AnimSpriteRenderer*>(system.renderer.get());
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->flags.value(), 0x80);
        EXPECT_EQ(renderer->getNumResources(), 2u);
        // The actions come in a fixed order, with the creator at index 0 and then fade, alpha
        // destroy and move. The casts below depend on that order.
        ASSERT_EQ(system.actions.size(), 4u);
        if (c.burst) {
            auto* burst = dynamic_cast<BurstCreate*>(system.actions[0].get());
            ASSERT_NE(burst, nullptr);
            EXPECT_EQ(burst->number, 20u);
            EXPECT_FALSE(burst->fired);
        } else {
            auto* trickle = dynamic_cast<CreateForDuration*>(system.actions[0].get());
            ASSERT_NE(trickle, nullptr);
            EXPECT_EQ(trickle->interval, 5u);
            EXPECT_EQ(trickle->number, 1u);
            EXPECT_EQ(trickle->duration, 60u);
        }
        auto* fade = dynamic_cast<StepAlpha*>(system.actions[1].get());
        auto* destroy = dynamic_cast<DestroyAlpha*>(system.actions[2].get());
        ASSERT_TRUE(fade && destroy && dynamic_cast<Move*>(system.actions[3].get()));
        // The fade starts at one (4096) and the sparkle is destroyed below 128. Confetti at 205
        // per update keeps 201 after 19 updates and drops under 128 on the 20th. Tap at 68 keeps
        // 152 after 58 updates and has 84 after 59.
        EXPECT_EQ(fade->step, c.fadeStep);
        EXPECT_EQ(fade->target, 0);
        EXPECT_EQ(destroy->threshold, 128);
        EXPECT_FALSE(destroy->above);

        // The sparkles leave the object's own position in every direction of the screen plane,
        // with either sprite.
        const Source& source = c.burst ? static_cast<BurstCreate*>(system.actions[0].get())->source
                                       : static_cast<CreateForDuration*>(system.actions[0].get())->source;
        // The static_casts above use the same index whose dynamic_cast already passed. The seed is
        // fixed before 200 draws, enough for both sprite indices to appear, as the set check at
        // the end needs.
        std::srand(3);
        std::set<int> sprites;
        for (int i = 0; i < 200; ++i) {
            Particle p;
            source.generate(p);
            sprites.insert(p.spriteIndex);
            EXPECT_EQ(p.startPosition, dslib::basic_uVector<int>(0, 0, 0));
            EXPECT_EQ(p.velocity.z, 0);
            // The ±4 slack covers rounding in vfx_test::length. For tap, slowest is 0, so the
            // lower bound is negative and only the upper bound binds.
            EXPECT_LE(vfx_test::length(p.velocity), c.fastest + 4);
            EXPECT_GE(vfx_test::length(p.velocity), c.slowest - 4);
            EXPECT_EQ(p.alpha, kOne);
        }
        EXPECT_EQ(sprites, (std::set<int>{0, 1}));
    }
}

// The object is owned and under the scope's root, so scope frames update its sparkles and the root
// takes them away when they are empty.
TEST(HighlightSparkles, ConfettiBurstsOnceAndGoesAfter20Updates) {
    vfx_test::GameScope scope;
    auto* object = new dslib::Object();
    object->raiseFlags(dslib::Object::FLAG_OWNED);
    object->setBoundingBox(dslib::basic_sBox<int>(0, 0, 0, px(16), px(16), 0));
    scope.root().add(object);
    game::confettiBurstEffect(object);
    ParticleObject* sparkles = onlySparkles(*object);
    ASSERT_NE(sparkles, nullptr);
    // After this first frame, update is set to 1 below and counts the frames run so far.
    scope.frame();
    EXPECT_EQ(sparkles->system.particles.size(), 20u) << "all twenty on the first update";
    int update = 1;
    // While the sparkles live, the count must stay at 20: none dies early and no second burst adds
    // any. The limit of 100 ends a run that never empties.
    while (!object->getChildren().empty() && update < 100) {
        EXPECT_EQ(sparkles->system.particles.size(), 20u) << "update " << update;
        scope.frame();
        ++update;
    }
    // The loop leaves with update equal to the frame that removed the child. Alpha 4096 − 19·205 =
    // 201 still holds after update 19, and 4096 − 20·205 is below 128 on update 20.
    EXPECT_EQ(update, 20) << "opacity falls below 128 on update 20, and the empty object goes with it";
}

TEST(HighlightSparkles, TapTrickleStaysUnderFiveAndStopsAfter60Updates) {
    vfx_test::GameScope scope;
    auto* object = new dslib::Object();
    object->raiseFlags(dslib::Object::FLAG_OWNED);
    scope.root().add(object);
    game::tutorialTapEffect(object);
    ParticleObject* sparkles = onlySparkles(*object);
    ASSERT_NE(sparkles, nullptr);
    std::vector<size_t> alive;
    // alive[i] is the count after update i + 1, or 0 once the child is gone. The 300 limit ends a
    // trickle that never removes itself.
    while (!object->getChildren().empty() && alive.size() < 300) {
        scope.frame();
        alive.push_back(object->getChildren().empty() ? 0 : sparkles->system.particles.size());
    }
    ASSERT_LT(alive.size(), 300u) << "the effect removes itself once its sparkles are gone";
    EXPECT_EQ(alive[0], 1u) << "one sparkle on the first update";
    // One sparkle every 5 updates, each living 59 updates, would put about twelve on screen at
    // once. The peak of 5 is the capacity holding the count down.
    EXPECT_EQ(*std::max_element(alive.begin(), alive.end()), 5u);
    // Index 60 is update 61, the first after the 60-update duration. From there the count may only
    // stay the same or fall.
    for (size_t u = 60; u < alive.size(); ++u) {
        EXPECT_LE(alive[u], alive[u - 1]) << "nothing new after update 60 (update " << u + 1 << ")";
    }
    // find returns the end of the first 60 entries only if none of updates 1 to 60 saw an empty
    // system.
    EXPECT_TRUE(std::find(alive.begin(), alive.begin() + 60, 0u) == alive.begin() + 60)
        << "never empty while it is still making sparkles";
}

}  // namespace
