// A stage for the object-effect tests: an object that logs every position it is given, its effects
// walked one frame at a time, and a count of the finish events.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/core/math/Vector.h"
#include "dslib/effects/EffectObject.h"
#include "dslib/scene/Object.h"
#include "dslib/scene/RootObject.h"

namespace effects_test {

using Vec = dslib::basic_uVector<int>;

constexpr int ONE = 4096;

inline Vec vec(int x, int y, int z) { return Vec(x, y, z); }
inline Vec units(double x, double y, double z) {
    return Vec(static_cast<int>(x * ONE), static_cast<int>(y * ONE), static_cast<int>(z * ONE));
}

// (a * b + 2048) >> 12 with a 64-bit intermediate: the rounding the effects must follow.
inline int mulRound(int a, int b) { return static_cast<int>((int64_t(a) * b + 2048) >> 12); }
inline Vec mulRound(Vec const& v, int k) { return vec(mulRound(v.x, k), mulRound(v.y, k), mulRound(v.z, k)); }

struct TrackedObject : dslib::Object {
    void setPosition(dslib::basic_sVector<int> const& position) override {
        Object::setPosition(position);
        placed.push_back(Vec(position));
    }
    std::vector<Vec> placed;
};

struct FinishCount : dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> > {
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const&) override { ++count; }
    int count = 0;
};

// Walk n (n >= 1) after start runs an effect with start frame 0 at counter n - 1.
class EffectStage : public ::testing::Test {
protected:
    void SetUp() override { dslib::RootObject::ms_frameTime = 1; }
    void TearDown() override { dslib::RootObject::ms_frameTime = 1; }

    void place(Vec const& position) {
        object.setPosition(dslib::basic_sVector<int>(position));
        object.placed.clear();
    }
    // Queues the effect and walks once, which starts it.
    template <class E>
    E* start(E* effect) {
        effect->subscribeOnce(&finishes);
        object.pushEffect(effect);
        object.runEffects();
        return effect;
    }
    Vec frame() {
        object.runEffects();
        return position();
    }
    // Walks until the finish event or the limit; gives the number of walks.
    int walkToFinish(int limit) {
        for (int walks = 1; walks <= limit; ++walks) {
            frame();
            if (finishes.count != 0) {
                return walks;
            }
        }
        return -1;
    }
    Vec position() const { return Vec(object.getPosition()); }

    TrackedObject object;
    FinishCount finishes;
};

struct StopSender : dslib::Sender<dslib::TemplateEffectStopEvent<dslib::Object> > {
    void stop(dslib::EffectObject* effect, bool finish) {
        subscribeOnce(effect);
        send(dslib::TemplateEffectStopEvent<dslib::Object>{finish});
    }
};

} // namespace effects_test

namespace dslib {
// Lets gtest print the vectors it compares.
inline void PrintTo(basic_uVector<int> const& v, std::ostream* out) { *out << v.toString(); }
} // namespace dslib
