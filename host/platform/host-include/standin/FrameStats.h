// What one frame of the module cost in GL work, as the module's own GL dispatch counters saw it, and
// what it read in. The module hands its counts over after each engine frame; the host reads them around
// Update to report per-frame figures (bowshop-host --frame-stats), since the module's counters are not
// visible outside it. The stand-in's own loads (clip probes) it counts itself.
#pragma once
#include "standin/Export.h"

#include <cstdint>

namespace standin {

struct FrameCounts {
    uint32_t draws = 0;           // draw calls
    uint32_t textureBinds = 0;    // texture binds (also state changes)
    uint32_t stateChanges = 0;    // enables, disables, client arrays, blend functions, binds
    uint32_t textureUploads = 0;  // texture images uploaded
    uint32_t clears = 0;          // the module's own clears of the frame buffer
    uint32_t resourceLoads = 0;   // resources the engine created because its cache lacked them, and
                                  // sprite frames first decompressed
    bool fading = false;          // a brightness fade covered the picture (a wipe, the start-up)
};

class STANDIN_API FrameStats {
public:
    // The counts of the engine frame just run.
    static void report(const FrameCounts& counts);
    // The counts last reported, and how many reports there have been (a host frame whose Update ran
    // no engine frame adds none).
    static FrameCounts last();
    static uint64_t reports();

    // Clip probes that went to the file (not the kept ones) since start, counted by the stand-in's
    // audio; the host tells a frame's by reading it around Update. 32 bits: the difference of two
    // readings stays right across a wrap.
    static void clipProbed();
    static uint32_t clipProbes();
};

}  // namespace standin
