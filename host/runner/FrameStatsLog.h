// bowshop-host --frame-stats: one JSON line per host frame with what its Update cost, after a first
// line on start-up, for scripts/bench frames. CPU time is the host thread's own (the module and the
// GL driver working for it); the GL figures are the module's own dispatch counters.
//
//   {"startup":{"wall_ms":41.2,"cpu_ms":30.1,"first_frame":0}}
//   {"frame":412,"events":[57],"engine":true,"cpu_us":180.4,"draws":4,"binds":4,"states":4,"uploads":0,
//    "clears":0,"fading":false,"resource_loads":0,"clip_probes":0,"allocs":0}
//
// "events" lists the input-script lines delivered before that frame's Update, when there are any.
// "fading" says a brightness fade (a wipe) covered the picture. "engine" is false for a host frame
// whose Update ran no engine frame (warm-up, pacing, suspended); such a frame has no GL figures and no
// "resource_loads". Loads are data read in for the first time, which allocates by its nature, as texture
// uploads do: "resource_loads" counts the resources the engine created because its cache lacked them
// and the sprite frames it decompressed for the first time,
// "clip_probes" the clips the stand-in's audio opened to probe (a clip probed before and unchanged is
// not opened again). "allocs" is null when no allocation counter is loaded; "driver_allocs", the GL
// driver's own, appears when the counter can tell them apart (the preloaded one).
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace runner {

// The process's start: main calls it first, so that start-up is timed from there.
void markProcessStart();

class FrameStatsLog {
public:
    ~FrameStatsLog();
    // False with the reason in error when the file cannot be written.
    bool open(const std::string& file, std::string& error);
    bool isOpen() const { return m_out != nullptr; }

    // The script lines of the events delivered before this frame's Update, for the frame's record.
    void eventLine(int line);
    void beforeUpdate();
    // After an Update of the given host frame; the first that presented a frame also writes the
    // start-up line.
    void afterUpdate(uint64_t frame);
    // A frame the application was not updated in (suspended).
    void skipped(uint64_t frame);

private:
    std::FILE* m_out = nullptr;
    bool m_countsAllocations = false;
    bool m_startupWritten = false;
    timespec m_cpu{};
    uint64_t m_allocations = 0;
    uint64_t m_driverAllocations = 0;
    uint32_t m_clipProbes = 0;
    uint64_t m_reports = 0;
    uint64_t m_swaps = 0;
    std::string m_lines;  // ",12,13": the event lines of the frame, in order
};

}  // namespace runner
