// A scene object that keeps a scale and a rotation like the drawable objects do and logs every
// setter call, and a stage that runs its effects one walk at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/effects/EffectObject.h"
#include "dslib/scene/Object.h"
#include "dslib/scene/RootObject.h"

namespace look_test {

using Vec = dslib::basic_sVector<int>;
using UVec = dslib::basic_uVector<int>;

constexpr int ONE = 4096;

struct ShapeObject : dslib::Object {
    Vec const& getScale() const override { return scale; }
    Vec const& getRotation() const override { return rotation; }
    void setScale(Vec const& s) override {
        log.push_back("scale");
        scale = s;
    }
    void setRotation(Vec const& r) override {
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

    Vec scale{ONE, ONE, ONE};
    Vec rotation;
    std::vector<std::string> log;
};

struct FinishCounter : dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> > {
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const&) override { ++count; }
    int count = 0;
};

struct StopSender : dslib::Sender<dslib::TemplateEffectStopEvent<dslib::Object> > {
    void stop(bool finish) { send(dslib::TemplateEffectStopEvent<dslib::Object>{finish}); }
};

// Walk 1 starts the queued effects (init); walk c + 2 is the update that runs counter c.
class Stage : public ::testing::Test {
protected:
    void SetUp() override { dslib::RootObject::ms_frameTime = 1; }
    void TearDown() override { dslib::RootObject::ms_frameTime = 1; }

    static int walkOfCounter(unsigned counter) { return static_cast<int>(counter) + 2; }

    // Pushes the effect (with a finish counter) onto the object and starts it in walk 1.
    template <class E>
    E* start(dslib::Object& object, E* effect) {
        effect->subscribeOnce(&finishes);
        object.pushEffect(effect);
        walk(object);
        return effect;
    }

    void walk(dslib::Object& object, int times = 1) {
        for (int i = 0; i < times; ++i) {
            ++walks;
            object.runEffects();
        }
    }

    // Walks until the effect has run counter last, reading the value after each run: result[c] is the
    // value after the run of counter c.
    template <class T>
    std::vector<T> perCounter(dslib::Object& object, unsigned last, std::function<T()> const& read) {
        std::vector<T> values;
        while (walks < walkOfCounter(last)) {
            walk(object);
            values.push_back(read());
        }
        return values;
    }

    int walks = 0;
    FinishCounter finishes;
};

}  // namespace look_test
