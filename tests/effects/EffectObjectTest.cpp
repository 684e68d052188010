#include <gtest/gtest.h>

#include "dslib/effects/EffectObject.h"
#include "dslib/scene/RootObject.h"

namespace {

struct StopSender : dslib::Sender<dslib::TemplateEffectStopEvent<dslib::Object> > {};

struct CountingEffect : dslib::EffectObject {
    CountingEffect() : EffectObject(0, 10) {}
    void doStop() override { ++stops; }
    int stops = 0;
};

struct Finishes : dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> > {
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const&) override { ++count; }
    int count = 0;
};

} // namespace

TEST(EffectObject, StopEventFinishesOnceOrEndsSilently) {
    StopSender stopper;
    Finishes finishes;
    CountingEffect effect;
    effect.subscribeOnce(&finishes);
    stopper.subscribeOnce(&effect);
    stopper.subscribeOnce(&effect);

    stopper.send(dslib::TemplateEffectStopEvent<dslib::Object>{true});
    EXPECT_FALSE(effect.isAlive());
    EXPECT_EQ(effect.stops, 1);
    EXPECT_EQ(finishes.count, 1);
    stopper.send(dslib::TemplateEffectStopEvent<dslib::Object>{true}); // already ended
    EXPECT_EQ(effect.stops, 1);
    EXPECT_EQ(finishes.count, 1);

    CountingEffect silent;
    silent.subscribe(&finishes);
    stopper.subscribe(&silent);
    stopper.send(dslib::TemplateEffectStopEvent<dslib::Object>{false});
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
