/*
 * Tests the three rotate effects through the EffectStage fixture. RotateEffect moves one axis to
 * an angle in whole units between a start and an end counter. RotateForeverEffect adds its speed
 * on every counter step. RotateSineEffect swings each axis around a centre. A final test checks
 * that rotation sticks on a sprite but not on a plain object. Each case resets the fixture's walks
 * and finishes.count, starts the effect, and samples rotation once per counter with perCounter;
 * further walks then show the finish and the removal.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ObjectEffectTestSupport.h"
#include "dslib/effects/RotateEffects.h"
#include "dslib/scene/NewSpriteObject.h"
#include "spriteobject/SpriteObjectTestSupport.h"

using namespace effects_test;
using dslib::RotateEffect;
using dslib::RotateForeverEffect;

namespace {

class Rotate : public EffectStage {
protected:
    // The getter captures this, so perCounter reads the fixture object's rotation fresh after
    // every run rather than a copy.
    std::function<SVec()> rotation() {
        return [this] { return object.rotation; };
    }
};

}  // namespace

TEST_F(Rotate, ToAnAngleInWholeUnits) {
    struct Case {
        std::string name;
        SVec before;
        int angle;
        RotateEffect::Axis axis;
        unsigned start, end;
        bool relative;
        std::vector<std::pair<unsigned, SVec>> at;  // counter, rotation after its run
    };
    // Worked case two: the absolute run goes from 5 (the 100 raw fraction of the start is dropped)
    // to 45 over counters 0..10, so counter 5 gives 5 + 40 x 5 / 10 = 25. With start equal to end
    // the whole angle lands at that counter. Axis value 3 leaves every axis untouched.
    Case const cases[] = {
        {"relative on z", SVec(7, 3 * ONE, 10 * ONE), 90, RotateEffect::AXIS_Z, 0, 30, true,
         {{0, SVec(7, 3 * ONE, 10 * ONE)},
          {1, SVec(7, 3 * ONE, 12 * ONE)},  // 12.98 rounded down
          {15, SVec(7, 3 * ONE, 55 * ONE)},
          {29, SVec(7, 3 * ONE, 96 * ONE)},  // 96.99
          {30, SVec(7, 3 * ONE, 100 * ONE)}}},
        {"absolute on x, fraction dropped", SVec(5 * ONE + 100, 0, 0), 45, RotateEffect::AXIS_X, 0, 10, false,
         {{0, SVec(5 * ONE, 0, 0)}, {5, SVec(25 * ONE, 0, 0)}, {10, SVec(45 * ONE, 0, 0)}}},
        {"negative on y", SVec(0, 0, 0), -20, RotateEffect::AXIS_Y, 0, 4, false,
         {{1, SVec(0, -5 * ONE, 0)}, {3, SVec(0, -15 * ONE, 0)}, {4, SVec(0, -20 * ONE, 0)}}},
        {"start equals end", SVec(0, 0, 0), 30, RotateEffect::AXIS_Z, 2, 2, true,
         {{1, SVec(0, 0, 0)}, {2, SVec(0, 0, 30 * ONE)}}},
        {"no such axis", SVec(ONE, 2 * ONE, 3 * ONE), 90, static_cast<RotateEffect::Axis>(3), 0, 2, false,
         {{0, SVec(ONE, 2 * ONE, 3 * ONE)}, {2, SVec(ONE, 2 * ONE, 3 * ONE)}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the fixture object, so its rotation and both counters are reset before
        // the effect is started.
        object.rotation = c.before;
        walks = 0;
        finishes.count = 0;
        start(object, new RotateEffect(c.angle, c.axis, c.start, c.end, c.relative));
        auto const values = perCounter<SVec>(object, c.end, rotation());
        for (auto const& [counter, expected] : c.at) {
            EXPECT_EQ(values[counter], expected) << "counter " << counter;
        }
        // The walk after the end counter finishes the effect without moving it further; the next
        // walk removes it.
        walk(object);
        EXPECT_EQ(finishes.count, 1);
        EXPECT_EQ(object.rotation, values.back());
        walk(object);
        EXPECT_FALSE(object.hasEffects());
    }
}

TEST_F(Rotate, ForeverKeepsOnlyWholeUnitsOfItsSpeed) {
    struct Case {
        int speed;
        RotateForeverEffect::Axis axis;
        SVec perFrame;
    };
    // Only whole units of the speed are kept: 8192 is 2.0 and gives 2 x ONE per counter, 6144 is
    // 1.5 and gives ONE, and 2048 is 0.5 and gives nothing.
    Case const cases[] = {
        {8192, RotateForeverEffect::AXIS_X, SVec(2 * ONE, 0, 0)},
        {2048, RotateForeverEffect::AXIS_X, SVec(0, 0, 0)},  // below one unit: never moves
        {6144, RotateForeverEffect::AXIS_Z, SVec(0, 0, ONE)},
        {-3 * ONE, RotateForeverEffect::AXIS_Y, SVec(0, -3 * ONE, 0)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.speed);
        TrackedObject target;
        walks = 0;
        start(target, new RotateForeverEffect(c.speed, c.axis));
        auto const values = perCounter<SVec>(target, 10, [&target] { return target.rotation; });
        EXPECT_EQ(values[0], SVec(0, 0, 0));  // the first run adds nothing
        for (unsigned i = 1; i <= 10; ++i) {
            EXPECT_EQ(values[i], values[i - 1] + c.perFrame) << "counter " << i;
        }
    }

    // A late frame adds the speed for every counter step.
    TrackedObject late;
    walks = 0;
    start(late, new RotateForeverEffect(ONE, RotateForeverEffect::AXIS_X));
    walk(late);
    // With a frame time of 3, one walk adds three steps of the 1.0 speed, so x goes from 0 to 3 x
    // ONE.
    dslib::RootObject::ms_frameTime = 3;
    walk(late);
    EXPECT_EQ(late.rotation.x, 3 * ONE);
}

TEST_F(Rotate, SineOnAllAxesAroundACentre) {
    object.rotation = SVec(ONE, 2 * ONE, 3 * ONE);
    // A phase step of 16384 is a quarter turn per run, so counters 0..4 give centre, centre plus
    // amplitude, centre, centre minus amplitude, centre.
    start(object, new dslib::RotateSineEffect(Vec(8 * ONE, 4 * ONE, ONE / 2), true, 0, 8, 16384, 0));
    auto const values = perCounter<SVec>(object, 8, rotation());
    SVec const centre(ONE, 2 * ONE, 3 * ONE);
    EXPECT_EQ(values[0], centre);  // phase 0, advanced after use
    EXPECT_EQ(values[1], SVec(9 * ONE, 6 * ONE, 3 * ONE + ONE / 2));
    EXPECT_EQ(values[2], centre);
    EXPECT_EQ(values[3], SVec(-7 * ONE, -2 * ONE, 3 * ONE - ONE / 2));
    EXPECT_EQ(values[4], centre);
    walk(object);
    EXPECT_EQ(finishes.count, 1);
    EXPECT_EQ(object.rotation, values[8]);  // no doStop: the last angle stays

    // Without start from object the centre is zero; fractions are kept.
    TrackedObject other;
    other.rotation = SVec(5 * ONE, 5 * ONE, 5 * ONE);
    walks = 0;
    // The phase starts at 8192 and steps by 8192: counter 0 is an eighth of a turn, about 0.707 x
    // 4096 = 2896 raw, and counter 1 is a quarter turn, the full ONE.
    start(other, new dslib::RotateSineEffect(Vec(ONE, 0, 0), false, 0, 2, 8192, 8192));
    auto const fromZero = perCounter<SVec>(other, 1, [&other] { return other.rotation; });
    EXPECT_EQ(fromZero[0], SVec(2896, 0, 0));  // sine of an eighth of a turn
    EXPECT_EQ(fromZero[1], SVec(ONE, 0, 0));
}

// On a sprite the rotation is kept by its billboard; a plain object keeps none and reports zero.
TEST_F(Rotate, ActsOnSpritesNotOnPlainObjects) {
    sprite_test::ResourceScope resources;
    dslib::NewSpriteObject sprite(sprite_test::makeSprite(sprite_test::frames(2, 1)),
                                  dslib::NewSpriteObject::TYPE_BILLBOARD, false);
    // A relative 90 on z over counters 0..2; three walks run it to its end counter.
    start(sprite, new RotateEffect(90, RotateEffect::AXIS_Z, 0, 2, true));
    walk(sprite, 3);
    EXPECT_EQ(sprite.getRotation(), SVec(0, 0, 90 * ONE));

    // A plain Object is given a forever rotation but getRotation still returns zero after three
    // walks.
    dslib::Object plain;
    walks = 0;
    start(plain, new RotateForeverEffect(ONE, RotateForeverEffect::AXIS_X));
    walk(plain, 3);
    EXPECT_EQ(plain.getRotation(), SVec(0, 0, 0));
}
