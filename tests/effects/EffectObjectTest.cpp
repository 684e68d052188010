/*
 * Checks how an EffectObject subclass reacts to stop events from a StopSender. stop(true) ends the
 * effect, runs doStop and sends one finish event, even with duplicate subscriptions or a repeated
 * stop. stop(false) ends it with neither. A second test checks the starting counter, frames,
 * target and flags.
 */
#include <gtest/gtest.h>

#include "ObjectEffectTestSupport.h"
#include "dslib/effects/EffectObject.h"

using namespace effects_test;

namespace {

struct CountingEffect : dslib::EffectObject {
    CountingEffect() : EffectObject(0, 10) {}
    void doStop() override { ++stops; }
    int stops = 0;
};

} // namespace

TEST(EffectObject, StopEventFinishesOnceOrEndsSilently) {
    StopSender stopper;
    FinishCounter finishes;
    CountingEffect effect;
    effect.subscribeOnce(&finishes);
    stopper.subscribeOnce(&effect);
    // A duplicate subscribeOnce; the checks below still expect one doStop and one finish.
    stopper.subscribeOnce(&effect);

    stopper.stop(true);
    EXPECT_FALSE(effect.isAlive());
    EXPECT_EQ(effect.stops, 1);
    EXPECT_EQ(finishes.count, 1);
    stopper.stop(true); // already ended
    EXPECT_EQ(effect.stops, 1);
    EXPECT_EQ(finishes.count, 1);

    CountingEffect silent;
    silent.subscribe(&finishes);
    stopper.subscribe(&silent);
    stopper.stop(false);
    EXPECT_FALSE(silent.isAlive());
    EXPECT_EQ(silent.stops, 0);
    EXPECT_EQ(finishes.count, 1);
}

TEST(EffectObject, StartsWithItsFramesAndNoTarget) {
    CountingEffect effect;
    EXPECT_EQ(effect.getCounter(), 0u);
    EXPECT_EQ(effect.getStartFrame(), 0u);
    EXPECT_EQ(effect.getEndFrame(), 10u);
    EXPECT_EQ(effect.getTarget(), nullptr);
    EXPECT_TRUE(effect.isAlive());
    EXPECT_FALSE(effect.isBlocking());
}
