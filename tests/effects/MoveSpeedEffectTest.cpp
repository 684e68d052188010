#include <gtest/gtest.h>

#include "ObjectEffectTestSupport.h"
#include "dslib/effects/MoveSpeedEffects.h"

using namespace effects_test;

namespace {

class SpeedMoves : public EffectStage {
protected:
    // The x step of every run until the finish (or the limit), and the walk that brought the finish.
    std::vector<int> stepsToFinish(int limit, int* finishWalk) {
        std::vector<int> steps;
        int x = position().x;
        *finishWalk = -1;
        for (int walk = 1; walk <= limit; ++walk) {
            frame();
            if (finishes.count != 0) {
                *finishWalk = walk;
                break;
            }
            steps.push_back(position().x - x);
            x = position().x;
        }
        return steps;
    }
};

constexpr unsigned ENDLESS = dslib::TemplateEffect<dslib::Object>::ENDLESS;

} // namespace

// 10.0 units along x from the origin. f = min(d, speed) / d is rounded down, so a 2.0 step is 8190
// raw units; within 40 raw units the next run finishes.
TEST_F(SpeedMoves, SpeedMoveStepsAndClamps) {
    struct Case {
        const char* name;
        int speed, acceleration, minSpeed, maxSpeed;
        std::vector<int> steps;
        int finishWalk;
    };
    std::vector<Case> const cases = {
        {"steady 2.0", 2 * ONE, ONE, 0, 8 * ONE, {8190, 8184, 8187, 8191, 8192}, 6},
        {"accelerating by 1.5", 2 * ONE, 6144, 0, 8 * ONE, {8190, 12281, 18428, 2061}, 5},
        {"slowed to the minimum 1.0", 2 * ONE, 2048, ONE, 8 * ONE,
         {8190, 4088, 4089, 4095, 4094, 4093, 4094, 4094, 4096}, 10},
        {"crossed bounds: the maximum 1.0 wins", 2 * ONE, ONE, 3 * ONE, ONE,
         {8190, 4088, 4089, 4095, 4094, 4093, 4094, 4094, 4096}, 10},
    };
    for (Case const& tc : cases) {
        SCOPED_TRACE(tc.name);
        object.clearEffects(nullptr);
        finishes.count = 0;
        place(vec(0, 0, 0));
        start(new dslib::MoveSpeedEffect(units(10, 0, 0), false, 0, ENDLESS, tc.speed, tc.acceleration, tc.minSpeed,
                                         tc.maxSpeed));
        int finishWalk = 0;
        EXPECT_EQ(stepsToFinish(20, &finishWalk), tc.steps);
        EXPECT_EQ(finishWalk, tc.finishWalk);
        EXPECT_EQ(position(), units(10, 0, 0));
    }
}

// With start from object the target is an offset: the move arrives at object + target, and the finish
// then puts the object on the target vector itself.
TEST_F(SpeedMoves, OffsetDestinationThenTheTargetVector) {
    place(units(100, 0, 0));
    start(new dslib::MoveSpeedEffect(units(10, 0, 0), true, 0, ENDLESS, 4 * ONE, ONE, 0, 8 * ONE));
    EXPECT_EQ(walkToFinish(10), 4); // 4.0, 4.0, the remaining 2.0, then the arrival
    ASSERT_GE(object.placed.size(), 2u);
    EXPECT_EQ(object.placed[object.placed.size() - 2], units(110, 0, 0));
    EXPECT_EQ(position(), units(10, 0, 0));
}

// A two-tick frame runs the move twice: arrived (and put on the target vector) in the first tick, it
// must not set out for the destination again in the second.
TEST_F(SpeedMoves, NoNewStartAfterArrivingInALateFrame) {
    using Make = dslib::MoveEffect* (*)();
    Make const makers[] = {
        [] { return static_cast<dslib::MoveEffect*>(new dslib::MoveSpeedEffect(units(10, 0, 0), true, 0, ENDLESS,
                                                                               50 * ONE, ONE, 0, 50 * ONE)); },
        [] { return static_cast<dslib::MoveEffect*>(new dslib::MoveEaseEffect(units(10, 0, 0), true, 0, ENDLESS,
                                                                              50 * ONE, 0, ONE, 0, ONE)); },
    };
    for (Make make : makers) {
        object.clearEffects(nullptr);
        finishes.count = 0;
        place(units(100, 0, 0));
        start(make());
        EXPECT_EQ(frame(), units(110, 0, 0));
        dslib::RootObject::ms_frameTime = 2;
        frame();
        dslib::RootObject::ms_frameTime = 1;
        EXPECT_EQ(finishes.count, 1);
        EXPECT_EQ(position(), units(10, 0, 0));
    }
}

// Speed 1.0 doubled at counters 0 .. 2 (the ease-in window includes both ends), unchanged at 3 and 4,
// halved from counter 5 on: it slows to a stop short of 40.0, and the end frame's finish puts the
// object on the target.
TEST_F(SpeedMoves, EaseMoveWindowsAndNoClamp) {
    start(new dslib::MoveEaseEffect(units(40, 0, 0), false, 0, 30, ONE, 2, 2 * ONE, 5, ONE / 2));
    std::vector<int> steps;
    int x = 0;
    for (int counter = 0; counter <= 30; ++counter) {
        frame();
        steps.push_back(position().x - x);
        x = position().x;
    }
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 10),
              (std::vector<int>{4080, 8191, 16356, 32747, 32746, 32766, 16384, 8191, 4095, 2047}));
    EXPECT_EQ(x, 159641);
    EXPECT_EQ(finishes.count, 0);
    frame();
    EXPECT_EQ(finishes.count, 1);
    EXPECT_EQ(position(), units(40, 0, 0));
}

TEST_F(SpeedMoves, RampMoveAcceleratesCruisesAndSlows) {
    // Minimum 1.0, maximum 4.0, ramp factor 0.5 over 20.0 units; start from object has no effect on
    // this move, so the destination is the target itself.
    place(units(0, 0, 0));
    start(new dslib::MoveLinearRampEffect(units(20, 0, 0), true, 0, ENDLESS, ONE, 4 * ONE, ONE / 2));
    int finishWalk = 0;
    std::vector<int> const steps = stepsToFinish(20, &finishWalk);
    // 1.0, then 1.0 + 0.5 x travelled, 4.0 at most, 1.0 + 0.5 x left at the end; the last step,
    // which would overshoot, is a jump onto the destination and the arrival finishes the next run.
    EXPECT_EQ(steps, (std::vector<int>{4080, 6119, 9193, 13785, 16375, 16382, 12087, 3899}));
    EXPECT_EQ(finishWalk, 9);
    EXPECT_EQ(position(), units(20, 0, 0));
}

TEST_F(SpeedMoves, RampMoveStepsTooShortToShowMoveByTheWholeSpeed) {
    // A speed of 1 raw unit along a long diagonal: x and y steps both round to 0 and become +-1; z
    // keeps its computed step.
    place(vec(0, 0, 0));
    start(new dslib::MoveLinearRampEffect(vec(50000, -50000, 3000), false, 0, ENDLESS, 1, 1, 0));
    EXPECT_EQ(frame(), vec(1, -1, 0));
    EXPECT_EQ(frame(), vec(2, -2, 0));
}

TEST_F(SpeedMoves, DifMoveHalvesUntilUnderItsThreshold) {
    // Step factor 0.5; thresholds 1.0 on x and z, negative on y (always the whole distance).
    place(vec(0, 0, 0));
    start(new dslib::MoveDifEffect(units(5, 3, 0.5), false, 0, ENDLESS, ONE / 2, units(1, 0, 1) - vec(0, 1, 0)));
    EXPECT_EQ(frame(), units(2.5, 3, 0.5)); // z is under its threshold: whole at once
    EXPECT_EQ(frame(), units(3.75, 3, 0.5));
    EXPECT_EQ(frame(), units(4.375, 3, 0.5));
    EXPECT_EQ(frame(), units(5, 3, 0.5)); // 0.625 left on x: under 1.0, lands
    EXPECT_EQ(finishes.count, 0);
    object.placed.clear();
    frame();
    EXPECT_EQ(finishes.count, 1);
    EXPECT_EQ(object.placed, (std::vector<Vec>{units(5, 3, 0.5)})); // only the finish's doStop
}
