/*
 * Tests for the fade, scale, combined fade-scale and endless pulse effects, stepped one walk at a
 * time by the EffectStage fixture. perCounter returns one reading per walk after the start, and
 * finishes.count counts finish events. Most tests compare opacity or scale.x per counter with
 * hand-worked values. Timed effects must then finish on one more walk and be removed on the next.
 * Cases that reuse the fixture reset walks and finishes.count before each start.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ObjectEffectTestSupport.h"
#include "dslib/effects/FadeScaleEffects.h"

using namespace effects_test;

namespace {

class FadeScale : public EffectStage {
protected:
    // The lambdas capture this, so each call reads the object at that moment, after every walk.
    std::function<int()> opacity() {
        return [this] { return object.getOpacity(); };
    }
    std::function<int()> scaleX() {
        return [this] { return object.scale.x; };
    }
};

Vec uniform(int s) { return Vec(s, s, ONE); }

}  // namespace

// Per-counter opacities of the fades, from the start of the effect to its end frame.
TEST_F(FadeScale, FadeValuesPerCounter) {
    struct Case {
        std::string name;
        int opacityBefore;
        std::function<dslib::FadeEffect*()> make;
        unsigned end;
        int afterStart;                           // the opacity once the effect has started
        std::vector<std::pair<unsigned, int>> at; // counter, opacity
    };
    // Counter 1 of 30 frames from 4096 to 0: 4096 x 29/30 ≈ 3959.5, expected 3960; counter 1 of 3:
    // 4096 x 2/3 ≈ 2730.7, expected 2731. A negative start opacity (-1, -200) means the object's
    // own. A set start opacity is applied at the start, even when the first frame is later (4096
    // at counter 0 with start 10). A target of 5000 shows the end value is not clamped.
    Case const cases[] = {
        {"out from the object's opacity", 4096, [] { return new dslib::FadeEffect(30, 0, 0, -1); }, 30, 4096,
         {{0, 4096}, {1, 3960}, {15, 2048}, {29, 137}, {30, 0}}},
        {"in from a set start", 4096, [] { return new dslib::FadeEffect(10, 4096, 0, 0); }, 10, 0,
         {{0, 0}, {5, 2048}, {10, 4096}}},
        {"rounded to nearest", 4096, [] { return new dslib::FadeEffect(3, 0, 0, 4096); }, 3, 4096,
         {{1, 2731}, {2, 1366}, {3, 0}}},
        {"later start frame", 1000, [] { return new dslib::FadeEffect(20, 0, 10, 4096); }, 20, 4096,
         {{0, 4096}, {9, 4096}, {10, 4096}, {15, 2048}, {20, 0}}},
        {"start equals end", 4096, [] { return new dslib::FadeEffect(4, 100, 4, -1); }, 4, 4096,
         {{3, 4096}, {4, 100}}},
        {"outside 0..4096 passed on", 4096, [] { return new dslib::FadeEffect(2, 5000, 0, -200); }, 2, 4096,
         {{0, 4096}, {2, 5000}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reuses object, so its opacity and both counters are reset before the next
        // effect starts.
        object.setOpacity(c.opacityBefore);
        walks = 0;
        finishes.count = 0;
        start(object, c.make());
        EXPECT_EQ(object.getOpacity(), c.afterStart);
        auto const values = perCounter<int>(object, c.end, opacity());
        for (auto const& [counter, expected] : c.at) {
            EXPECT_EQ(values[counter], expected) << "counter " << counter;
        }
        EXPECT_EQ(finishes.count, 0);
        walk(object); // the update after the end frame finishes it
        EXPECT_EQ(finishes.count, 1);
        EXPECT_EQ(object.getOpacity(), values.back()); // doStop keeps the last run's value
        walk(object);
        EXPECT_FALSE(object.hasEffects());
    }
}

// The start opacity is read at the start walk, not at construction: from 1000, counter 5 of 10
// gives 500.
TEST_F(FadeScale, NegativeStartOpacityIsReadWhenTheEffectStarts) {
    auto* fade = new dslib::FadeEffect(10, 0, 0, -1);
    object.setOpacity(4096);
    object.pushEffect(fade);
    object.setOpacity(1000); // changed after creation, before the start
    walk(object);
    auto const values = perCounter<int>(object, 10, opacity());
    EXPECT_EQ(values[0], 1000);
    EXPECT_EQ(values[5], 500);
    EXPECT_EQ(values[10], 0);
}

// The tutorial highlight: up to 1.2 over 0..15 and back over 15..30, queued together.
TEST_F(FadeScale, TwoScalesMakeOnePulse) {
    // 4915 is about 1.2 x 4096. Counter 1 adds 819 / 15 ≈ 54.6 of the 819 rise, expected 55, and
    // counter 16 takes the same step back.
    object.pushEffect(new dslib::ScaleEffect(0, 15, uniform(ONE), uniform(4915)));
    object.pushEffect(new dslib::ScaleEffect(15, 30, uniform(4915), uniform(ONE)));
    walk(object);
    auto const values = perCounter<int>(object, 30, scaleX());
    EXPECT_EQ(values[0], ONE);
    EXPECT_EQ(values[1], ONE + 55);
    EXPECT_EQ(values[15], 4915);
    EXPECT_EQ(values[16], 4915 - 55);
    EXPECT_EQ(values[30], ONE);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 4915);
    // Counters 0..15 never fall, and 15..30 read backwards never fall, so there is no dip at the
    // hand-over between the two effects.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.begin() + 16));
    EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rbegin() + 16));
    EXPECT_EQ(object.scale, SVec(ONE, ONE, ONE));
    walk(object, 2);
    EXPECT_FALSE(object.hasEffects());
    EXPECT_EQ(object.scale, SVec(ONE, ONE, ONE));
}

TEST_F(FadeScale, ScaleComponentsAndAnEmptyRange) {
    // Each component is interpolated on its own, also through negatives: at counter 2 of 4, x
    // 0→4096 is 2048, y 8192→0 is 4096 and z -4096→4096 is 0.
    start(object, new dslib::ScaleEffect(0, 4, Vec(0, 8192, -4096), Vec(4096, 0, 4096)));
    auto const halfway = perCounter<SVec>(object, 2, [this] { return object.scale; });
    EXPECT_EQ(halfway[2], SVec(2048, 4096, 0));

    // start = end: its one run is at the end frame and sets the to scale (no division by zero).
    TrackedObject other;
    // Reset so perCounter counts the new object's counters from its own start.
    walks = 0;
    start(other, new dslib::ScaleEffect(3, 3, uniform(ONE), uniform(8192)));
    auto const values = perCounter<int>(other, 3, [&other] { return other.scale.x; });
    EXPECT_EQ(values[2], ONE);
    EXPECT_EQ(values[3], 8192);
}

TEST_F(FadeScale, FadeScaleSetsOpacityThenScale) {
    object.setOpacity(4096);
    start(object, new dslib::FadeScaleEffect(0, 10, uniform(ONE), uniform(8192), 0, -1));
    walk(object);  // counter 0, after the second init
    EXPECT_EQ(std::make_pair(object.getOpacity(), object.scale.x), std::make_pair(4096, ONE));
    object.log.clear();
    auto const values = perCounter<std::pair<int, int>>(object, 10, [this] {
        return std::make_pair(object.getOpacity(), object.scale.x);
    });
    // The first two setter calls of a run show that opacity is set before scale.
    EXPECT_EQ((std::vector<std::string>{"opacity", "scale"}),
              std::vector<std::string>(object.log.begin(), object.log.begin() + 2));
    // values[i] is counter i + 1.
    EXPECT_EQ(values[4], std::make_pair(2048, 6144));
    // Counter 5 was 4096 x 5/10 = 2048 for opacity and 4096 + 4096 x 5/10 = 6144 for scale;
    // counter 10 ends on both targets.
    EXPECT_EQ(values[9], std::make_pair(0, 8192));
    EXPECT_EQ(object.scale.z, ONE);

    // A set start opacity is applied when the effect starts.
    TrackedObject other;
    other.setOpacity(4096);
    other.pushEffect(new dslib::FadeScaleEffect(0, 10, uniform(ONE), uniform(ONE), 4096, 0));
    // This one call is the start walk: the set start opacity 0 replaces 4096 before any counter
    // runs.
    other.runEffects();
    EXPECT_EQ(other.getOpacity(), 0);
}

// The endless oscillations: their range over two periods, the period itself, and where they peak.
TEST_F(FadeScale, PulsesAndBounces) {
    struct Case {
        std::string name;
        std::function<dslib::EffectObject*()> make;
        bool opacity;  // else the uniform scale
        int low, high;
        unsigned period;
        unsigned peakCounter;
    };
    // From the data: the scale pulse swings 4096 ± 410, repeats every 32 counters and peaks at 8,
    // a quarter period. The bounce never drops below 4096 and repeats every 16. The negative
    // amplitude peaks at 12, three quarters of its 16.
    Case const cases[] = {
        {"scale pulse", [] { return new dslib::ScalePulseEffect(410, 2048, 4096); }, false, 3686, 4506, 32, 8},
        {"scale bounce", [] { return new dslib::ScaleBounceEffect(410, 2048, 4096); }, false, 4096, 4506, 16, 8},
        {"fade pulse", [] { return new dslib::FadePulseEffect(2048, 1000, 2048); }, true, 1048, 3048, 32, 8},
        {"negative amplitude", [] { return new dslib::ScalePulseEffect(-410, 4096, 4096); }, false, 3686, 4506, 16, 12},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TrackedObject target;
        walks = 0;
        finishes.count = 0;
        start(target, c.make());
        auto const values = perCounter<int>(target, 2 * c.period, [&target, &c] {
            return c.opacity ? target.getOpacity() : target.scale.x;
        });
        EXPECT_EQ(*std::min_element(values.begin(), values.end()), c.low);
        EXPECT_EQ(*std::max_element(values.begin(), values.end()), c.high);
        EXPECT_EQ(values[c.peakCounter], c.high);
        // Every counter of the first period must repeat exactly one period later.
        for (unsigned i = 0; i < c.period; ++i) {
            EXPECT_EQ(values[i], values[i + c.period]) << "counter " << i;
        }
        if (!c.opacity) {
            EXPECT_EQ(target.scale.y, target.scale.x);
            EXPECT_EQ(target.scale.z, ONE);
        }
        EXPECT_EQ(finishes.count, 0);
    }
}

TEST_F(FadeScale, DelayedPulse) {
    // A 60-counter cycle (20 + 40): counters 1..19 of each cycle rise above 4096 to 4915 at
    // counter 10, while counter 0 and the other 40 stay at 4096.
    start(object, new dslib::ScalePulseDelayEffect(4096, 4915, 20, 40));
    auto const values = perCounter<int>(object, 119, scaleX());
    for (unsigned c = 0; c < 120; ++c) {
        unsigned const b = c % 60;
        if (b >= 20 || b == 0) {
            EXPECT_EQ(values[c], 4096) << "counter " << c;
        } else {
            EXPECT_GT(values[c], 4096) << "counter " << c;
            EXPECT_LE(values[c], 4915) << "counter " << c;
        }
    }
    EXPECT_EQ(values[10], 4915);
    EXPECT_EQ(values[70], 4915);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.begin() + 11));
    // rbegin + 99 is values[20] and the range stops before values[9], so values[10..20] must never
    // rise: the fall after the peak.
    EXPECT_TRUE(std::is_sorted(values.rbegin() + 99, values.rbegin() + 110));

    // Frame counts that sum to 0 (wrapping) do not divide by zero.
    TrackedObject other;
    walks = 0;
    start(other, new dslib::ScalePulseDelayEffect(4096, 8192, 0, 0));
    perCounter<int>(other, 3, [&other] { return other.scale.x; });
    EXPECT_EQ(other.scale.x, 4096);
    TrackedObject wrapped;
    walks = 0;
    // 0x80000000u + 0x80000000u wraps to 0 in unsigned arithmetic, the same sum as 0 + 0.
    start(wrapped, new dslib::ScalePulseDelayEffect(4096, 8192, 0x80000000u, 0x80000000u));
    auto const rising = perCounter<int>(wrapped, 3, [&wrapped] { return wrapped.scale.x; });
    EXPECT_EQ(rising[0], 4096);
}

// A fade stopped early keeps what its last run set: with a finish (doStop is empty, finish event
// once) or silently. Removing a pulse leaves its last value too.
TEST_F(FadeScale, StoppingKeepsTheLastValue) {
    for (bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finish" : "silent");
        TrackedObject target;
        target.setOpacity(4096);
        walks = 0;
        finishes.count = 0;
        StopSender stopper;
        auto* fade = start(target, new dslib::FadeEffect(20, 0, 0, -1));
        stopper.subscribeOnce(fade);
        perCounter<int>(target, 4, [&target] { return target.getOpacity(); });
        int const last = target.getOpacity();
        // After counter 4 of 20: 4096 x 16/20 = 3276.8, expected 3277.
        EXPECT_EQ(last, 3277);
        // A stop with finish sends the finish event at once, before any further walk; a silent
        // stop sends none.
        stopper.stop(finish);
        EXPECT_EQ(finishes.count, finish ? 1 : 0);
        walk(target);
        EXPECT_EQ(target.getOpacity(), last);
        EXPECT_FALSE(target.hasEffects());
    }

    start(object, new dslib::ScalePulseEffect(410, 2048, 4096));
    // Counter 8 is a quarter of the 32-counter period, where this pulse reaches 4096 + 410 = 4506.
    walk(object, 9);  // counters 0 .. 8: the peak
    // Clearing removes the pulse without a finish event, and the scale keeps the peak value.
    object.clearEffects(nullptr);
    EXPECT_EQ(object.scale.x, 4506);
    EXPECT_EQ(finishes.count, 0);
}
