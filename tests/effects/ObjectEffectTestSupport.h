// A stage for the object-effect tests: an object that logs what is set on it and keeps a scale and a
// rotation like the drawable objects do, a count of the finish events, a stop sender, and the
// effect runner walked one frame at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/core/math/Vector.h"
#include "dslib/effects/EffectObject.h"
#include "dslib/scene/Object.h"
#include "dslib/scene/RootObject.h"

namespace effects_test {

using Vec = dslib::basic_uVector<int>;  // effect targets and scales, positions as the tests read them
using SVec = dslib::basic_sVector<int>; // what the object keeps: position, scale, rotation

constexpr int ONE = 4096;

inline Vec vec(int x, int y, int z) { return Vec(x, y, z); }
inline Vec units(double x, double y, double z) {
    return Vec(static_cast<int>(x * ONE), static_cast<int>(y * ONE), static_cast<int>(z * ONE));
}

// (a * b + 2048) >> 12 with a 64-bit intermediate: the rounding the effects must follow.
inline int mulRound(int a, int b) { return static_cast<int>((int64_t(a) * b + 2048) >> 12); }
inline Vec mulRound(Vec const& v, int k) { return vec(mulRound(v.x, k), mulRound(v.y, k), mulRound(v.z, k)); }

// Logs the name of every setter called on it and every position it is given.
struct TrackedObject : dslib::Object {
    void setPosition(SVec const& position) override {
        log.push_back("position");
        Object::setPosition(position);
        placed.push_back(Vec(position));
    }
    SVec const& getScale() const override { return scale; }
    SVec const& getRotation() const override { return rotation; }
    void setScale(SVec const& s) override {
        log.push_back("scale");
        scale = s;
    }
    void setRotation(SVec const& r) override {
        log.push_back("rotation");
        rotation = r;
    }
    void setOpacity(int opacity) override {
        log.push_back("opacity");
        Object::setOpacity(opacity);
    }
    void setColor(unsigned short color) override {
        log.push_back("color");
        Object::setColor(color);
    }

    SVec scale{ONE, ONE, ONE};
    SVec rotation;
    std::vector<Vec> placed;
    std::vector<std::string> log;
};

struct FinishCounter : dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> > {
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const&) override { ++count; }
    int count = 0;
};

struct StopSender : dslib::Sender<dslib::TemplateEffectStopEvent<dslib::Object> > {
    // To every effect subscribed so far.
    void stop(bool finish) { send(dslib::TemplateEffectStopEvent<dslib::Object>{finish}); }
    void stop(dslib::EffectObject* effect, bool finish) {
        subscribeOnce(effect);
        stop(finish);
    }
};

// Walk 1 starts the queued effects (init); walk c + 2 is the update that runs counter c of an
// effect with start frame 0.
class EffectStage : public ::testing::Test {
protected:
    void SetUp() override { dslib::RootObject::ms_frameTime = 1; }
    void TearDown() override { dslib::RootObject::ms_frameTime = 1; }

    static int walkOfCounter(unsigned counter) { return static_cast<int>(counter) + 2; }

    // Queues the effect (with the finish counter) on the target and walks once, which starts it.
    template <class E>
    E* start(dslib::Object& target, E* effect) {
        effect->subscribeOnce(&finishes);
        target.pushEffect(effect);
        walk(target);
        return effect;
    }
    template <class E>
    E* start(E* effect) {
        return start(object, effect);
    }

    void walk(dslib::Object& target, int times = 1) {
        for (int i = 0; i < times; ++i) {
            ++walks;
            target.runEffects();
        }
    }
    // One walk of the stage's object; gives where it is afterwards.
    Vec frame() {
        walk(object);
        return position();
    }
    // Walks the stage's object until the finish event or the limit; gives the number of walks.
    int walkToFinish(int limit) {
        for (int n = 1; n <= limit; ++n) {
            frame();
            if (finishes.count != 0) {
                return n;
            }
        }
        return -1;
    }

    // Walks until the effect has run counter last, reading the value after each run: result[c] is the
    // value after the run of counter c.
    template <class T>
    std::vector<T> perCounter(dslib::Object& target, unsigned last, std::function<T()> const& read) {
        std::vector<T> values;
        while (walks < walkOfCounter(last)) {
            walk(target);
            values.push_back(read());
        }
        return values;
    }

    void place(Vec const& at) {
        object.setPosition(SVec(at));
        object.placed.clear();
    }
    Vec position() const { return Vec(object.getPosition()); }

    int walks = 0;
    TrackedObject object;
    FinishCounter finishes;
};

} // namespace effects_test

namespace dslib {
// Lets gtest print the vectors it compares.
inline void PrintTo(basic_uVector<int> const& v, std::ostream* out) { *out << v.toString(); }
inline void PrintTo(basic_sVector<int> const& v, std::ostream* out) { *out << basic_Vector<int>(v).toString(); }
} // namespace dslib
