/*
 * Holds the per-step particle actions and the helpers they share. Each run() receives a range
 * [first, last) of the system's particles and returns how many it killed. A kill swaps the dead
 * particle to the back of the range, so a caller can drop the returned count from the end.
 * Creation actions ignore the range and append through emit(), which is capped by maxParticles and
 * the list's current capacity. Other actions change only the particles their filter lets through:
 * motion and attribute actions change fields in place, and the attraction helpers add forces to
 * velocities.
 */
#include "dslib/particle/ParticleActions.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ParticleMath.h"
#include "dslib/particle/ParticleSystem.h"

namespace dslib {
namespace particle {

using namespace fx;

namespace {

// Appends up to `requested` particles made by the source, never past maxParticles. The pool never
// grows past the storage it has either, so a range an action is walking stays valid while a
// creation action runs beside it; a system whose maxParticles was raised grows once
// resizeParticleList gives it the room. A negative request makes nothing.
void emit(ParticleSystem* system, const Source& source, int32_t requested) {
    // A null system or a request of zero or less returns before touching the list.
    if (system == nullptr || requested <= 0) {
        return;
    }
    ParticleList& particles = system->particles;
    // Room is worked out in 64 bits and can be negative. For example, maxParticles 100, capacity
    // 64 and size 60 give room 4. A list already past the smaller limit gives a negative count,
    // and the loop then adds nothing.
    const int64_t room =
        std::min<int64_t>(int64_t(system->maxParticles), int64_t(particles.capacity())) - int64_t(particles.size());
    const int64_t count = std::min<int64_t>(requested, room);
    for (int64_t i = 0; i < count; ++i) {
        // Each particle is default-constructed in place and then filled by the source, so the
        // source sees a fresh particle every time.
        particles.emplace_back();
        source.generate(particles.back());
    }
}

// Applies `rule` to every particle of the range that the action's filter lets through.
template <class Rule>
unsigned forEachTreated(const Action& action, ParticleIterator first, ParticleIterator last, Rule rule) {
    for (ParticleIterator it = first; it != last; ++it) {
        if (action.treats(*it)) {
            rule(*it);
        }
    }
    // None of the rules kill, so the result is always 0.
    return 0;
}

// Walks the range, killing each particle that passes the filter and the condition; a kill moves the
// last particle into the gap, which is examined next.
template <class Condition>
unsigned killWhere(const Action& action, ParticleIterator first, ParticleIterator last, Condition condition) {
    unsigned kills = 0;
    ParticleIterator it = first;
    // last moves down by one on each kill, so the loop stops at the shrunken end and never reaches
    // the dead particles parked behind it.
    while (it != last) {
        if (action.treats(*it) && condition(*it)) {
            // `it` is not advanced here: the particle swapped into this slot has not been tested
            // yet.
            Action::killParticle(it, last);
            ++kills;
        } else {
            ++it;
        }
    }
    return kills;
}

// With `above` the test is value >= threshold; without it, value < threshold. For example, with
// threshold 10, a value of 10 matches only when `above` is true.
bool compare(int64_t value, int64_t threshold, bool above) { return (value >= threshold) == above; }

}  // namespace

// ---- Action ----

void Action::draw() const {
    // An action with no domain draws nothing.
    if (domain) {
        domain->draw();
    }
}

// The precondition is that it lies inside [first, last). last moves down by one, and the doomed
// particle trades places with the last live one, so the dead particle ends up just past the new
// last. No swap is needed when it already was the last.
void Action::killParticle(const ParticleIterator& it, ParticleIterator& last) {
    --last;
    if (it != last) {
        std::swap(*it, *last);
    }
}

// ---- creation ----

Create::Create(const Source& src, ParticleSystem* target, unsigned every, unsigned count)
    : source(src), system(target), interval(every), number(count) {}

unsigned Create::run(ParticleIterator, ParticleIterator) {
    // counter counts runs since the last batch. With interval 3, the first and second runs return
    // early, and the third emits and takes counter back to 0.
    ++counter;
    if (counter < interval) {
        return 0;
    }
    counter -= interval;  // the remainder carries over to the next batch
    emit(system, source, static_cast<int32_t>(number));
    return 0;
}

// This draws the source's position domain, which must be set.
void Create::draw() const { source.positionDomain->draw(); }

CreateForDuration::CreateForDuration(const Source& src, ParticleSystem* target, unsigned every, unsigned count,
                                     unsigned runs)
    : Create(src, target, every, count), duration(runs) {
    // Starting counter at interval makes the first run emit at once. With interval 3 the counter
    // then reads 1, so the next batch comes two runs later and after that every third run.
    counter = interval;
}

unsigned CreateForDuration::run(ParticleIterator first, ParticleIterator last) {
    // The batch for this run is emitted before the duration test, so the run on which runCount
    // first equals duration still emits with the old number. Later runs emit nothing while the
    // counter keeps ticking.
    Create::run(first, last);
    if (runCount >= duration) {
        number = 0;
    }
    ++runCount;
    return 0;
}

BurstCreate::BurstCreate(const Source& src, ParticleSystem* target, unsigned count, bool armed)
    : source(src), system(target), number(count), fired(!armed) {}

// A burst that finds the system full is spent all the same.
unsigned BurstCreate::run(ParticleIterator, ParticleIterator) {
    if (fired) {
        return 0;
    }
    emit(system, source, static_cast<int32_t>(number));
    // fired never goes back to false in this file, so a burst emits at most once.
    fired = true;
    return 0;
}

void BurstCreate::draw() const { source.positionDomain->draw(); }

RandomCreate::RandomCreate(const Source& src, ParticleSystem* target, Ref<Domain> delays, Ref<Domain> numbers)
    : source(src),
      system(target),
      delayDomain(delays ? std::move(delays) : Ref<Domain>(new Point(kOne, 0, 0))),
      numberDomain(numbers ? std::move(numbers) : Ref<Domain>(new Point(kOne, 0, 0))) {
    // The first delay and number are drawn at construction so the first run has values to test.
    generateCurrentDelayAndNumber();
}

void RandomCreate::generateCurrentDelayAndNumber() {
    // Only the x of each generated point is used, shifted right by 12 to drop its fraction bits.
    currentDelay = delayDomain->generate().x >> 12;
    currentNumber = numberDomain->generate().x >> 12;
}

// A delay of 0 or less makes a batch on every run.
unsigned RandomCreate::run(ParticleIterator, ParticleIterator) {
    counter = add(counter, 1);
    if (counter < currentDelay) {
        return 0;
    }
    // The counter restarts and a new delay and number are drawn after each batch, so each batch
    // can differ. A negative currentNumber makes emit add nothing.
    counter = 0;
    emit(system, source, currentNumber);
    generateCurrentDelayAndNumber();
    return 0;
}

void RandomCreate::draw() const { source.positionDomain->draw(); }

// ---- motion and attributes ----

unsigned Move::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) { p.position += p.velocity; });
}

unsigned MoveTo::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) {
        // Each axis closes the fraction `rate` of its remaining gap to the target, so particles
        // ease in rather than stop sharply.
        p.position.set(add(p.position.x, mul(sub(target.x, p.position.x), rate.x)),
                       add(p.position.y, mul(sub(target.y, p.position.y), rate.y)),
                       add(p.position.z, mul(sub(target.z, p.position.z), rate.z)));
    });
}

// The whole-unit amplitude is scaled by kOne in 64 bits and then wrapped back to int.
MoveSineX::MoveSineX(int wholeAmplitude, unsigned short step, Ref<Domain> filter, bool in)
    : Action(filter, in), amplitude(wrap(int64_t(wholeAmplitude) * kOne)), phaseStep(step) {}

unsigned MoveSineX::run(ParticleIterator first, ParticleIterator last) {
    // One phase for the whole run, advanced even when there is no particle.
    const int32_t s = sin16(phase);
    // The cast keeps the phase in 16 bits, so it wraps around instead of overflowing.
    phase = static_cast<uint16_t>(phase + phaseStep);
    // x is set from startPosition, not added to, so the swing stays centred on the start and does
    // not drift.
    return forEachTreated(*this, first, last,
                          [&](Particle& p) { p.position.x = add(p.startPosition.x, mul(amplitude, s)); });
}

SineAgeX::SineAgeX(int wholeAmplitude, Ref<Domain> filter, bool in)
    : Action(filter, in), amplitude(wrap(int64_t(wholeAmplitude) * kOne)) {}

unsigned SineAgeX::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) {
        // The whole part of the age, masked to 16 bits, is the angle, so the sway repeats every
        // 65536 whole units of age.
        const uint32_t angle = static_cast<uint32_t>(p.age >> 12) & 0xFFFFu;
        p.position.x = add(p.startPosition.x, mul(amplitude, sin16(angle)));
    });
}

unsigned Rotate::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) { p.rotation += p.angularVelocity; });
}

unsigned Age::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) { p.age = add(p.age, amount); });
}

unsigned Stop::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) { p.velocity = VECTOR_ZERO; });
}

unsigned StopAlpha::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) {
        // Only the velocity is cleared, so alpha keeps changing under other actions.
        if (compare(p.alpha, threshold, above)) {
            p.velocity = VECTOR_ZERO;
        }
    });
}

unsigned AddVelocity::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) { p.velocity += delta; });
}

unsigned BindVelocity::run(ParticleIterator first, ParticleIterator last) {
    // The bound is scaled once per run and the same vector is written to every treated particle.
    const basic_uVector<int> b(mul(bound.x, scale.x), mul(bound.y, scale.y), mul(bound.z, scale.z));
    return forEachTreated(*this, first, last, [&](Particle& p) { p.velocity = b; });
}

unsigned MulSpeed::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) {
        const int32_t m = mag(p.velocity);
        // A zero velocity is left as it is, which also keeps div from dividing by zero.
        if (m != 0) {
            p.velocity = mulVec(p.velocity, div(mul(factor, m), m));
        }
    });
}

unsigned CapSpeed::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) {
        const int32_t m = mag(p.velocity);
        // Only speeds above maxSpeed are scaled down, and the direction is kept.
        if (maxSpeed < m) {
            p.velocity = mulVec(p.velocity, div(maxSpeed, m));
        }
    });
}

template <int Axis>
unsigned CapAxisSpeed<Axis>::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) {
        // Axis is a compile-time choice: 0 is x, 1 is y, anything else is z. The reference lets
        // the clamp write back into the particle.
        int& v = Axis == 0 ? p.velocity.x : Axis == 1 ? p.velocity.y : p.velocity.z;
        // The absolute value is taken in 64 bits so that the most negative int does not overflow.
        if (maxSpeed < std::llabs(int64_t(v))) {
            // The sign is kept. For example, maxSpeed 100 and v -250 give -100.
            v = v < 0 ? wrap(-int64_t(maxSpeed)) : maxSpeed;
        }
    });
}

// The template is defined in this .cpp file, so only these three axes are compiled for other
// translation units.
template class CapAxisSpeed<0>;
template class CapAxisSpeed<1>;
template class CapAxisSpeed<2>;

namespace {

// Each axis moves the fraction `rate` of the way from `from` toward `to`. The colour and size
// actions use this.
basic_uVector<int> easeToward(const basic_uVector<int>& from, const basic_uVector<int>& to, int32_t rate) {
    return basic_uVector<int>(add(from.x, mul(sub(to.x, from.x), rate)), add(from.y, mul(sub(to.y, from.y), rate)),
                              add(from.z, mul(sub(to.z, from.z), rate)));
}

}  // namespace

unsigned TargetColor::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) { p.color = easeToward(p.color, target, rate); });
}

unsigned BoundTargetColor::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) { p.color = easeToward(p.color, target, rate); });
}

unsigned StepAlpha::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) {
        const int64_t d = int64_t(target) - p.alpha;
        // Within one step of the target, alpha snaps onto it. Otherwise it moves one step toward
        // it. For example, target 100, step 30 and alpha 20 go to 50, then 80, then snap to 100.
        if (std::llabs(d) < step) {
            p.alpha = target;
        } else {
            const int32_t sign = d > 0 ? 1 : d < 0 ? -1 : 0;
            p.alpha = add(p.alpha, mul(step, kOne * sign));
        }
    });
}

unsigned TargetAlpha::run(ParticleIterator first, ParticleIterator last) {
    // Alpha closes the fraction `rate` of its gap each run.
    return forEachTreated(*this, first, last,
                          [&](Particle& p) { p.alpha = add(p.alpha, mul(rate, sub(target, p.alpha))); });
}

unsigned TargetSize::run(ParticleIterator first, ParticleIterator last) {
    return forEachTreated(*this, first, last, [&](Particle& p) { p.size = easeToward(p.size, target, rate); });
}

// ---- destruction ----

unsigned Destroy::run(ParticleIterator first, ParticleIterator last) {
    // With no domain nothing is moved, and the whole range is reported as killed.
    if (!domain) {
        return static_cast<unsigned>(last - first);
    }
    // With a domain, only the particles the filter lets through are killed.
    return killWhere(*this, first, last, [](const Particle&) { return true; });
}

unsigned DestroyAge::run(ParticleIterator first, ParticleIterator last) {
    return killWhere(*this, first, last, [this](const Particle& p) { return compare(p.age, threshold, above); });
}

unsigned DestroyAlpha::run(ParticleIterator first, ParticleIterator last) {
    return killWhere(*this, first, last, [this](const Particle& p) { return compare(p.alpha, threshold, above); });
}

unsigned DestroySpeed::run(ParticleIterator first, ParticleIterator last) {
    return killWhere(*this, first, last,
                     [this](const Particle& p) { return compare(mag(p.velocity), threshold, above); });
}

unsigned DestroySize::run(ParticleIterator first, ParticleIterator last) {
    return killWhere(*this, first, last, [this](const Particle& p) {
        // A particle counts as at or over only when all three axes reach the threshold.
        const bool atOrOver = p.size.x >= threshold.x && p.size.y >= threshold.y && p.size.z >= threshold.z;
        return atOrOver == above;
    });
}

// Every entry equal to `action` is removed, not just the first one.
void ConditionalBase::delSubAction(Ref<Action> action) {
    subActions.erase(std::remove_if(subActions.begin(), subActions.end(),
                                    [&action](const Ref<Action>& entry) { return entry == action; }),
                     subActions.end());
}

// Each sub-action gets the range without the particles the ones before it killed (they lie at its
// back), so no particle is killed twice and the sum never exceeds the particles of the range.
unsigned ConditionalBase::runSubActions(ParticleIterator first, ParticleIterator last) {
    unsigned kills = 0;
    for (size_t i = 0; i < subActions.size(); ++i) {
        // Empty handles in the list are skipped.
        if (Action* action = subActions[i].get()) {
            const unsigned killed = action->run(first, last);
            const unsigned live = static_cast<unsigned>(last - first);
            // The count is clamped to the live particles so that last can never move before first.
            const unsigned counted = killed < live ? killed : live;
            last -= counted;
            kills += counted;
        }
    }
    return kills;
}

// ---- attraction and repulsion ----

namespace {

// The force of each pair within the radius, given to the first particle (added with sign +1) and
// the second (with the opposite sign). Only the first particle of a pair is filtered.
template <class Falloff>
void pairwise(const Action& action, ParticleIterator first, ParticleIterator last, int32_t radius, int sign,
              Falloff falloff) {
    for (ParticleIterator i = first; i != last; ++i) {
        if (!action.treats(*i)) {
            continue;
        }
        // Starting j after i visits each unordered pair once.
        for (ParticleIterator j = i + 1; j != last; ++j) {
            const basic_uVector<int> d = j->position - i->position;
            const int32_t m = mag(d);
            // Coincident particles are skipped, since they have no direction and would divide by
            // zero.
            if (m == 0) {
                continue;
            }
            const basic_uVector<int> u = mulVec(d, div(kOne, m));
            if (m > radius) {
                continue;
            }
            const basic_uVector<int> force = mulVec(u, falloff(m));
            // d points from i to j, so a positive sign pushes i toward j and j toward i, and a
            // negative sign pushes them apart. Each pair gets equal and opposite changes.
            if (sign > 0) {
                i->velocity += force;
                j->velocity -= force;
            } else {
                i->velocity -= force;
                j->velocity += force;
            }
        }
    }
}

// Pulls (sign +1) or pushes (-1) each treated particle relative to the nearest point of the domain.
void towardDomain(const Action& action, const Domain* target, ParticleIterator first, ParticleIterator last,
                  int32_t strength, int32_t epsilon, int32_t radius, unsigned power, int sign) {
    if (target == nullptr) {
        return;
    }
    for (ParticleIterator it = first; it != last; ++it) {
        Particle& p = *it;
        if (!action.treats(p)) {
            continue;
        }
        // d points from the particle to the nearest point of the domain, so adding the force pulls
        // the particle toward the domain.
        const basic_uVector<int> d = target->pointNearest(p.position) - p.position;
        const int32_t m = mag(d);
        if (m == 0 || m > radius) {
            continue;
        }
        const basic_uVector<int> u = mulVec(d, div(kOne, m));
        int32_t q = kOne;
        // q is m raised to `power` in fixed point, starting from kOne. Power 0 leaves kOne, so the
        // force is the same at any distance. Power 2 gives m times m.
        for (unsigned k = 0; k < power; ++k) {
            q = mul(m, q);
        }
        // epsilon is added to the divisor so that a small q does not blow up the force.
        const basic_uVector<int> force = mulVec(u, div(strength, add(q, epsilon)));
        if (sign > 0) {
            p.velocity += force;
        } else {
            p.velocity -= force;
        }
    }
}

}  // namespace

unsigned Attraction::run(ParticleIterator first, ParticleIterator last) {
    // Attraction falls off with the square of the distance.
    pairwise(*this, first, last, radius, 1, [this](int32_t m) { return div(strength, add(epsilon, mul(m, m))); });
    return 0;
}

unsigned Repulsion::run(ParticleIterator first, ParticleIterator last) {
    // Repulsion falls off with the cube of the distance.
    pairwise(*this, first, last, radius, -1,
             [this](int32_t m) { return div(strength, add(epsilon, mul(m, mul(m, m)))); });
    return 0;
}

// The power comes from the caller, so subclasses choose the falloff.
unsigned AttractBase::run(ParticleIterator first, ParticleIterator last, unsigned power) {
    towardDomain(*this, attractor.get(), first, last, strength, epsilon, radius, power, 1);
    return 0;
}

unsigned RepelBase::run(ParticleIterator first, ParticleIterator last, unsigned power) {
    towardDomain(*this, repeller.get(), first, last, strength, epsilon, radius, power, -1);
    return 0;
}

}  // namespace particle
}  // namespace dslib
