// The wandering move: the noise itself, the positions it gives against a reference computed apart
// from this code, its reach and its start.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "effects/ObjectEffectTestSupport.h"
#include "game/butterflybows/MovePerlinNoiseEffect.h"

namespace {

using effects_test::EffectStage;
using effects_test::Vec;

TEST(PerlinNoise, NoiseValuesMatchTheReference) {
    struct Case {
        double x, y;
        int seed;
        double value;
    };
    // From a separate implementation of the lattice hash, the weight curve and the blend.
    Case const cases[] = {
        {0.0, 0.0, 72384, 0.6917283991351724},
        {0.5, 0.25, 7, -0.1917101704170765},
        {2.75, -1.5, 72390, 0.31817397400214276},
    };
    for (Case const& c : cases) {
        EXPECT_NEAR(game::noise2d_gradient(c.x, c.y, c.seed), c.value, 1e-12) << c.x << ", " << c.y;
    }
    // Continuous across a cell border, though the weight swings twice inside the cell.
    EXPECT_NEAR(game::noise2d_gradient(3.0 - 1e-9, 0.5, 11), game::noise2d_gradient(3.0 + 1e-9, 0.5, 11), 1e-6);
}

class PerlinMove : public EffectStage {
protected:
    // The position after the run of each counter in counters (increasing), the object starting at start.
    std::vector<Vec> positions(Vec const& start, std::vector<unsigned> const& counters) {
        place(start);
        auto* effect = new game::MovePerlinNoiseEffect(true, 0, TemplateEnd, 3, 4);
        this->start(effect);
        std::vector<Vec> out;
        for (unsigned counter : counters) {
            while (walks < walkOfCounter(counter)) {
                walk(object);
            }
            out.push_back(position());
        }
        object.clearEffects(nullptr);
        walks = 0;
        return out;
    }
    static constexpr unsigned TemplateEnd = 100000;
};

TEST_F(PerlinMove, PositionsMatchTheReferenceAndZIsAlwaysZero) {
    struct Case {
        Vec start;
        std::vector<Vec> expected;  // after counters 0, 1, 37, 250
    };
    Case const cases[] = {
        {Vec(0, 0, 0), {Vec(81920, 40960, 0), Vec(81920, 40960, 0), Vec(65536, 32768, 0), Vec(-28672, 45056, 0)}},
        {Vec(409600, 204800, 77),
         {Vec(491520, 245760, 0), Vec(491520, 245760, 0), Vec(471040, 237568, 0), Vec(471040, 188416, 0)}},
        // One pixel further right reads the noise 40.96 further on: another wander.
        {Vec(4096, 0, 0), {Vec(94208, 40960, 0), Vec(90112, 40960, 0), Vec(81920, 32768, 0), Vec(-40960, 45056, 0)}},
        {Vec(4096000, 2867200, 0),
         {Vec(4071424, 2912256, 0), Vec(4071424, 2912256, 0), Vec(4083712, 2908160, 0), Vec(4050944, 2842624, 0)}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.start.toString());
        EXPECT_EQ(positions(c.start, {0, 1, 37, 250}), c.expected);
    }
}

TEST_F(PerlinMove, TheWanderStaysWithinThirtySixPixelsAcrossAndEighteenDown) {
    for (int startX : {0, 123 * 4096, 900 * 4096}) {
        std::vector<unsigned> counters;
        for (unsigned c = 0; c < 600; c += 3) {
            counters.push_back(c);
        }
        Vec const start(startX, startX / 2, 0);
        for (Vec const& at : positions(start, counters)) {
            EXPECT_LE(std::abs(at.x - start.x), 36 * 4096);
            EXPECT_LE(std::abs(at.y - start.y), 18 * 4096);
            EXPECT_EQ((at.x - start.x) % 4096, 0);
        }
    }
}

TEST_F(PerlinMove, WithoutStartingFromTheObjectItWandersAroundTheOriginAndEndsThere) {
    place(Vec(500 * 4096, 500 * 4096, 9));
    start(new game::MovePerlinNoiseEffect(false, 0, 3, 0, 0));
    walk(object);
    EXPECT_EQ(position(), Vec(81920, 40960, 0));
    EXPECT_EQ(walkToFinish(10), 4);
    EXPECT_EQ(position(), Vec(0, 0, 0));
}

}  // namespace
