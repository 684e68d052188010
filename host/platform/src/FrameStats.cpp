#include "standin/FrameStats.h"

namespace standin {

namespace {
// The module and the host run on one thread; no locking is needed.
FrameCounts s_last;
uint64_t s_reports = 0;
}  // namespace

void FrameStats::report(const FrameCounts& counts) {
    s_last = counts;
    ++s_reports;
}

FrameCounts FrameStats::last() { return s_last; }

uint64_t FrameStats::reports() { return s_reports; }

}  // namespace standin
