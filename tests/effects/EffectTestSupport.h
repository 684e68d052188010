// A host and a recording effect for the effect-runner tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dslib/effects/TemplateEffect.h"
#include "dslib/effects/TemplateEffectObject.h"

namespace effects_test {

// Test doubles for the effect runner. A RecordingEffect's hooks (init, run, deinit, doStop) and
// its destructor each append a line to a Log that is shared by reference. A FinishListener appends
// a line naming the finished effect when a finish event arrives. Tests set Log::walk themselves
// before each walk, then check the order or count of lines. onRun and action let a test act from
// inside a run or a finish handler.
struct Host;

// Every call of the effect's hooks lands in a shared log as "<name>.<hook>@<walk>".
struct Log {
    std::vector<std::string> lines;
    int walk = 0;
    void add(std::string const& name, const char* what) { lines.push_back(name + "." + what + "@" + std::to_string(walk)); }
    // Matches by prefix: rfind at position 0 only hits when line starts the entry, so "a.run"
    // counts both "a.run@1" and "a.run@2".
    int count(std::string const& line) const {
        int n = 0;
        for (auto const& l : lines) {
            n += l.rfind(line, 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

struct Host : dslib::TemplateEffectObject<Host> {};

struct RecordingEffect : dslib::TemplateEffect<Host> {
    RecordingEffect(std::string n, Log& l, unsigned start, unsigned end, bool* deleted = nullptr)
        : TemplateEffect<Host>(start, end), name(std::move(n)), log(l), deletedFlag(deleted) {}
    ~RecordingEffect() override {
        log.add(name, "delete");
        if (deletedFlag != nullptr) {
            *deletedFlag = true;
        }
    }
    void init() override { log.add(name, "init"); }
    void deinit() override { log.add(name, "deinit"); }
    void run() override {
        log.add(name, "run");
        if (onRun) {
            onRun();
        }
    }
    void doStop() override { log.add(name, "doStop"); }

    std::string name;
    Log& log;
    // Optional; when given, the destructor sets it so a test can see that the runner deleted the
    // effect.
    bool* deletedFlag;
    std::function<void()> onRun;
};

struct FinishListener : dslib::Listener<dslib::TemplateEffectFinishEvent<Host> > {
    FinishListener(Log& l, std::string n = "finish") : log(l), name(std::move(n)) {}
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<Host> > const& event) override {
        // The cast assumes every effect this listener is subscribed to is a RecordingEffect.
        auto* effect = static_cast<RecordingEffect*>(event.data->effect);
        log.add(effect->name, name.c_str());
        if (action) {
            action();
        }
    }
    Log& log;
    std::string name;
    std::function<void()> action;
};

} // namespace effects_test
