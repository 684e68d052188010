// What a run needs, whichever loop drives it, and the two loops.
#pragma once
#include "AppModule.h"
#include "FrameStatsLog.h"
#include "InputScript.h"
#include "Options.h"
#include "Screenshots.h"

#include <string>

namespace runner {

struct Run {
    const Options& options;
    AppModule& module;
    InputScript& script;
    Screenshots& shots;
    FrameStatsLog& stats;  // headless only; closed when not asked for
};

// The largest display the host draws, a side: a frame of it is 64 MiB, and the stand-in's frame
// buffer and every screenshot hold one.
constexpr int kMaxDisplaySize = 4096;

// SDL's video for a window run, started before the run makes any folder or file: a machine without a
// display is bad use, said before anything is written. SDL stops when this goes.
class WindowVideo {
public:
    WindowVideo() = default;
    ~WindowVideo();
    WindowVideo(const WindowVideo&) = delete;
    WindowVideo& operator=(const WindowVideo&) = delete;
    // False with the reason when there is no display to show the window on.
    bool start(std::string& error);

private:
    bool m_started = false;
};

// Each returns the process's exit status: 0 for a normal run, 1 when something failed on the way
// (no application, no window, a screenshot not written). runWindow needs a started WindowVideo.
int runHeadless(Run& run);
int runWindow(Run& run);

// Reports the screenshot failures of a run on stderr; true when there were none.
bool reportShotErrors(const Screenshots& shots);

}  // namespace runner
