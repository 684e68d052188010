// What one frame of the module cost in GL work, as the module's own GL dispatch counters saw it, and
// what it read in. The module hands its counts over after each engine frame (through the host's
// extras); the host reads them around Update to report per-frame figures (bowshop-host
// --frame-stats), since the module's counters are not visible outside it. The stand-in's own loads
// (clip probes) it counts itself.
#pragma once
#include "dslibi/HostExtras.h"
#include "standin/Export.h"

#include <cstdint>

namespace standin {

// The record the module hands over, as it is.
using FrameCounts = BowshopHostFrameCounts;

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
