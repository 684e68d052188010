#include <gtest/gtest.h>

#include "ObjectEffectTestSupport.h"
#include "dslib/core/math/AngleTables.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/effects/MoveSineEffect.h"

using namespace effects_test;

namespace {

class MoveEffects : public EffectStage {};

} // namespace

// Positions after the run at a counter (walk counter + 1 after the start), the walk that brings the
// finish event, and the object left on the target.
TEST_F(MoveEffects, LinearMovePerFrame) {
    struct Check {
        unsigned counter;
        Vec position;
    };
    struct Case {
        const char* name;
        bool startFromObject;
        unsigned start, end;
        std::vector<Check> checks;
    };
    Vec const from = vec(20480, -12288, 0);
    Vec const target = vec(102403, 28675, -3);
    // P + (T - P) x progress, progress = floor(4096 c / 20) (1433 at 7), halves rounded up (z: -1.5 to -1).
    std::vector<Case> const cases = {
        {"from the object", true, 0, 20,
         {{0, from}, {7, vec(49141, 2043, -1)}, {10, vec(61442, 8194, -1)}, {20, target}}},
        {"from the origin", false, 0, 20, {{0, vec(0, 0, 0)}, {10, vec(51202, 14338, -1)}, {20, target}}},
        {"zero length jumps", true, 5, 5, {{5, target}}},
    };
    for (Case const& tc : cases) {
        SCOPED_TRACE(tc.name);
        finishes.count = 0;
        auto* effect = new dslib::MoveLinearEffect(target, tc.startFromObject, tc.start, tc.end);
        object.clearEffects(nullptr);
        place(from);
        start(effect);
        size_t next = 0;
        for (unsigned counter = 0; counter <= tc.end; ++counter) {
            frame();
            if (counter < tc.start) {
                EXPECT_TRUE(object.placed.empty()) << "moved before its start frame, counter " << counter;
            }
            if (next < tc.checks.size() && tc.checks[next].counter == counter) {
                EXPECT_EQ(position(), tc.checks[next].position) << "counter " << counter;
                ++next;
            }
        }
        EXPECT_EQ(next, tc.checks.size());
        EXPECT_EQ(finishes.count, 0);
        frame();
        EXPECT_EQ(finishes.count, 1);
        EXPECT_EQ(position(), target);
        frame(); // removed
        EXPECT_FALSE(object.hasEffects());
    }
}

TEST_F(MoveEffects, StopEventFinishesOnTheTargetOrLeavesTheObject) {
    Vec const target = units(20, 10, 0);
    for (bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finish" : "silent");
        object.clearEffects(nullptr);
        finishes.count = 0;
        place(vec(0, 0, 0));
        StopSender stopper;
        auto* effect = start(new dslib::MoveLinearEffect(target, true, 0, 20));
        for (int i = 0; i < 4; ++i) {
            frame(); // runs at counters 0 .. 3
        }
        Vec const atThree = mulRound(target, 4096 * 3 / 20);
        EXPECT_EQ(position(), atThree);
        stopper.stop(effect, finish);
        EXPECT_EQ(position(), finish ? target : atThree);
        EXPECT_EQ(finishes.count, finish ? 1 : 0);
        frame();
        frame();
        EXPECT_EQ(position(), finish ? target : atThree);
        EXPECT_FALSE(object.hasEffects());
    }
}

TEST_F(MoveEffects, TargetPointerBendsThePathAndSetsTheEnd) {
    Vec moving = units(10, 0, 0);
    auto* effect = start(new dslib::MoveLinearEffect(units(99, 99, 99), false, 0, 10));
    effect->setTargetPos(&moving);
    for (int i = 0; i < 6; ++i) {
        frame();
    }
    EXPECT_EQ(position(), units(5, 0, 0)); // counter 5: half of 10.0
    moving = units(20, 0, 0);
    frame();
    EXPECT_EQ(position(), mulRound(moving, 4096 * 6 / 10)); // counter 6 reads the new vector
    moving = units(-4, 2, 0);
    EXPECT_EQ(walkToFinish(10), 5);
    EXPECT_EQ(position(), moving);
}

TEST_F(MoveEffects, EndlessLinearMoveKeepsGoingPastTheTarget) {
    Vec const from = units(1, 2, 0);
    place(from);
    start(new dslib::MoveLinearEffect(units(3, 1, 0), true, 0, dslib::TemplateEffect<dslib::Object>::ENDLESS));
    // Whole frames elapsed as the fraction: (T - S) more every frame.
    Vec const stepVector = units(2, -1, 0);
    for (int counter = 0; counter < 50; ++counter) {
        frame();
        ASSERT_EQ(position(), from + mulRound(stepVector, counter * 4096)) << "counter " << counter;
    }
    EXPECT_EQ(finishes.count, 0);
}

TEST_F(MoveEffects, SineMovesSwingOnTheirAxes) {
    int const sineAt64 = SinCosTable16[64][0]; // phase 1024
    struct Case {
        const char* name;
        dslib::MoveSineEffect* effect;
        Vec firstRun; // object at (1.0, 2.0, 3.0), amplitude (8.0, -4.0, 2.0), speed 1024, phase 0
    };
    Vec const centre = units(1, 2, 3);
    Vec const amplitude = units(8, -4, 2);
    Vec const swing = centre + mulRound(amplitude, sineAt64);
    std::vector<Case> const cases = {
        {"all axes", new dslib::MoveSineEffect(amplitude, true, 0, 200, 1024, 0), swing},
        {"x only", new dslib::MoveSineXEffect(amplitude, true, 0, 200, 1024, 0), vec(swing.x, centre.y, centre.z)},
        {"y only", new dslib::MoveSineYEffect(amplitude, true, 0, 200, 1024, 0), vec(centre.x, swing.y, centre.z)},
    };
    for (Case const& tc : cases) {
        SCOPED_TRACE(tc.name);
        object.clearEffects(nullptr);
        finishes.count = 0;
        place(centre);
        start(tc.effect);
        std::vector<Vec> positions;
        for (int i = 0; i < 130; ++i) {
            positions.push_back(frame());
        }
        EXPECT_EQ(positions[0], tc.firstRun); // the phase advances before it is used
        EXPECT_EQ(positions[31], centre);     // phase 32768, half a turn: sine 0
        for (int i = 0; i + 64 < 130; ++i) {
            ASSERT_EQ(positions[i + 64], positions[i]) << "run " << i;
        }
        EXPECT_EQ(walkToFinish(100), 72);
        EXPECT_EQ(position(), amplitude); // the end puts the object on the target vector, the amplitude
    }
}

// The phase is advanced by speed x frame time in each of the frame's runs: a two-tick frame moves it
// four steps on. Kept as the device has it.
TEST_F(MoveEffects, SinePhaseOnALateFrame) {
    start(new dslib::MoveSineEffect(units(8, 0, 0), false, 0, 200, 1024, 0));
    dslib::RootObject::ms_frameTime = 2;
    frame();
    EXPECT_EQ(position(), mulRound(units(8, 0, 0), SinCosTable16[256][0]));
}

TEST_F(MoveEffects, LoopingMoveRewindsAtItsEndFrame) {
    Vec const s = units(1, 0, 0);
    Vec const t = units(11, 0, 0);
    struct Case {
        const char* name;
        Vec reset;
    };
    for (Case const& tc : {Case{"seamless", s}, Case{"elsewhere", units(-5, 7, 0)}}) {
        SCOPED_TRACE(tc.name);
        object.clearEffects(nullptr);
        finishes.count = 0;
        place(s);
        StopSender stopper;
        auto* effect = start(new dslib::MoveLoopingLinearEffect(tc.reset, t, true, 0, 10));
        std::vector<Vec> positions;
        for (int i = 0; i < 40; ++i) {
            positions.push_back(frame());
        }
        EXPECT_EQ(positions[0], s);
        EXPECT_EQ(positions[5], s + mulRound(t - s, 2048));
        EXPECT_EQ(positions[9], s + mulRound(t - s, 3686)); // floor(4096 x 9 / 10), not the target
        EXPECT_EQ(positions[10], tc.reset);
        EXPECT_EQ(positions[11], s + mulRound(t - s, 409)); // counter 1 again; start point kept
        for (int i = 11; i + 10 < 40; ++i) {
            ASSERT_EQ(positions[i + 10], positions[i]) << "run " << i;
        }
        EXPECT_EQ(finishes.count, 0);
        stopper.stop(effect, true);
        EXPECT_EQ(position(), t);
        EXPECT_EQ(finishes.count, 1);
    }
}

// A loop of no length would hold the reset point for ever: it ends on the target like a linear move.
TEST_F(MoveEffects, ZeroLengthLoopEndsOnTheTarget) {
    place(units(1, 0, 0));
    start(new dslib::MoveLoopingLinearEffect(units(-3, 0, 0), units(6, 0, 0), true, 4, 4));
    EXPECT_EQ(walkToFinish(20), 6);
    EXPECT_EQ(object.placed, (std::vector<Vec>{units(6, 0, 0), units(6, 0, 0)})); // run at 4, doStop
}

TEST_F(MoveEffects, SmartMoveEasesByItsFlags) {
    // From x = 0 to x = 100.0 the position is 100 x (4096 - w): the weight of the from point shows.
    Vec const from = units(0, 30, 0);
    Vec const to = units(100, -20, 4);
    struct Case {
        bool easeIn, easeOut;
    };
    for (Case tc : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(tc.easeIn ? "in " : "") + (tc.easeOut ? "out" : ""));
        object.clearEffects(nullptr);
        finishes.count = 0;
        place(units(500, 500, 500)); // never the start: the from point is
        Vec elsewhere = units(1, 1, 1);
        auto* effect = start(new dslib::MoveSmartEffect(from, to, 0, 20, tc.easeIn, tc.easeOut));
        effect->setTargetPos(&elsewhere); // ignored
        std::vector<int> w;
        for (int counter = 0; counter <= 20; ++counter) {
            Vec const p = frame();
            ASSERT_EQ(p.x % 100, 0);
            w.push_back(4096 - p.x / 100);
        }
        EXPECT_EQ(w[0], 4096);
        EXPECT_EQ(w[20], 0);
        EXPECT_EQ(position(), to);
        int const linearStep = 4096 / 20;
        // Slow where eased, about the linear step where not.
        EXPECT_EQ(w[0] - w[1] < linearStep / 2, tc.easeIn);
        EXPECT_EQ(w[19] - w[20] < linearStep / 2, tc.easeOut);
        if (tc.easeIn && tc.easeOut) {
            EXPECT_NEAR(w[10], 2048, 4); // the midpoint
            EXPECT_GT(w[10] - w[11], linearStep);
        }
        if (!tc.easeIn && !tc.easeOut) {
            for (int counter = 0; counter <= 20; ++counter) {
                EXPECT_NEAR(w[counter], 4096 - 4096 * counter / 20, 4) << counter; // straight, up to rounding
            }
        }
        EXPECT_EQ(walkToFinish(3), 1);
        EXPECT_EQ(position(), to);
    }
}

TEST_F(MoveEffects, ZeroLengthSmartMoveIsOnItsTargetAtOnce) {
    start(new dslib::MoveSmartEffect(units(1, 1, 0), units(9, 3, 0), 2, 2, true, true));
    frame();
    frame();
    EXPECT_TRUE(object.placed.empty());
    frame();
    EXPECT_EQ(position(), units(9, 3, 0));
    EXPECT_EQ(walkToFinish(3), 1);
}
