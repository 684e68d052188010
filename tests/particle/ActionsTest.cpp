// The particle actions, run one at a time: creation schedules, the filter rule, the motion and
// attribute rules with their rounding, the killing walk, conditional groups and the forces.
#include "ParticleTestSupport.h"

#include "dslib/particle/ParticleActions.h"
#include "dslib/particle/ParticleSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace dslib::particle;
using dslib::basic_uBox;
using dslib::basic_uVector;
using particle_test::kOne;
using particle_test::particleAt;
using particle_test::seed;
using particle_test::v3;

// Runs the action once over the system's particles, as the system would.
unsigned runOnce(Action& action, ParticleSystem& system) {
    // The returned count is read as the number of particles the action killed: the destroy tests
    // compare it to their kills, and the motion rules are expected to return 0.
    return action.run(system.particles.begin(), system.particles.end());
}

// The number of particles after each of `runs` runs.
std::vector<size_t> countsOverRuns(Action& action, ParticleSystem& system, int runs) {
    std::vector<size_t> counts;
    for (int i = 0; i < runs; ++i) {
        runOnce(action, system);
        // The size is taken after each run, so the first entry already reflects one run and the
        // starting count is never recorded.
        counts.push_back(system.particles.size());
    }
    return counts;
}

// ---- creation ----

TEST(CreationActions, CreateMakesBatchesEveryIntervalUntilFull) {
    ParticleSystem system(5, Ref<Renderer>(), 0);
    Create create(Source(), &system, 3, 2);
    // Limit 5: batches of two arrive on runs 3, 6 and 9, and the third batch is cut to one so the
    // count stops at the limit.
    EXPECT_EQ(countsOverRuns(create, system, 12), (std::vector<size_t>{0, 0, 2, 2, 2, 4, 4, 4, 5, 5, 5, 5}));
}

TEST(CreationActions, CreateForDurationStartsAtOnceAndFallsSilent) {
    ParticleSystem system(100, Ref<Renderer>(), 0);
    CreateForDuration create(Source(), &system, 5, 1, 60);
    std::vector<int> batchRuns;
    for (int run = 1; run <= 100; ++run) {
        const size_t before = system.particles.size();
        runOnce(create, system);
        // Only runs that grew the system are recorded, so a run whose batch found no room would
        // not appear.
        if (system.particles.size() > before)
            batchRuns.push_back(run);
    }
    std::vector<int> expected{1};
    // The expected runs are 1, then 5, 10 and so on up to 60: one batch at once, one every fifth
    // run up to the duration, then nothing through run 100.
    for (int run = 5; run <= 60; run += 5) expected.push_back(run);
    EXPECT_EQ(batchRuns, expected);
    create.reset();
    // After reset the test expects the public number to read 0.
    EXPECT_EQ(create.number, 0u) << "reset does not restore the number";
}

TEST(CreationActions, BurstFiresOncePerArming) {
    ParticleSystem system(4, Ref<Renderer>(), 0);
    BurstCreate unarmed(Source(), &system, 3, false);
    // Built with false, the burst does nothing until reset.
    EXPECT_EQ(countsOverRuns(unarmed, system, 3), (std::vector<size_t>{0, 0, 0}));
    unarmed.reset();
    // After the reset exactly one run creates three particles, and the later runs add none.
    EXPECT_EQ(countsOverRuns(unarmed, system, 3), (std::vector<size_t>{3, 3, 3}));

    // A burst that finds the system full is spent all the same.
    system.particles.push_back(particleAt(0, 0));
    // The system already holds its limit of four, so the first run adds nothing, yet fired is
    // still set.
    BurstCreate armed(Source(), &system, 2, true);
    runOnce(armed, system);
    EXPECT_TRUE(armed.fired);
    system.particles.clear();
    // With room again, the spent burst still creates nothing.
    runOnce(armed, system);
    EXPECT_TRUE(system.particles.empty());

    armed.number = 4;
    armed.reset();
    runOnce(armed, system);
    // Changing number before reset makes the next burst use it: four new particles.
    EXPECT_EQ(system.particles.size(), 4u);
}

TEST(CreationActions, RandomCreateDelaysAndNumbers) {
    ParticleSystem system(100, Ref<Renderer>(), 0);
    RandomCreate constant(Source(), &system, Ref<Domain>(), Ref<Domain>());
    // With empty domains both the delay and the number count as 1.0, so each run adds one
    // particle.
    EXPECT_EQ(countsOverRuns(constant, system, 4), (std::vector<size_t>{1, 2, 3, 4})) << "empty domains: 1.0 each";

    // Delays drawn from [2.0, 3.0): a batch every second run.
    system.particles.clear();
    seed(21);
    RandomCreate everyOther(Source(), &system, Ref<Domain>(new LineSegment(2 * kOne, 3 * kOne)), Ref<Domain>());
    // A delay between 2.0 and 3.0 gives one particle on runs 2, 4 and 6.
    EXPECT_EQ(countsOverRuns(everyOther, system, 6), (std::vector<size_t>{0, 1, 1, 2, 2, 3}));

    // A number below zero makes nothing; a delay below one behaves as one.
    system.particles.clear();
    RandomCreate negative(Source(), &system, Ref<Domain>(new Point(-5 * kOne, 0, 0)),
                          Ref<Domain>(new Point(-3 * kOne, 0, 0)));
    // currentDelay holds the delay in whole units: a draw of -5 * kOne reads back as -5.
    EXPECT_EQ(negative.currentDelay, -5);
    // The delay below one still allows a batch on each run, but a number of -3 adds nothing.
    EXPECT_EQ(countsOverRuns(negative, system, 3), (std::vector<size_t>{0, 0, 0}));
}

TEST(CreationActions, NewParticlesComeFromTheSource) {
    ParticleSystem system(50, Ref<Renderer>(), 0);
    // A separate box with the same bounds, used only to check where the new particles land.
    const AABox box(basic_uBox<int>(10 * kOne, 20 * kOne, 0, 30 * kOne, 40 * kOne, 0));
    Source source(Ref<Domain>(new AABox(basic_uBox<int>(10 * kOne, 20 * kOne, 0, 30 * kOne, 40 * kOne, 0))),
                  Ref<Domain>(new Point(1, 2, 3)));
    seed(6);
    BurstCreate burst(source, &system, 50, true);
    runOnce(burst, system);
    ASSERT_EQ(system.particles.size(), 50u);
    for (const Particle& p : system.particles) {
        EXPECT_TRUE(box.contains(p.position));
        EXPECT_EQ(p.velocity, v3(1, 2, 3));
        // Every new particle is expected to start at frame 255.
        EXPECT_EQ(p.frame, 255);
    }
}

// ---- the filter rule ----

TEST(ActionFilter, InsideOrOutsideTheDomain) {
    const Ref<Domain> left(new AABox(basic_uBox<int>(0, 0, 0, 10 * kOne, 10 * kOne, 0)));
    for (bool inside : {true, false}) {
        ParticleSystem system(4, Ref<Renderer>(), 0);
        // The first particle is inside the box and the second, at x = 50.0, is outside it.
        system.particles = {particleAt(kOne, kOne), particleAt(50 * kOne, kOne)};
        for (Particle& p : system.particles) p.velocity = v3(0, kOne, 0);
        Move move(left, inside);
        runOnce(move, system);
        // Moving by velocity (0, 1.0, 0) takes y from 1.0 to 2.0, but only for the particle on the
        // chosen side of the domain.
        EXPECT_EQ(system.particles[0].position.y, inside ? 2 * kOne : kOne) << inside;
        EXPECT_EQ(system.particles[1].position.y, inside ? kOne : 2 * kOne) << inside;
    }
    ParticleSystem system(4, Ref<Renderer>(), 0);
    system.particles = {particleAt(0, 0), particleAt(90 * kOne, 0)};
    // An Age with no domain affects every particle, wherever it is.
    Age everyone(5);
    runOnce(everyone, system);
    EXPECT_EQ(system.particles[0].age, 5);
    EXPECT_EQ(system.particles[1].age, 5);
}

// ---- motion and attributes ----

struct Rule {
    // Passed to SCOPED_TRACE, so a failing expectation names its case.
    std::string name;
    // Builds a new action for each case, so state such as a sine phase never carries from one case
    // to the next.
    std::function<Ref<Action>()> make;
    // Runs before the action is built, which lets the bound cases set their global vector before
    // the action that refers to it exists.
    std::function<void(Particle&)> prepare;
    int runs;
    std::function<void(const Particle&)> check;
};

// Globals referred to by BindVelocity and BoundTargetColor; each case's prepare step sets them,
// and they keep that value afterwards.
basic_uVector<int> g_bound = v3(0, 0, 0);
basic_uVector<int> g_boundColour = v3(0, 0, 0);

TEST(MotionActions, RulesPerParticle) {
    // Each case starts from a particle at the origin with default attributes. The default alpha is
    // 1.0 (raw 4096), so StepAlpha(0, 68) reaches 4096 - 60 × 68 = 16 after 60 steps, and on the
    // 61st the step stops at 0 rather than passing it. MoveTo at rate one half goes halfway each
    // run: 0 to 4.0, then 6.0. CapSpeed(kOne) turns 3.0 into 4095, one raw unit below the cap.
    // TargetAlpha(0, kOne / 4) takes alpha from 1.0 to 0.75.
    const Rule rules[] = {
        {"Move", [] { return Ref<Action>(new Move()); }, [](Particle& p) { p.velocity = v3(1, -2, 3); }, 2,
         [](const Particle& p) { EXPECT_EQ(p.position, v3(2, -4, 6)); }},
        {"MoveTo all the way", [] { return Ref<Action>(new MoveTo(v3(kOne, 2 * kOne, -kOne), v3(kOne, kOne, kOne))); },
         [](Particle&) {}, 1, [](const Particle& p) { EXPECT_EQ(p.position, v3(kOne, 2 * kOne, -kOne)); }},
        {"MoveTo at rate 0", [] { return Ref<Action>(new MoveTo(v3(kOne, kOne, kOne), v3(0, 0, 0))); },
         [](Particle&) {}, 5, [](const Particle& p) { EXPECT_EQ(p.position, v3(0, 0, 0)); }},
        {"MoveTo halfway", [] { return Ref<Action>(new MoveTo(v3(8 * kOne, 0, 0), v3(kOne / 2, 0, 0))); },
         [](Particle&) {}, 2, [](const Particle& p) { EXPECT_EQ(p.position.x, 6 * kOne); }},
        {"MoveSineX first run", [] { return Ref<Action>(new MoveSineX(2, 16384)); },
         [](Particle& p) { p.startPosition = v3(kOne, 0, 0); }, 1,
         [](const Particle& p) { EXPECT_EQ(p.position.x, kOne); }},
        {"MoveSineX second run", [] { return Ref<Action>(new MoveSineX(2, 16384)); },
         [](Particle& p) { p.startPosition = v3(kOne, 5, 0); }, 2,
         [](const Particle& p) {
             // The first run uses phase 0 and leaves x at its start. The second uses phase 16384,
             // a quarter turn; fx::sin16 gives 4096 there, and the expected 8192 is twice that.
             EXPECT_EQ(p.position.x, kOne + 8192);
             // A y of 5 in startPosition is not copied into position.
             EXPECT_EQ(p.position.y, 0) << "y is left alone";
         }},
        {"SineAgeX young", [] { return Ref<Action>(new SineAgeX(2)); },
         [](Particle& p) {
             p.startPosition = v3(3 * kOne, 0, 0);
             // At this age the particle's x is expected to stay at startPosition.x.
             p.age = 65535;
         },
         1, [](const Particle& p) { EXPECT_EQ(p.position.x, 3 * kOne); }},
        {"SineAgeX a quarter turn", [] { return Ref<Action>(new SineAgeX(2)); },
         [](Particle& p) { p.age = 0x4000 * kOne; }, 1, [](const Particle& p) { EXPECT_EQ(p.position.x, 8192); }},
        {"Rotate", [] { return Ref<Action>(new Rotate()); }, [](Particle& p) { p.angularVelocity = v3(1, 2, 3); }, 3,
         [](const Particle& p) { EXPECT_EQ(p.rotation, v3(3, 6, 9)); }},
        {"Age", [] { return Ref<Action>(new Age(100)); }, [](Particle&) {}, 3,
         [](const Particle& p) { EXPECT_EQ(p.age, 300); }},
        {"Stop", [] { return Ref<Action>(new Stop()); }, [](Particle& p) { p.velocity = v3(9, 9, 9); }, 1,
         [](const Particle& p) { EXPECT_EQ(p.velocity, v3(0, 0, 0)); }},
        {"StopAlpha at the threshold", [] { return Ref<Action>(new StopAlpha(2048, true)); },
         [](Particle& p) {
             // An alpha equal to the threshold counts, so the particle stops.
             p.alpha = 2048;
             p.velocity = v3(1, 1, 1);
         },
         1, [](const Particle& p) { EXPECT_EQ(p.velocity, v3(0, 0, 0)); }},
        {"StopAlpha below it", [] { return Ref<Action>(new StopAlpha(2048, true)); },
         [](Particle& p) {
             // One raw unit below the threshold, the velocity stays as it was.
             p.alpha = 2047;
             p.velocity = v3(1, 1, 1);
         },
         1, [](const Particle& p) { EXPECT_EQ(p.velocity, v3(1, 1, 1)); }},
        {"AddVelocity", [] { return Ref<Action>(new AddVelocity(v3(1, 0, -1))); }, [](Particle&) {}, 4,
         [](const Particle& p) { EXPECT_EQ(p.velocity, v3(4, 0, -4)); }},
        {"BindVelocity reads the bound vector when it runs",
         [] { return Ref<Action>(new BindVelocity(g_bound, v3(2 * kOne, kOne / 2, kOne))); },
         [](Particle&) { g_bound = v3(kOne, kOne, 7); }, 1,
         [](const Particle& p) { EXPECT_EQ(p.velocity, v3(2 * kOne, kOne / 2, 7)); }},
        {"MulSpeed", [] { return Ref<Action>(new MulSpeed(2 * kOne)); },
         [](Particle& p) { p.velocity = v3(3 * kOne, 4 * kOne, 0); }, 1,
         [](const Particle& p) { EXPECT_EQ(p.velocity, v3(6 * kOne, 8 * kOne, 0)); }},
        {"MulSpeed at rest", [] { return Ref<Action>(new MulSpeed(2 * kOne)); }, [](Particle&) {}, 1,
         [](const Particle& p) { EXPECT_EQ(p.velocity, v3(0, 0, 0)); }},
        {"CapSpeed", [] { return Ref<Action>(new CapSpeed(kOne)); },
         [](Particle& p) { p.velocity = v3(3 * kOne, 0, 0); }, 1,
         [](const Particle& p) { EXPECT_EQ(p.velocity, v3(4095, 0, 0)); }},
        {"CapSpeed under the cap", [] { return Ref<Action>(new CapSpeed(kOne)); },
         [](Particle& p) { p.velocity = v3(kOne, 0, 0); }, 1,
         [](const Particle& p) { EXPECT_EQ(p.velocity, v3(kOne, 0, 0)); }},
        {"CapXSpeed", [] { return Ref<Action>(new CapXSpeed(kOne)); },
         [](Particle& p) { p.velocity = v3(-10000, -10000, 10000); }, 1,
         [](const Particle& p) { EXPECT_EQ(p.velocity, v3(-kOne, -10000, 10000)); }},
        {"CapXSpeed under the cap", [] { return Ref<Action>(new CapXSpeed(kOne)); },
         [](Particle& p) { p.velocity = v3(3000, 0, 0); }, 1, [](const Particle& p) { EXPECT_EQ(p.velocity.x, 3000); }},
        {"CapYSpeed", [] { return Ref<Action>(new CapYSpeed(kOne)); },
         [](Particle& p) { p.velocity = v3(10000, 10000, 0); }, 1,
         [](const Particle& p) { EXPECT_EQ(p.velocity, v3(10000, kOne, 0)); }},
        {"CapZSpeed", [] { return Ref<Action>(new CapZSpeed(kOne)); },
         [](Particle& p) { p.velocity = v3(0, 0, -5000); }, 1,
         [](const Particle& p) { EXPECT_EQ(p.velocity, v3(0, 0, -kOne)); }},
        {"TargetColor", [] { return Ref<Action>(new TargetColor(v3(0, kOne, 0), kOne / 2)); }, [](Particle&) {}, 1,
         [](const Particle& p) { EXPECT_EQ(p.color, v3(kOne / 2, kOne, kOne / 2)); }},
        {"BoundTargetColor", [] { return Ref<Action>(new BoundTargetColor(g_boundColour, kOne)); },
         [](Particle&) { g_boundColour = v3(1, 2, 3); }, 1, [](const Particle& p) { EXPECT_EQ(p.color, v3(1, 2, 3)); }},
        {"StepAlpha lands on its target", [] { return Ref<Action>(new StepAlpha(0, 68)); }, [](Particle&) {}, 61,
         [](const Particle& p) { EXPECT_EQ(p.alpha, 0); }},
        {"StepAlpha after 60 steps", [] { return Ref<Action>(new StepAlpha(0, 68)); }, [](Particle&) {}, 60,
         [](const Particle& p) { EXPECT_EQ(p.alpha, 16); }},
        {"StepAlpha upward", [] { return Ref<Action>(new StepAlpha(kOne, 100)); }, [](Particle& p) { p.alpha = 0; }, 3,
         [](const Particle& p) { EXPECT_EQ(p.alpha, 300); }},
        {"StepAlpha on its target", [] { return Ref<Action>(new StepAlpha(kOne, 68)); }, [](Particle&) {}, 1,
         [](const Particle& p) { EXPECT_EQ(p.alpha, kOne); }},
        {"TargetAlpha", [] { return Ref<Action>(new TargetAlpha(0, kOne / 4)); }, [](Particle&) {}, 1,
         [](const Particle& p) { EXPECT_EQ(p.alpha, 3 * kOne / 4); }},
        {"TargetSize", [] { return Ref<Action>(new TargetSize(v3(2 * kOne, 0, kOne), kOne / 2)); }, [](Particle&) {}, 1,
         [](const Particle& p) { EXPECT_EQ(p.size, v3(3 * kOne / 2, kOne / 2, kOne)); }},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        // A new system with one particle for each case keeps the cases apart.
        ParticleSystem system(2, Ref<Renderer>(), 0);
        system.particles.push_back(particleAt(0, 0));
        // The particle is prepared before the action is built (see the prepare field).
        rule.prepare(system.particles[0]);
        const Ref<Action> action = rule.make();
        for (int i = 0; i < rule.runs; ++i) {
            // Every rule is checked to kill nothing on every run, not only at the end.
            EXPECT_EQ(runOnce(*action, system), 0u) << "these actions never kill";
        }
        rule.check(system.particles[0]);
    }
}

TEST(MotionActions, SineWavePhaseAdvancesEveryRun) {
    MoveSineX wave(1, 1000);
    ParticleSystem empty(1, Ref<Renderer>(), 0);
    // Both runs are over an empty range.
    runOnce(wave, empty);
    runOnce(wave, empty);
    // The phase goes up by 1000 on each run even with no particles, so it moves per run and does
    // not wait for particles.
    EXPECT_EQ(wave.phase, 2000) << "also over an empty range";
}

// ---- destruction ----

std::vector<int> xs(const ParticleSystem& system, size_t count) {
    std::vector<int> out;
    for (size_t i = 0; i < count; ++i) out.push_back(system.particles[i].position.x);
    return out;
}

TEST(DestroyActions, KillWhatMeetsTheCondition) {
    // Builds a system whose particles sit at x = 0, 1, 2 and so on with the given alphas, so x
    // tells which particle ended up where.
    auto withAlphas = [](std::vector<int> alphas) {
        auto system = std::make_unique<ParticleSystem>(8, Ref<Renderer>(), 0);
        int x = 0;
        for (int a : alphas) {
            Particle p = particleAt(x++, 0);
            p.alpha = a;
            system->particles.push_back(p);
        }
        return system;
    };
    auto faded = withAlphas({4096, 100, 127, 128});
    DestroyAlpha belowVisible(128, false);
    // Alphas 100 and 127 are below 128 and die; 4096 and 128 survive.
    EXPECT_EQ(runOnce(belowVisible, *faded), 2u);
    EXPECT_EQ(xs(*faded, 2), (std::vector<int>{0, 3})) << "survivors first: 128 survives";

    auto aged = withAlphas({0, 0});
    aged->particles[0].age = 4096;
    aged->particles[1].age = 4095;
    DestroyAge old(4096, true);
    EXPECT_EQ(runOnce(old, *aged), 1u);
    // Age 4096 meets the limit and dies; the 4095 survivor moves to the front.
    EXPECT_EQ(aged->particles[0].age, 4095);

    auto sized = withAlphas({0, 0});
    sized->particles[0].size = v3(kOne, 2 * kOne, kOne);
    sized->particles[1].size = v3(kOne, kOne - 1, 2 * kOne);
    DestroySize big(v3(kOne, kOne, kOne), true);
    EXPECT_EQ(runOnce(big, *sized), 1u);
    // The second particle survives with y one raw unit under the bound, even though its z is above
    // it.
    EXPECT_EQ(sized->particles[0].size, v3(kOne, kOne - 1, 2 * kOne));

    auto moving = withAlphas({0, 0, 0});
    moving->particles[0].velocity = v3(3 * kOne, 4 * kOne, 0);
    moving->particles[1].velocity = v3(kOne - 1, 0, 0);
    DestroySpeed slow(kOne, false);
    // Speeds 5.0, kOne - 1 and 0: the two below 1.0 die and the 5.0 particle stays in front.
    EXPECT_EQ(runOnce(slow, *moving), 2u);
    EXPECT_EQ(moving->particles[0].velocity, v3(3 * kOne, 4 * kOne, 0));
}

TEST(DestroyActions, KillingWalkOrderAndFilters) {
    ParticleSystem system(8, Ref<Renderer>(), 0);
    system.particles = {particleAt(1, 0), particleAt(2, 0), particleAt(3, 0)};
    system.particles[0].alpha = 0;
    DestroyAlpha fadedOut(128, false);
    EXPECT_EQ(runOnce(fadedOut, system), 1u);
    // The dead particle changes places with the last one, which is a swap, not a shift, so the
    // survivors do not keep their order.
    EXPECT_EQ(xs(system, 3), (std::vector<int>{3, 2, 1})) << "the last moves into the gap; the killed one is last";

    // A domain limits the kills to the particles inside it, whatever their value.
    system.particles = {particleAt(0, 0), particleAt(100 * kOne, 0), particleAt(kOne, 0)};
    for (Particle& p : system.particles) p.alpha = 0;
    // With the box covering x from 0 to 2.0, the particles at 0 and 1.0 die and the one at 100.0
    // is kept.
    DestroyAlpha nearOrigin(128, false, Ref<Domain>(new AABox(basic_uBox<int>(0, 0, 0, 2 * kOne, 2 * kOne, 0))), true);
    EXPECT_EQ(runOnce(nearOrigin, system), 2u);
    EXPECT_EQ(system.particles[0].position.x, 100 * kOne);

    system.particles = {particleAt(0, 0), particleAt(1, 0), particleAt(2, 0)};
    Destroy all;
    EXPECT_EQ(runOnce(all, system), 3u);
    EXPECT_EQ(xs(system, 3), (std::vector<int>{0, 1, 2})) << "without a domain nothing is moved";
    DestroyAlpha everyone(kOne + 1, false);
    // The dead particles are still in the vector, so a second killer counts them again.
    EXPECT_EQ(runOnce(everyone, system), 3u);
    system.particles.clear();
    // An empty range gives 0.
    EXPECT_EQ(runOnce(all, system), 0u);

    system.particles = {particleAt(0, 0), particleAt(5 * kOne, 0)};
    Destroy outside(Ref<Domain>(new Point(0, 0, 0)), false);
    // With false the domain selects the particles outside it: the one at 5.0 dies and the origin
    // particle remains.
    EXPECT_EQ(runOnce(outside, system), 1u);
    EXPECT_EQ(system.particles[0].position.x, 0);
}

// Runs its sub-actions while `open` is set.
class Gate : public ConditionalBase {
public:
    unsigned run(ParticleIterator first, ParticleIterator last) override {
        // When closed, the sub-actions are skipped and nothing is reported killed.
        return open ? runSubActions(first, last) : 0;
    }
    bool open = false;
};

TEST(ConditionalActions, SubActionsRunWhileTheConditionHolds) {
    ParticleSystem system(8, Ref<Renderer>(), 0);
    // The raw pointer is kept so the test can open the gate; the Ref pushed next owns the object.
    auto* gate = new Gate();
    system.actions.push_back(Ref<Action>(gate));
    const Ref<Action> age(new Age(1));
    const Ref<Action> destroyOld(new DestroyAge(3, true));
    gate->addSubAction(age);
    gate->addSubAction(destroyOld);
    gate->addSubAction(age);
    EXPECT_EQ(gate->getNumSubActions(), 3);
    // The count is the local Ref plus the two entries that share it.
    EXPECT_EQ(age.useCount(), 3);
    system.particles = {particleAt(0, 0), particleAt(1, 0)};
    system.particles[1].age = 2;

    system.update();
    EXPECT_EQ(system.particles[0].age, 0) << "closed: nothing runs";
    gate->open = true;
    system.update();
    // Age, DestroyAge(3), then Age again: the second particle goes from 2 to 3 and dies before the
    // second Age. update() removes it, so the size drops.
    ASSERT_EQ(system.particles.size(), 1u) << "aged to 3, then destroyed";
    // The survivor went 0, 1, 2 because both Age entries reached it.
    EXPECT_EQ(system.particles[0].age, 2) << "aged by both Age entries";

    gate->delSubAction(age);
    EXPECT_EQ(gate->getNumSubActions(), 1) << "both entries of the same action go";
    EXPECT_EQ(age.useCount(), 1);
    // A different Age with the same settings matches nothing, so removal goes by object and not by
    // value.
    gate->delSubAction(Ref<Action>(new Age(1)));
    EXPECT_EQ(gate->getNumSubActions(), 1);

    // Two killers over the same particles: the second sees only the survivors of the first.
    system.particles = {particleAt(0, 0), particleAt(1, 0), particleAt(2, 0)};
    gate->subActions = {Ref<Action>(new Destroy()), Ref<Action>(new Destroy())};
    // The total is 3, not 6: between sub-actions the range narrows to the first one's survivors,
    // so the second Destroy finds none.
    EXPECT_EQ(gate->run(system.particles.begin(), system.particles.end()), 3u);
}

// ---- attraction and repulsion ----

ParticleSystem* pair(ParticleSystem& system, basic_uVector<int> a, basic_uVector<int> b) {
    // Replaces the particles with two new ones at rest and returns the system so a call can take
    // it as its argument.
    system.particles = {particleAt(a.x, a.y, a.z), particleAt(b.x, b.y, b.z)};
    return &system;
}

TEST(ForceActions, PairsPullAndPush) {
    ParticleSystem system(4, Ref<Renderer>(), 0);
    Attraction attract(kOne, 0, 2 * kOne);
    Repulsion repel(kOne, 0, 2 * kOne);

    runOnce(attract, *pair(system, v3(0, 0, 0), v3(kOne, 0, 0)));
    // One apart, each particle gains a velocity of 1.0 toward the other.
    EXPECT_EQ(system.particles[0].velocity, v3(kOne, 0, 0));
    EXPECT_EQ(system.particles[1].velocity, v3(-kOne, 0, 0));

    runOnce(repel, *pair(system, v3(0, 0, 0), v3(0, kOne, 0)));
    EXPECT_EQ(system.particles[0].velocity, v3(0, -kOne, 0));
    EXPECT_EQ(system.particles[1].velocity, v3(0, kOne, 0));

    runOnce(attract, *pair(system, v3(5, 5, 5), v3(5, 5, 5)));
    EXPECT_EQ(system.particles[0].velocity, v3(0, 0, 0)) << "no direction between equal positions";

    runOnce(attract, *pair(system, v3(0, 0, 0), v3(3 * kOne, 0, 0)));
    // The particles are 3.0 apart, past the 2 * kOne given as the third argument, so no force
    // applies.
    EXPECT_EQ(system.particles[1].velocity, v3(0, 0, 0)) << "beyond the radius";

    // Only the first particle of a pair is filtered.
    Attraction filtered(kOne, 0, 2 * kOne, Ref<Domain>(new Point(0, 0, 0)), true);
    runOnce(filtered, *pair(system, v3(0, 0, 0), v3(kOne, 0, 0)));
    // When the earlier particle is at the origin, the pair is acted on and the later one is
    // pulled.
    EXPECT_EQ(system.particles[1].velocity, v3(-kOne, 0, 0));
    runOnce(filtered, *pair(system, v3(kOne, 0, 0), v3(0, 0, 0)));
    EXPECT_EQ(system.particles[0].velocity, v3(0, 0, 0));
    // When only the later particle is at the origin, neither one moves.
    EXPECT_EQ(system.particles[1].velocity, v3(0, 0, 0));
}

// Fixes at construction the power that AttractBase and RepelBase take as an argument to their run.
template <class Base>
class ToDomain : public Base {
public:
    ToDomain(unsigned power, Ref<Domain> target, int strength, int epsilon, int radius)
        : Base(target, strength, epsilon, radius), m_power(power) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override { return Base::run(first, last, m_power); }

private:
    unsigned m_power;
};

TEST(ForceActions, DomainForcesFallOffWithAPower) {
    ParticleSystem system(4, Ref<Renderer>(), 0);
    const Ref<Domain> origin(new Point(0, 0, 0));
    ToDomain<AttractBase> flat(0, origin, kOne, 0, 16 * kOne);
    runOnce(flat, *pair(system, v3(kOne, 0, 0), v3(0, 3 * kOne, 0)));
    // With power 0 the distance does not weaken the force: 1.0 at a distance of 1.0.
    EXPECT_EQ(system.particles[0].velocity, v3(-kOne, 0, 0)) << "power 0: the same force at any distance";
    // The unit direction from a length of 3.0 rounds to kOne - 1, the same shortfall that
    // HalfSpace shows.
    EXPECT_EQ(system.particles[1].velocity, v3(0, -(kOne - 1), 0)) << "the direction of 3.0 rounds a unit short";

    ToDomain<AttractBase> square(2, origin, kOne, 0, 16 * kOne);
    runOnce(square, *pair(system, v3(2 * kOne, 0, 0), v3(0, 0, 20 * kOne)));
    // Power 2 at a distance of 2.0 gives 1 / 2², a quarter.
    EXPECT_EQ(system.particles[0].velocity, v3(-kOne / 4, 0, 0));
    EXPECT_EQ(system.particles[1].velocity, v3(0, 0, 0)) << "beyond the radius";

    // Power 1, with epsilon 1.0 added to the distance.
    ToDomain<RepelBase> push(1, origin, kOne, kOne, 16 * kOne);
    runOnce(push, *pair(system, v3(kOne, 0, 0), v3(0, 0, 0)));
    EXPECT_EQ(system.particles[0].velocity, v3(kOne / 2, 0, 0)) << "1 / (1.0 + epsilon 1.0), away";
    EXPECT_EQ(system.particles[1].velocity, v3(0, 0, 0)) << "on the domain: no direction";
}

}  // namespace
