#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "LookEffectTestSupport.h"
#include "dslib/effects/RotateEffects.h"
#include "dslib/scene/NewSpriteObject.h"
#include "spriteobject/SpriteObjectTestSupport.h"

using namespace look_test;
using dslib::RotateEffect;
using dslib::RotateForeverEffect;

namespace {

class Rotate : public Stage {
protected:
    std::function<Vec()> rotation() {
        return [this] { return object.rotation; };
    }

    ShapeObject object;
};

}  // namespace

TEST_F(Rotate, ToAnAngleInWholeUnits) {
    struct Case {
        std::string name;
        Vec before;
        int angle;
        RotateEffect::Axis axis;
        unsigned start, end;
        bool relative;
        std::vector<std::pair<unsigned, Vec>> at;  // counter, rotation after its run
    };
    Case const cases[] = {
        {"relative on z", Vec(7, 3 * ONE, 10 * ONE), 90, RotateEffect::AXIS_Z, 0, 30, true,
         {{0, Vec(7, 3 * ONE, 10 * ONE)},
          {1, Vec(7, 3 * ONE, 12 * ONE)},  // 12.98 rounded down
          {15, Vec(7, 3 * ONE, 55 * ONE)},
          {29, Vec(7, 3 * ONE, 96 * ONE)},  // 96.99
          {30, Vec(7, 3 * ONE, 100 * ONE)}}},
        {"absolute on x, fraction dropped", Vec(5 * ONE + 100, 0, 0), 45, RotateEffect::AXIS_X, 0, 10, false,
         {{0, Vec(5 * ONE, 0, 0)}, {5, Vec(25 * ONE, 0, 0)}, {10, Vec(45 * ONE, 0, 0)}}},
        {"negative on y", Vec(0, 0, 0), -20, RotateEffect::AXIS_Y, 0, 4, false,
         {{1, Vec(0, -5 * ONE, 0)}, {3, Vec(0, -15 * ONE, 0)}, {4, Vec(0, -20 * ONE, 0)}}},
        {"start equals end", Vec(0, 0, 0), 30, RotateEffect::AXIS_Z, 2, 2, true,
         {{1, Vec(0, 0, 0)}, {2, Vec(0, 0, 30 * ONE)}}},
        {"no such axis", Vec(ONE, 2 * ONE, 3 * ONE), 90, static_cast<RotateEffect::Axis>(3), 0, 2, false,
         {{0, Vec(ONE, 2 * ONE, 3 * ONE)}, {2, Vec(ONE, 2 * ONE, 3 * ONE)}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        object.rotation = c.before;
        walks = 0;
        finishes.count = 0;
        start(object, new RotateEffect(c.angle, c.axis, c.start, c.end, c.relative));
        auto const values = perCounter<Vec>(object, c.end, rotation());
        for (auto const& [counter, expected] : c.at) {
            EXPECT_EQ(values[counter], expected) << "counter " << counter;
        }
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
        Vec perFrame;
    };
    Case const cases[] = {
        {8192, RotateForeverEffect::AXIS_X, Vec(2 * ONE, 0, 0)},
        {2048, RotateForeverEffect::AXIS_X, Vec(0, 0, 0)},  // below one unit: never moves
        {6144, RotateForeverEffect::AXIS_Z, Vec(0, 0, ONE)},
        {-3 * ONE, RotateForeverEffect::AXIS_Y, Vec(0, -3 * ONE, 0)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.speed);
        ShapeObject target;
        walks = 0;
        start(target, new RotateForeverEffect(c.speed, c.axis));
        auto const values = perCounter<Vec>(target, 10, [&target] { return target.rotation; });
        EXPECT_EQ(values[0], Vec(0, 0, 0));  // the first run adds nothing
        for (unsigned i = 1; i <= 10; ++i) {
            EXPECT_EQ(values[i], values[i - 1] + c.perFrame) << "counter " << i;
        }
    }

    // A late frame adds the speed for every counter step.
    ShapeObject late;
    walks = 0;
    start(late, new RotateForeverEffect(ONE, RotateForeverEffect::AXIS_X));
    walk(late);
    dslib::RootObject::ms_frameTime = 3;
    walk(late);
    EXPECT_EQ(late.rotation.x, 3 * ONE);
}

TEST_F(Rotate, SineOnAllAxesAroundACentre) {
    object.rotation = Vec(ONE, 2 * ONE, 3 * ONE);
    start(object, new dslib::RotateSineEffect(UVec(8 * ONE, 4 * ONE, ONE / 2), true, 0, 8, 16384, 0));
    auto const values = perCounter<Vec>(object, 8, rotation());
    Vec const centre(ONE, 2 * ONE, 3 * ONE);
    EXPECT_EQ(values[0], centre);  // phase 0, advanced after use
    EXPECT_EQ(values[1], Vec(9 * ONE, 6 * ONE, 3 * ONE + ONE / 2));
    EXPECT_EQ(values[2], centre);
    EXPECT_EQ(values[3], Vec(-7 * ONE, -2 * ONE, 3 * ONE - ONE / 2));
    EXPECT_EQ(values[4], centre);
    walk(object);
    EXPECT_EQ(finishes.count, 1);
    EXPECT_EQ(object.rotation, values[8]);  // no doStop: the last angle stays

    // Without start from object the centre is zero; fractions are kept.
    ShapeObject other;
    other.rotation = Vec(5 * ONE, 5 * ONE, 5 * ONE);
    walks = 0;
    start(other, new dslib::RotateSineEffect(UVec(ONE, 0, 0), false, 0, 2, 8192, 8192));
    auto const fromZero = perCounter<Vec>(other, 1, [&other] { return other.rotation; });
    EXPECT_EQ(fromZero[0], Vec(2896, 0, 0));  // sine of an eighth of a turn
    EXPECT_EQ(fromZero[1], Vec(ONE, 0, 0));
}

// On a sprite the rotation is kept by its billboard; a plain object keeps none and reports zero.
TEST_F(Rotate, ActsOnSpritesNotOnPlainObjects) {
    sprite_test::ResourceScope resources;
    dslib::NewSpriteObject sprite(sprite_test::makeSprite(sprite_test::frames(2, 1)),
                                  dslib::NewSpriteObject::TYPE_BILLBOARD, false);
    start(sprite, new RotateEffect(90, RotateEffect::AXIS_Z, 0, 2, true));
    walk(sprite, 3);
    EXPECT_EQ(sprite.getRotation(), Vec(0, 0, 90 * ONE));

    dslib::Object plain;
    walks = 0;
    start(plain, new RotateForeverEffect(ONE, RotateForeverEffect::AXIS_X));
    walk(plain, 3);
    EXPECT_EQ(plain.getRotation(), Vec(0, 0, 0));
}
