#include <cstdlib>

#include <gtest/gtest.h>

#include "ObjectEffectTestSupport.h"
#include "dslib/effects/DriftEffect.h"
#include "dslib/effects/ShakeEffect.h"
#include "dslib/effects/SpringEffect.h"
#include "sdk/os.h"

using namespace effects_test;

namespace {

class PhysicalEffects : public EffectStage {};

} // namespace

TEST_F(PhysicalEffects, SpringSettlesOnItsTarget) {
    // 15.0 units to go, stiffness 0.4, damping 0.6, from rest.
    struct Case {
        const char* name;
        Vec target;
        bool relative;
        unsigned endFrame;
        int minVelocity;
        int firstX;     // after the first run
        int finishWalk; // walks after the start
        Vec rest;       // where the object stays
    };
    Vec const from = units(100, 0, 0);
    std::vector<Case> const cases = {
        // 15.0 x 0.4 x 0.6 = 3.6 (14744 raw) towards the target; past it on the fourth run.
        {"settles", units(115, 0, 0), false, 200, 0, 409600 + 14744, 44, units(115, 0, 0)},
        {"relative to where it starts", units(15, 0, 0), true, 200, 0, 409600 + 14744, 44, units(115, 0, 0)},
        {"cut off by its end frame", units(115, 0, 0), false, 10, 0, 409600 + 14744, 12, vec(409600 + 59403, 0, 0)},
        {"a minimum velocity ends it early", units(115, 0, 0), false, 200, ONE / 4, 409600 + 14744, 12,
         units(115, 0, 0)},
        {"already there", units(100, 0, 0), false, 200, 0, 409600, 1, units(100, 0, 0)},
    };
    for (Case const& tc : cases) {
        SCOPED_TRACE(tc.name);
        object.clearEffects(nullptr);
        finishes.count = 0;
        place(from);
        auto* spring = new dslib::SpringEffect(tc.target, tc.relative, 1638, 2458, 0, tc.endFrame);
        spring->setMinVelocity(tc.minVelocity);
        start(spring);
        std::vector<int> x; // after each walk, up to the finish
        while (finishes.count == 0 && x.size() < 300) {
            x.push_back(frame().x);
        }
        EXPECT_EQ(static_cast<int>(x.size()), tc.finishWalk);
        EXPECT_EQ(x[0], tc.firstX);
        if (tc.finishWalk > 4) {
            EXPECT_LT(x[2], units(115, 0, 0).x);
            EXPECT_GT(x[3], units(115, 0, 0).x);
        }
        EXPECT_EQ(position(), tc.rest);
        frame();
        EXPECT_EQ(position(), tc.rest);
        EXPECT_FALSE(object.hasEffects());
    }
}

TEST_F(PhysicalEffects, ShakeJittersAlongItsAmplitudeAndFades) {
    Vec const rest = units(50, 20, 1);
    place(rest);
    OS_GetTick(); // the generator's seed is the low word of the last tick read
    start(new dslib::ShakeEffect(0, 199, units(8, 0, 0), units(0, 0, 0), 2 * ONE));
    std::vector<Vec> offsets;
    for (int counter = 0; counter < 200; ++counter) {
        offsets.push_back(frame() - rest);
    }
    auto amplitudeAt = [](int counter) { return 8 * ONE - 8 * ONE * std::max(counter, 0) / 199; };
    int moves = 0;
    int returns = 0;
    Vec previous;
    for (int counter = 0; counter < 200; ++counter) {
        Vec const offset = offsets[counter];
        SCOPED_TRACE(counter);
        ASSERT_EQ(offset.y, 0);
        ASSERT_EQ(offset.z, 0);
        // The goal was drawn at most a few runs earlier, in [-A/2, A/2), and travelled to at up to 2.0.
        ASSERT_LE(std::abs(offset.x), amplitudeAt(counter - 8) / 2 + 1);
        ASSERT_LE(std::abs(offset.x - previous.x), 2 * ONE);
        moves += offset.x != previous.x ? 1 : 0;
        returns += offset.x == 0 && previous.x != 0 ? 1 : 0;
        previous = offset;
    }
    EXPECT_GT(moves, 40);
    EXPECT_GT(returns, 10); // out, pause, back to rest, pause, again
    // Removed mid-shake by a clear: back at rest exactly.
    ASSERT_TRUE(object.hasEffects());
    object.clearEffects(nullptr);
    EXPECT_EQ(position(), rest);
}

TEST_F(PhysicalEffects, ShakeEndsAtRestWhenRemovedAfterItsEnd) {
    Vec const rest = units(-3, 7, 0);
    place(rest);
    start(new dslib::ShakeEffect(0, 30, units(6, 6, 6), units(6, 6, 6), ONE));
    bool sawOffset = false;
    for (int i = 0; i < 31; ++i) {
        bool const off = frame() != rest;
        sawOffset = sawOffset || off;
    }
    EXPECT_TRUE(sawOffset);
    EXPECT_EQ(walkToFinish(2), 1); // the finish leaves the object where the last run put it
    frame();                       // removal
    EXPECT_FALSE(object.hasEffects());
    EXPECT_EQ(position(), rest);
}

// No amplitude above 0 at drawing time, or no positive speed: the object never leaves its rest.
TEST_F(PhysicalEffects, ShakeThatCannotMoveStaysAtRest) {
    struct Case {
        const char* name;
        Vec from, to;
        int speed;
    };
    std::vector<Case> const cases = {
        {"zero amplitude", units(0, 0, 0), units(0, 0, 0), ONE},
        {"negative amplitude", units(-4, -4, -4), units(-4, -4, -4), ONE},
        {"zero speed", units(8, 8, 0), units(8, 8, 0), 0},
        {"negative speed", units(8, 8, 0), units(8, 8, 0), -ONE},
    };
    for (Case const& tc : cases) {
        SCOPED_TRACE(tc.name);
        object.clearEffects(nullptr);
        place(units(2, 2, 2));
        start(new dslib::ShakeEffect(0, 60, tc.from, tc.to, tc.speed));
        for (int i = 0; i < 60; ++i) {
            ASSERT_EQ(frame(), units(2, 2, 2)) << i;
        }
    }
}

namespace {

// An effect that notes, when it is ended, where its object stands.
struct EndWitness : dslib::EffectObject {
    EndWitness(int& ended, Vec& seen) : EffectObject(0, 1000), ended(ended), seen(seen) {}
    void deinit() override {
        ++ended;
        seen = Vec(m_pTarget->getPosition());
    }
    int& ended;
    Vec& seen;
};

} // namespace

// The object's destruction ends its effects while it is still whole: the shake, ended first, puts it
// back at rest, and the effect behind it finds it there.
TEST_F(PhysicalEffects, DestroyingTheObjectMidShakeEndsTheShakeAtRest) {
    Vec const rest = units(5, 5, 0);
    auto* host = new dslib::Object;
    host->setPosition(SVec(rest));
    host->pushEffect(new dslib::ShakeEffect(0, 1000, units(8, 8, 0), units(8, 8, 0), ONE));
    int ended = 0;
    Vec seen;
    host->pushEffect(new EndWitness(ended, seen));
    host->runEffects(); // starts both
    int runs = 0;
    do {
        host->runEffects();
    } while (Vec(host->getPosition()) == rest && ++runs < 200);
    ASSERT_NE(Vec(host->getPosition()), rest) << "the shake never moved the object";
    delete host;
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(seen, rest);
}

TEST_F(PhysicalEffects, DriftControlPoint) {
    struct Case {
        Vec p0, velocity;
        unsigned frames;
        Vec p1;
    };
    // p0 + velocity x (frames / 3), the third truncated to 20.12 (10 / 3 is 13653), then rounded.
    std::vector<Case> const cases = {
        {units(0, 0, 0), units(1, 2, -3), 60, units(20, 40, -60)},
        {units(1, 1, 1), units(1, 0, 0), 10, vec(4096 + 13653, 4096, 4096)},
        {units(1, 2, 3), units(5, 5, 5), 0, units(1, 2, 3)},
        {vec(10, 10, 10), vec(-3, 3, 0), 1, vec(9, 11, 10)}, // -3 x 1365 rounds to -1, 3 x 1365 to 1
    };
    for (Case const& tc : cases) {
        EXPECT_EQ(dslib::DriftEffect::calculateP1(tc.p0, tc.velocity, tc.frames), tc.p1) << tc.frames;
    }
}

TEST_F(PhysicalEffects, DriftLeavesWithItsVelocityAndArrivesAtRest) {
    // From (10.0, 5.0) at 1.0 per frame along x to 30.0 further over 60 frames: the cubic through
    // P0, P1 = P0 + 20.0, P3, P3, whose speed falls linearly from 1.0 per frame to 0. The weights are
    // truncated, which leaves the path up to a few hundredths of a unit short.
    place(units(99, 99, 99)); // not used: the start point is
    start(new dslib::DriftEffect(units(10, 5, 0), units(1, 0, 0), units(40, 5, 0), 0, 60));
    auto curve = [](int counter) {
        double const t = counter / 60.0;
        double const u = 1 - t;
        return ONE * (10 + 3 * t * u * u * 20 + (3 * t * t * u + t * t * t) * 30);
    };
    std::vector<int> x;
    for (int counter = 0; counter <= 60; ++counter) {
        x.push_back(frame().x);
        ASSERT_NEAR(x.back(), curve(counter), ONE / 10) << counter;
        ASSERT_NEAR(position().y, 5 * ONE, ONE / 40);
    }
    EXPECT_EQ(x[0], units(10, 0, 0).x);
    EXPECT_NEAR(x[1] - x[0], ONE, ONE / 20);
    EXPECT_NEAR(x[59] - x[58], 0, ONE / 20);
    EXPECT_EQ(position(), units(40, 5, 0));
    EXPECT_EQ(walkToFinish(2), 1);
    EXPECT_EQ(position(), units(40, 5, 0));
}

TEST_F(PhysicalEffects, ZeroLengthDriftIsOnItsEndPointAtOnce) {
    start(new dslib::DriftEffect(units(0, 0, 0), units(3, 3, 0), units(6, 1, 0), 0, 0));
    EXPECT_EQ(frame(), units(6, 1, 0));
    EXPECT_EQ(walkToFinish(2), 1);
}
