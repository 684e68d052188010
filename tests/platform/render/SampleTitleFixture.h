// The module started over the built sample title, as the host starts it (a virtual clock, a fresh
// player data folder), with frames run and captured one at a time.
#pragma once

#include "BuildPaths.h"
#include "platform/app/CreateApp.h"
#include "platform/app/ZoApp.h"

#include "platform/TempDir.h"

#include "standin/Clock.h"
#include "standin/HostBridge.h"
#include "standin/Settings.h"

#include <gtest/gtest.h>

#include <ctime>

class SampleTitleFixture : public ::testing::Test {
protected:
    // One frame of a 60 Hz clock in nanoseconds: 1e9 / 60 rounded.
    static constexpr uint64_t kFrameNs = 16666667;

    void SetUp() override
    {
        saved = standin::Settings::current();
        // Starts from default settings rather than the saved ones. finish() is called only after
        // both paths are set.
        standin::Settings s;
        s.titlePath = BOWSHOP_TITLE_DIR;
        s.dataPath = data.path();
        s.finish();
        standin::Settings::set(s);
        // The virtual clock is in place before CreateApp and Enter, so the app never runs on real
        // time.
        standin::Clock::useVirtual(timespec{100, 0}, 1767225600u);
        app = CreateApp(nullptr);
        app->Enter();
    }

    // Undoes SetUp in reverse order: the app exits and is released before the sink, clock and
    // settings it used are restored.
    void TearDown() override
    {
        app->Exit();
        app.reset();
        standin::HostBridge::setFrameSink(nullptr);
        standin::Clock::useReal();
        standin::Settings::set(saved);
        ZoApp::setExitType(1);
    }

    void runFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The clock moves one frame before each Update, so every update sees exactly kFrameNs
            // pass.
            standin::Clock::advance(kFrameNs);
            app->Update();
        }
    }

    standin::Frame captureFrame()
    {
        standin::Frame captured;
        // The sink writes into a local by reference, so it is cleared before returning, leaving no
        // reference to the dead local.
        standin::HostBridge::setFrameSink([&captured](const standin::Frame& f) { captured = f; });
        // Arms the capture of one frame; the single frame run next fills captured through the
        // sink.
        standin::HostBridge::captureNextFrame();
        runFrames(1);
        standin::HostBridge::setFrameSink(nullptr);
        return captured;
    }

    standin::Settings saved;
    TempDir data;
    boost::shared_ptr<CAppInterface> app;
};
