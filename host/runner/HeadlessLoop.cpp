// The headless loop: a virtual clock stepped by exactly 1/60 s per host frame, input from the
// script, screenshots on request. Nothing here reads a real clock, so a run is repeatable.
#include "DrawGate.h"
#include "FrameClock.h"
#include "InputDriver.h"
#include "Run.h"
#include "standin/Clock.h"
#include "standin/HostBridge.h"
#include "standin/MissingData.h"

#include <cstdio>

namespace runner {

int runHeadless(Run& run) {
    const uint64_t frames = run.options.frames.value_or(kDefaultHeadlessFrames);
    standin::HostBridge::clearExitRequest();
    boost::shared_ptr<CAppInterface> app = run.module.createApp();
    if (!app) {
        std::fprintf(stderr, "bowshop-host: CreateApp gave no application\n");
        return 1;
    }
    InputDriver input(*app);
    app->Enter();

    uint64_t frame = 0;
    while (frame < frames) {
        // The title may ask to leave from Enter on; the host then stops and calls Exit as usual.
        if (standin::HostBridge::exitRequested()) {
            std::fprintf(stderr, "the title asked to leave before frame %llu\n", static_cast<unsigned long long>(frame));
            break;
        }
        standin::MissingData::setFrame(frame);
        for (const InputEvent& event : run.script.eventsAt(frame)) {
            run.stats.eventLine(event.line);
            input.apply(event);
        }
        if (input.suspended()) {
            run.shots.skipFrame(frame);
            run.stats.skipped(frame);
        } else {
            run.shots.beforeFrame(frame);
            if (run.options.drawOnlyShots) drawgate::setOpen(run.shots.waiting());
            run.stats.beforeUpdate();
            app->Update();
            run.stats.afterUpdate(frame);
            run.shots.afterFrame();
            // Every update ends with a swap; a frame that did not is no frame to label as this one.
            if (run.shots.waiting()) run.shots.dropWaiting();
        }
        input.frameDone();
        ++frame;
        if (frame % kFramesPerSecond == 0) {
            std::fprintf(stderr, "frame %llu/%llu\n", static_cast<unsigned long long>(frame),
                         static_cast<unsigned long long>(frames));
        }
        standin::Clock::advance(frameTime(frame) - frameTime(frame - 1));
    }
    run.shots.endBefore(frame);
    drawgate::setOpen(true);

    app->Exit();
    app.reset();
    return reportShotErrors(run.shots) ? 0 : 1;
}

}  // namespace runner
