// Shared set-up of the camera rig tests: a camera manager, timers on the virtual clock and screens with
// the three named cameras, each in its slot of the global table; frames that step the clock, fire the
// timers and update the rig as the game loop would; and points, transitions and filters whose
// behaviour a test scripts.
#pragma once

#include <gtest/gtest.h>

#include "dslib/camera/CameraManager.h"
#include "dslib/core/Timers.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Screens.h"
#include "gfx/GfxTestSupport.h"
#include "sdk/os.h"
#include "standin/Clock.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <functional>
#include <list>
#include <ostream>
#include <string>
#include <vector>

namespace dslib {
// Failing comparisons print the raw components.
inline void PrintTo(const basic_uVector<int>& v, std::ostream* out) { *out << v.toString(); }
}  // namespace dslib

namespace camera_test {

using dslib::basic_sVector;
using dslib::basic_uVector;
using dslib::BaseCameraFilter;
using dslib::BaseCameraPoint;
using dslib::BaseCameraTransition;
using dslib::CameraManager;
namespace CameraType = dslib::CameraType;
namespace CameraPointType = dslib::CameraPointType;
typedef X<int, 12u> Fx;

constexpr int kOne = 4096;

inline int raw(double value) { return static_cast<int>(std::lround(value * kOne)); }
inline basic_uVector<int> at(double x, double y, double z) { return basic_uVector<int>(raw(x), raw(y), raw(z)); }
inline basic_sVector<int> sat(double x, double y, double z) { return basic_sVector<int>(raw(x), raw(y), raw(z)); }
inline Fx fx(double value) { return Fx::fromRaw(raw(value)); }

// A point whose vector and result the test sets; it may run a hook in its update.
class ScriptedPoint : public BaseCameraPoint {
public:
    ScriptedPoint(const basic_uVector<int>& value, CameraPointType::Type type,
                  CameraType::Camera camera = CameraType::BOTH)
        : BaseCameraPoint(type, camera) {
        vector = value;
    }
    int update() override {
        if (hook) hook();
        return result;
    }
    int result = 1;
    std::function<void()> hook;
};

// A transition that sets the percents the test lists, records its runs in a log under its name and
// returns the result the test sets.
class ScriptedTransition : public BaseCameraTransition {
public:
    ScriptedTransition(std::string label, std::vector<std::string>* runLog) : name(std::move(label)), log(runLog) {}
    int update() override {
        if (log != nullptr) log->push_back(name);
        for (const auto& p : sets) setPercent(p.first, p.second);
        if (hook) hook();
        return result;
    }
    std::list<unsigned int> getTargets() override {
        std::list<unsigned int> ids;
        for (const auto& p : sets) ids.push_back(p.first);
        return ids;
    }
    std::string name;
    std::vector<std::string>* log;
    std::vector<std::pair<unsigned int, Fx>> sets;
    int result = 1;
    std::function<void()> hook;
};

// A filter that records the vectors it is handed and runs the test's function on them.
class ScriptedFilter : public BaseCameraFilter {
public:
    typedef std::function<int(basic_uVector<int>&, basic_uVector<int>&, basic_uVector<int>&)> Body;
    explicit ScriptedFilter(CameraType::Camera camera, Body function = Body()) : BaseCameraFilter(camera), body(function) {}
    int applyFilter(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>& up) override {
        seen.push_back(position);
        return body ? body(position, target, up) : 1;
    }
    Body body;
    std::vector<basic_uVector<int>> seen;
};

class RigTest : public ::testing::Test {
protected:
    RigTest() {
        standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
        OS_InitTick();
        const dslib::basic_uBox<int> view(-165 * kOne, 124 * kOne, kOne, 165 * kOne, -124 * kOne, 1024 * kOne);
        for (const char* name : {"camera2d", "camera3dtop", "camera3dbottom"}) {
            screens.addCamera(dslib::Camera3D::MODE_PERSPECTIVE, view, false, name);
        }
    }
    ~RigTest() override { standin::Clock::useReal(); }

    // One frame `ms` milliseconds after the previous one: the timers fire, then the rig runs.
    void frame(unsigned ms = 0) {
        standin::Clock::advance(uint64_t(ms) * 1000000u);
        timers.update();
        manager.update();
    }

    // A point made and registered here; the test keeps a share of it.
    boost::shared_ptr<ScriptedPoint> point(const basic_uVector<int>& value,
                                           CameraPointType::Type type = CameraPointType::POSITION,
                                           CameraType::Camera camera = CameraType::BOTH) {
        auto p = boost::make_shared<ScriptedPoint>(value, type, camera);
        EXPECT_NE(manager.registerCamPoint(p), 0u);
        return p;
    }

    // The percent this frame's transitions gave a vector; -1 when no entry has the id.
    int percentOf(unsigned int id) {
        const dslib::camVector* entry = manager.findVector(id);
        return entry == nullptr ? -1 : entry->percent.raw;
    }

    const dslib::Camera3D& top() const { return *screens.getCamera(1u); }
    const dslib::Camera3D& bottom() const { return *screens.getCamera(2u); }

    // Destroyed in reverse: the manager's timed transitions let go of their timers while the timers live.
    dslib::Timers timers;
    gfx_test::ScopedSlot<dslib::Timers> timersSlot{theDSLib.m_pTimers, &timers};
    dslib::Screens screens;
    gfx_test::ScopedSlot<dslib::Screens> screensSlot{theDSLib.m_pScreens, &screens};
    CameraManager manager;
    gfx_test::ScopedSlot<CameraManager> managerSlot{theDSLib.m_pCameraManager, &manager};
};

}  // namespace camera_test
