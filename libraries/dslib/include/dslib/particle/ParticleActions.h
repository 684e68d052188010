// Particle actions: everything a particle does from birth to death is an action that its system
// runs once per update over the live particles. Creation actions append particles made by a source,
// motion and attribute actions change fields, destroy actions kill, attraction actions change
// velocities by forces, and a conditional action runs sub-actions while its condition holds.
//
// An action with a filter domain treats only the particles whose position the domain contains (with
// `inside` true) or does not contain (with `inside` false). All values are 20.12 fixed point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/particle/Particle.h"
#include "dslib/particle/ParticleDomains.h"
#include "dslib/particle/ParticleSource.h"

namespace dslib {

class PropertyManager;

namespace particle {

class ParticleSystem;

class Action {
public:
    explicit Action(Ref<Domain> domain = Ref<Domain>(), bool inside = true) : domain(domain), inside(inside) {}
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // Returns how many particles the call killed; they now lie at the back of the range.
    virtual unsigned run(ParticleIterator first, ParticleIterator last) = 0;
    // Debug drawing of the filter domain.
    virtual void draw() const;
    virtual void addProperties(PropertyManager&, const std::string&) {}
    virtual void reset() {}

    // Kills the particle at `it`: the range's end moves back by one and the particle that was last
    // takes its place, so the caller examines `it` again instead of advancing.
    static void killParticle(const ParticleIterator& it, ParticleIterator& last);

    // Whether the filter lets the particle through.
    bool treats(const Particle& p) const { return !domain || domain->contains(p.position) == inside; }

    Ref<Domain> domain;
    bool inside;
};

// ---- creation ----

// A batch of `number` particles every `interval` runs.
class Create : public Action {
public:
    Create(const Source& source, ParticleSystem* system, unsigned interval, unsigned number);

    unsigned run(ParticleIterator first, ParticleIterator last) override;
    void draw() const override;

    uint32_t counter = 0;
    Source source;
    ParticleSystem* system;
    uint32_t interval;
    uint32_t number;
};

// Create whose first run already makes a batch and which falls silent for good after `duration`
// runs.
class CreateForDuration : public Create {
public:
    CreateForDuration(const Source& source, ParticleSystem* system, unsigned interval, unsigned number,
                      unsigned duration);

    unsigned run(ParticleIterator first, ParticleIterator last) override;

    uint32_t runCount = 0;
    uint32_t duration;
};

// One burst, then nothing until reset() re-arms it.
class BurstCreate : public Action {
public:
    BurstCreate(const Source& source, ParticleSystem* system, unsigned number, bool armed);

    unsigned run(ParticleIterator first, ParticleIterator last) override;
    void draw() const override;
    void reset() override { fired = false; }

    Source source;
    ParticleSystem* system;
    uint32_t number;
    bool fired;
};

// Batches of a random size after random delays: the whole parts of the x values that the two
// domains generate. An empty domain stands for a constant 1.0.
class RandomCreate : public Action {
public:
    RandomCreate(const Source& source, ParticleSystem* system, Ref<Domain> delayDomain, Ref<Domain> numberDomain);

    unsigned run(ParticleIterator first, ParticleIterator last) override;
    void draw() const override;
    void generateCurrentDelayAndNumber();

    Source source;
    ParticleSystem* system;
    Ref<Domain> delayDomain;
    Ref<Domain> numberDomain;
    int32_t counter = 0;
    int32_t currentDelay = 0;
    int32_t currentNumber = 0;
};

// ---- motion and attributes ----

class Move : public Action {
public:
    explicit Move(Ref<Domain> domain = Ref<Domain>(), bool inside = true) : Action(domain, inside) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;
};

// Each run closes the fraction `rate` of the remaining distance to `target`.
class MoveTo : public Action {
public:
    MoveTo(const basic_uVector<int>& target, const basic_uVector<int>& rate, Ref<Domain> domain = Ref<Domain>(),
           bool inside = true)
        : Action(domain, inside), target(target), rate(rate) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    basic_uVector<int> target;
    basic_uVector<int> rate;
};

// Swings x around the birth position along a sine wave whose phase advances once per run.
class MoveSineX : public Action {
public:
    MoveSineX(int amplitude, unsigned short phaseStep, Ref<Domain> domain = Ref<Domain>(), bool inside = true);
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t amplitude;
    uint16_t phaseStep;
    uint16_t phase = 0;
};

// Swings x around the birth position by the sine of each particle's age.
class SineAgeX : public Action {
public:
    explicit SineAgeX(int amplitude, Ref<Domain> domain = Ref<Domain>(), bool inside = true);
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t amplitude;
};

class Rotate : public Action {
public:
    explicit Rotate(Ref<Domain> domain = Ref<Domain>(), bool inside = true) : Action(domain, inside) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;
};

class Age : public Action {
public:
    explicit Age(int amount, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), amount(amount) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t amount;
};

class Stop : public Action {
public:
    explicit Stop(Ref<Domain> domain = Ref<Domain>(), bool inside = true) : Action(domain, inside) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;
};

// Stops the particles whose alpha is at or over the threshold (`above` true) or below it.
class StopAlpha : public Action {
public:
    StopAlpha(int threshold, bool above, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), threshold(threshold), above(above) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t threshold;
    bool above;
};

class AddVelocity : public Action {
public:
    explicit AddVelocity(const basic_uVector<int>& delta, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), delta(delta) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    basic_uVector<int> delta;
};

// Sets every velocity to a vector owned elsewhere, scaled; the vector is read at every run.
class BindVelocity : public Action {
public:
    BindVelocity(basic_uVector<int>& bound, const basic_uVector<int>& scale, Ref<Domain> domain = Ref<Domain>(),
                 bool inside = true)
        : Action(domain, inside), bound(bound), scale(scale) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    basic_uVector<int>& bound;
    basic_uVector<int> scale;
};

class MulSpeed : public Action {
public:
    explicit MulSpeed(int factor, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), factor(factor) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t factor;
};

class CapSpeed : public Action {
public:
    explicit CapSpeed(int maxSpeed, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), maxSpeed(maxSpeed) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t maxSpeed;
};

// Caps one velocity component, keeping its sign.
template <int Axis>
class CapAxisSpeed : public Action {
public:
    explicit CapAxisSpeed(int maxSpeed, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), maxSpeed(maxSpeed) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t maxSpeed;
};

using CapXSpeed = CapAxisSpeed<0>;
using CapYSpeed = CapAxisSpeed<1>;
using CapZSpeed = CapAxisSpeed<2>;

class TargetColor : public Action {
public:
    TargetColor(const basic_uVector<int>& target, int rate, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), target(target), rate(rate) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    basic_uVector<int> target;
    int32_t rate;
};

// As TargetColor, with the target owned elsewhere and read for every particle.
class BoundTargetColor : public Action {
public:
    BoundTargetColor(basic_uVector<int>& target, int rate, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), target(target), rate(rate) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    basic_uVector<int>& target;
    int32_t rate;
};

// Moves alpha toward the target by exactly `step` per run, landing on it when closer than a step.
class StepAlpha : public Action {
public:
    StepAlpha(int target, int step, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), target(target), step(step) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t target;
    int32_t step;
};

class TargetAlpha : public Action {
public:
    TargetAlpha(int target, int rate, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), target(target), rate(rate) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t target;
    int32_t rate;
};

class TargetSize : public Action {
public:
    TargetSize(const basic_uVector<int>& target, int rate, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), target(target), rate(rate) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    basic_uVector<int> target;
    int32_t rate;
};

// ---- destruction ----

class Destroy : public Action {
public:
    explicit Destroy(Ref<Domain> domain = Ref<Domain>(), bool inside = true) : Action(domain, inside) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;
};

// Each kills the particles whose value is at or over the threshold (`above` true) or below it.
class DestroyAge : public Action {
public:
    DestroyAge(int threshold, bool above, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), threshold(threshold), above(above) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t threshold;
    bool above;
};

class DestroyAlpha : public Action {
public:
    DestroyAlpha(int threshold, bool above, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), threshold(threshold), above(above) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t threshold;
    bool above;
};

class DestroySpeed : public Action {
public:
    DestroySpeed(int threshold, bool above, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), threshold(threshold), above(above) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t threshold;
    bool above;
};

// "At or over" means on all three axes; "below" on at least one.
class DestroySize : public Action {
public:
    DestroySize(const basic_uVector<int>& threshold, bool above, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), threshold(threshold), above(above) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    basic_uVector<int> threshold;
    bool above;
};

// The base of actions that run their sub-actions only while a condition holds.
class ConditionalBase : public Action {
public:
    ConditionalBase() = default;

    void addSubAction(Ref<Action> action) { subActions.push_back(action); }
    // Removes every entry of the same action; one that is not listed changes nothing.
    void delSubAction(Ref<Action> action);
    int getNumSubActions() const { return static_cast<int>(subActions.size()); }

    std::vector<Ref<Action>> subActions;

protected:
    // Runs every sub-action in list order and returns the sum of their kills.
    unsigned runSubActions(ParticleIterator first, ParticleIterator last);
};

// A conditional action whose condition is a value: `Condition` is a small record with a const call
// operator that answers whether the sub-actions run on this update. The record is built empty and
// filled in by whoever builds the action.
template <class Condition>
class ConditionalAction : public ConditionalBase {
public:
    ConditionalAction() = default;

    unsigned run(ParticleIterator first, ParticleIterator last) override {
        return condition() ? runSubActions(first, last) : 0;
    }

    Condition condition;
};

// ---- attraction and repulsion ----

// Every pair within `radius` pulls together (inverse square) or pushes apart (inverse cube).
class Attraction : public Action {
public:
    Attraction(int strength, int epsilon, int radius, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), strength(strength), epsilon(epsilon), radius(radius) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t strength;
    int32_t epsilon;
    int32_t radius;
};

class Repulsion : public Action {
public:
    Repulsion(int strength, int epsilon, int radius, Ref<Domain> domain = Ref<Domain>(), bool inside = true)
        : Action(domain, inside), strength(strength), epsilon(epsilon), radius(radius) {}
    unsigned run(ParticleIterator first, ParticleIterator last) override;

    int32_t strength;
    int32_t epsilon;
    int32_t radius;
};

// Pulls particles toward the nearest point of a domain with a force of 1 / (distance^power + epsilon).
// Derived classes choose the power in their run.
class AttractBase : public Action {
public:
    AttractBase(Ref<Domain> attractor, int strength, int epsilon, int radius, Ref<Domain> domain = Ref<Domain>(),
                bool inside = true)
        : Action(domain, inside), attractor(attractor), strength(strength), epsilon(epsilon), radius(radius) {}

    unsigned run(ParticleIterator first, ParticleIterator last, unsigned power);
    using Action::run;

    Ref<Domain> attractor;
    int32_t strength;
    int32_t epsilon;
    int32_t radius;
};

// The push-away counterpart of AttractBase.
class RepelBase : public Action {
public:
    RepelBase(Ref<Domain> repeller, int strength, int epsilon, int radius, Ref<Domain> domain = Ref<Domain>(),
              bool inside = true)
        : Action(domain, inside), repeller(repeller), strength(strength), epsilon(epsilon), radius(radius) {}

    unsigned run(ParticleIterator first, ParticleIterator last, unsigned power);
    using Action::run;

    Ref<Domain> repeller;
    int32_t strength;
    int32_t epsilon;
    int32_t radius;
};

}  // namespace particle
}  // namespace dslib
