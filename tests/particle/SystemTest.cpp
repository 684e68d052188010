// The particle source and the particle system: what a new particle gets from its domains, when the
// actions run, how kills leave the list, and how drawing is offset and reported.
#include "ParticleTestSupport.h"

#include "dslib/particle/ParticleSource.h"
#include "dslib/particle/ParticleSystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using namespace dslib::particle;
using dslib::basic_uBox;
using particle_test::Frames;
using particle_test::kOne;
using particle_test::particleAt;
using particle_test::seed;
using particle_test::v3;

// Records each run (the number of particles it was given) and kills the first `kills` particles.
class Probe : public Action {
public:
    // A kill count of zero makes the probe record runs and kill nothing.
    explicit Probe(unsigned kills = 0) : m_kills(kills) {}
    // Each pass kills whatever sits at `first`. The `first != last` check stops the loop when the
    // range runs out, so the probe never returns more kills than it was handed particles.
    unsigned run(ParticleIterator first, ParticleIterator last) override {
        // The length is recorded before any kill, so it is the number of particles the run was
        // given.
        ranges.push_back(static_cast<int>(last - first));
        unsigned killed = 0;
        while (killed < m_kills && first != last) {
            killParticle(first, last);
            ++killed;
        }
        return killed;
    }
    // The method is const, which is why `draws` is mutable. RendererKillsAndDebugDrawing expects
    // exactly one call, from the render made while ms_showDomains is set.
    void draw() const override { ++draws; }

    std::vector<int> ranges;
    mutable int draws = 0;

private:
    unsigned m_kills;
};

// Records the global translation it saw and the particles it was given; kills on request.
class SpyRenderer : public Renderer {
public:
    // The translation is read inside update, so the test sees the offset the system applies while
    // drawing, not the value restored after render returns.
    unsigned update(unsigned, ParticleIterator first, ParticleIterator last) override {
        const int32_t* t = theDSLib.m_pCommandBuffer->getGlobalModelviewTranslate();
        seen = v3(t[0], t[1], t[2]);
        updates.push_back(static_cast<int>(last - first));
        // The returned count tells the system how many particles to drop.
        // RendererKillsAndDebugDrawing expects them gone before render is called.
        return killOnUpdate;
    }
    unsigned render(ParticleIterator first, ParticleIterator last) override {
        renders.push_back(static_cast<int>(last - first));
        return killOnRender;
    }

    dslib::basic_uVector<int> seen;
    std::vector<int> updates;
    std::vector<int> renders;
    unsigned killOnUpdate = 0;
    unsigned killOnRender = 0;
};

TEST(Source, DefaultsFillAFreshParticle) {
    const Source source;
    Particle p;
    // The nonzero frameCountdown and flags show that generate overwrites these fields rather than
    // leaving them as they were.
    p.frameCountdown = 9;
    p.flags = 0xFF;
    source.generate(p);
    EXPECT_EQ(p.position, v3(0, 0, 0));
    EXPECT_EQ(p.velocity, v3(0, 0, 0));
    EXPECT_EQ(p.rotation, v3(0, 0, 0));
    EXPECT_EQ(p.angularVelocity, v3(0, 0, 0));
    EXPECT_EQ(p.size, v3(kOne, kOne, kOne));
    EXPECT_EQ(p.color, v3(kOne, kOne, kOne));
    EXPECT_EQ(p.alpha, kOne);
    EXPECT_EQ(p.age, 0);
    EXPECT_EQ(p.frame, 255) << "not started";
    EXPECT_EQ(p.frameCountdown, 0);
    EXPECT_EQ(p.spriteIndex, 0);
    EXPECT_EQ(p.flags, 0);

    // Seeding makes the random sample from the box repeatable.
    seed(1);
    Source boxed(Ref<Domain>(new AABox(basic_uBox<int>(0, 0, 0, 40 * kOne, 40 * kOne, 0))));
    boxed.generate(p);
    // startPosition copies whatever position was sampled, so it matches even for a random box
    // domain.
    EXPECT_EQ(p.startPosition, p.position);
}

// The cases show the whole part is x shifted right by 12. For example, 0x2FFF gives 2 and -1 gives
// -1, whose low byte is 255. INT_MIN gives -524288, whose low byte is 0 but whose nonzero value
// still sets the flag, as does each other nonzero whole part.
TEST(Source, FlagBitsAndSpriteIndexFromWholeParts) {
    struct Case {
        int x;
        bool flag;
        uint8_t spriteIndex;
    } const cases[] = {
        {0, false, 0},   {4095, false, 0},   {4096, true, 1},    {0x2FFF, true, 2},
        {-1, true, 255}, {-4096, true, 255}, {INT_MIN, true, 0},
    };
    for (const Case& c : cases) {
        // With reverse, loop and kill-at-end assigned below, the two trailing constructor domains
        // make up the five bits expected as 0x1F.
        Source source(Ref<Domain>(), Ref<Domain>(), Ref<Domain>(), Ref<Domain>(), Ref<Domain>(), Ref<Domain>(),
                      Ref<Domain>(), Ref<Domain>(new Point(c.x, 0, 0)), Ref<Domain>(new Point(c.x, 0, 0)));
        source.reverseDomain = Ref<Domain>(new Point(c.x, 0, 0));
        source.loopDomain = Ref<Domain>(new Point(c.x, 0, 0));
        source.killAtEndDomain = Ref<Domain>(new Point(c.x, 0, 0));
        source.spriteIndexDomain = Ref<Domain>(new Point(c.x, 0, 0));
        Particle p;
        source.generate(p);
        EXPECT_EQ(p.flags, c.flag ? 0x1F : 0x00) << c.x;
        EXPECT_EQ(p.spriteIndex, c.spriteIndex) << c.x;
    }
}

TEST(Source, CopiesShareTheirDomains) {
    const Ref<Domain> position(new Point(1, 2, 3));
    {
        Source a(position);
        // The count is two: the test's own reference plus the source's copy.
        EXPECT_EQ(position.useCount(), 2);
        // Copying adds a third reference rather than cloning the domain. Leaving the block
        // releases both sources and drops the count back to one.
        Source b(a);
        EXPECT_EQ(position.useCount(), 3);
        // Default domains are shared by the copy too, not only the ones passed in.
        EXPECT_EQ(b.sizeDomain.get(), a.sizeDomain.get());
    }
    EXPECT_EQ(position.useCount(), 1);

    // A member a builder emptied samples as the origin.
    Source emptied;
    emptied.sizeDomain = Ref<Domain>();
    Particle p;
    emptied.generate(p);
    EXPECT_EQ(p.size, v3(0, 0, 0));
}

TEST(ParticleSystem, StartDelayCountsUpdates) {
    struct Case {
        unsigned delay;
        unsigned firstRun;
    } const cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const Case& c : cases) {
        // updateCount rises on every update, delayed or not. Delays 0 and 1 both run actions on
        // the first update, and a delay of 3 first runs them on the third.
        ParticleSystem system(4, Ref<Renderer>(), c.delay);
        auto* probe = new Probe();
        system.actions.push_back(Ref<Action>(probe));
        unsigned firstRun = 0;
        // The loop stops at the first update that ran the probe, giving up after five.
        for (unsigned u = 1; u <= 5 && firstRun == 0; ++u) {
            system.update();
            EXPECT_EQ(system.updateCount, u);
            if (!probe->ranges.empty())
                firstRun = u;
        }
        EXPECT_EQ(firstRun, c.firstRun) << "delay " << c.delay;
    }
}

TEST(ParticleSystem, StoppedAndInactiveSystems) {
    Frames frames;
    auto* spy = new SpyRenderer();
    ParticleSystem system(4, Ref<Renderer>(spy), 0);
    auto* probe = new Probe();
    system.actions.push_back(Ref<Action>(probe));
    // One particle, so a renderer update reports a range of length 1.
    system.particles.push_back(particleAt(0, 0));

    // A stopped system neither counts the update, runs actions nor calls the renderer.
    system.flags = ParticleSystem::PS_FLAG_STOPPED;
    system.update();
    system.render();
    EXPECT_EQ(system.updateCount, 0u) << "a stopped system does not count";
    EXPECT_TRUE(probe->ranges.empty());
    EXPECT_TRUE(spy->updates.empty());

    system.flags = ParticleSystem::PS_FLAG_INACTIVE;
    system.update();
    system.render();
    EXPECT_EQ(system.updateCount, 1u);
    EXPECT_TRUE(probe->ranges.empty()) << "an inactive system runs no action";
    EXPECT_EQ(spy->updates, std::vector<int>{1}) << "but still draws";

    // A hidden system still runs its actions (the probe's second entry) but never reaches the
    // renderer.
    system.flags = ParticleSystem::PS_FLAG_HIDDEN;
    system.update();
    system.render();
    EXPECT_EQ(probe->ranges.size(), 1u);
    EXPECT_EQ(spy->updates.size(), 1u) << "a hidden system is not drawn";
}

// The callback takes no context beyond the system and index, so the recorded positions live in a
// global cleared before use.
std::vector<int> g_killed;
void recordKill(ParticleSystem* system, int index) {
    // The particle is still in the list when the callback hears of it.
    ASSERT_LT(static_cast<size_t>(index), system->particles.size());
    g_killed.push_back(system->particles[index].position.x);
}

TEST(ParticleSystem, KillsAreDroppedBeforeTheNextActionRuns) {
    ParticleSystem system(8, Ref<Renderer>(), 0);
    for (int i = 0; i < 5; ++i) system.particles.push_back(particleAt(i, 0));
    system.killCallback = recordKill;
    auto* killer = new Probe(2);
    auto* after = new Probe();
    system.actions.push_back(Ref<Action>(killer));
    system.actions.push_back(Ref<Action>(after));
    g_killed.clear();
    system.update();
    // Killing 0 then (its replacement) 4 leaves 3, 1, 2 and puts 4, 0 at the back: told highest index first.
    EXPECT_EQ(g_killed, (std::vector<int>{0, 4}));
    // The second action sees three particles, so the first action's two kills were removed before
    // it ran.
    EXPECT_EQ(after->ranges, std::vector<int>{3});
    ASSERT_EQ(system.particles.size(), 3u);
    EXPECT_EQ(system.particles[0].position.x, 3);
    EXPECT_EQ(system.particles[1].position.x, 1);
    EXPECT_EQ(system.particles[2].position.x, 2);

    // More kills reported than particles live drop them all, no more.
    system.killLastNParticles(10);
    EXPECT_TRUE(system.particles.empty());

    // A callback that empties the list itself: the list does not grow back.
    system.particles.assign(4, particleAt(0, 0));
    // The lambda captures nothing, so it converts to the same plain callback type as recordKill.
    system.killCallback = [](ParticleSystem* s, int) { s->particles.clear(); };
    system.killLastNParticles(2);
    EXPECT_TRUE(system.particles.empty());
}

TEST(ParticleSystem, RendererKillsAndDebugDrawing) {
    Frames frames;
    auto* spy = new SpyRenderer();
    ParticleSystem system(8, Ref<Renderer>(spy), 0);
    for (int i = 0; i < 5; ++i) system.particles.push_back(particleAt(i, 0));
    // Trace: five particles, the update kills one so render sees four, and render kills two more,
    // leaving two.
    spy->killOnUpdate = 1;
    spy->killOnRender = 2;
    system.render();
    EXPECT_EQ(spy->updates, std::vector<int>{5});
    EXPECT_EQ(spy->renders, std::vector<int>{4}) << "the update's kill is dropped before render";
    EXPECT_EQ(system.particles.size(), 2u);

    auto* probe = new Probe();
    ParticleSystem bare(4, Ref<Renderer>(), 0);
    bare.actions.push_back(Ref<Action>(probe));
    bare.particles.push_back(particleAt(0, 0));
    // The flag is static and shared by every system, so it is cleared again before the next render
    // and before later tests.
    ParticleSystem::ms_showDomains = true;
    bare.render();
    ParticleSystem::ms_showDomains = false;
    bare.render();
    EXPECT_EQ(probe->draws, 1);
    // The render without a renderer left the particle in place.
    EXPECT_EQ(bare.particles.size(), 1u) << "nothing to kill without a renderer";
}

TEST(ParticleSystem, DrawingOffsetByAPosition) {
    Frames frames;
    auto* spy = new SpyRenderer();
    ParticleSystem system(4, Ref<Renderer>(spy), 0);
    system.particles.push_back(particleAt(0, 0));
    // The buffer translation starts at 100, 200, 300 so the offset and its restoration can be told
    // apart.
    frames.buffer().setGlobalModelviewTranslate(100, 200, 300);

    system.render(v3(5, 6, 7), 99);
    // 100+5 and 200+6 are applied, while z stays at 300.
    EXPECT_EQ(spy->seen, v3(105, 206, 300)) << "x and y move, z does not";
    const int32_t* after = frames.buffer().getGlobalModelviewTranslate();
    EXPECT_EQ(v3(after[0], after[1], after[2]), v3(100, 200, 300));

    // With the absolute flag the position argument is ignored and the buffer translation passes
    // through untouched.
    system.flags = ParticleSystem::PS_FLAG_ABSOLUTE;
    system.render(v3(5, 6, 7), 99);
    EXPECT_EQ(spy->seen, v3(100, 200, 300)) << "positions already on the screen";
}

TEST(ParticleSystem, PoolIsReservedAndResized) {
    ParticleSystem system(10, Ref<Renderer>(), 0);
    EXPECT_GE(system.particles.capacity(), 10u);
    const Particle* storage = system.particles.data();
    // Asking for 100 particles stops at maxParticles, 10.
    BurstCreate burst(Source(), &system, 100, true);
    burst.run(system.particles.begin(), system.particles.end());
    EXPECT_EQ(system.particles.size(), 10u) << "never past maxParticles";
    // An unchanged data pointer shows creation filled the storage reserved by the constructor.
    EXPECT_EQ(system.particles.data(), storage) << "no reallocation";

    // Shrinking cuts both size and capacity to exactly the new maximum.
    system.maxParticles = 4;
    system.resizeParticleList();
    EXPECT_EQ(system.particles.size(), 4u);
    EXPECT_EQ(system.particles.capacity(), 4u);

    // Growing reserves at least the new maximum but adds no particles.
    system.maxParticles = 6;
    system.resizeParticleList();
    EXPECT_GE(system.particles.capacity(), 6u);
    EXPECT_EQ(system.particles.size(), 4u);
}

// Raising maxParticles without resizing leaves creation within the storage the pool has.
TEST(ParticleSystem, CreationStaysInsideThePool) {
    ParticleSystem system(3, Ref<Renderer>(), 0);
    // The capacity left after shrink_to_fit, not maxParticles, bounds the first burst.
    system.particles.shrink_to_fit();
    const size_t capacity = system.particles.capacity();
    system.maxParticles = 50;
    BurstCreate burst(Source(), &system, 50, true);
    burst.run(system.particles.begin(), system.particles.end());
    EXPECT_EQ(system.particles.size(), capacity);
    // After resizing reserves room for 50, the reset burst can fill the list up to the raised
    // maximum.
    system.resizeParticleList();
    burst.reset();
    burst.run(system.particles.begin(), system.particles.end());
    EXPECT_EQ(system.particles.size(), 50u);
}

}  // namespace
