// The floor under the module's start-up: a bare EGL set-up of the same off-screen frame buffer the
// host makes, one clear and one present, timed from main as bowshop-host --frame-stats times its
// start-up. Prints one JSON line: {"bare_egl":{"wall_ms":...,"cpu_ms":...}}.
#include "standin/HostBridge.h"

#include <GLES/gl.h>

#include <cstdio>
#include <ctime>

namespace {

double millis(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main() {
    const double wall = millis(CLOCK_MONOTONIC);
    const double cpu = millis(CLOCK_PROCESS_CPUTIME_ID);
    standin::PbufferSurface surface;
    if (!surface.create(320, 240)) {
        std::fprintf(stderr, "bare_egl: no EGL pbuffer\n");
        return 1;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    surface.present();
    std::printf("{\"bare_egl\":{\"wall_ms\":%.2f,\"cpu_ms\":%.2f}}\n", millis(CLOCK_MONOTONIC) - wall,
                millis(CLOCK_PROCESS_CPUTIME_ID) - cpu);
    surface.destroy();
    return 0;
}
