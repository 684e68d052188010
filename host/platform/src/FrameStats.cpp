#include "standin/FrameStats.h"

#include <atomic>

namespace standin {

namespace {
// The module and the host run on one thread; no locking is needed.
FrameCounts s_last;
uint64_t s_reports = 0;
// Clips may be probed from any thread (the probes' table has a lock of its own), so this count is atomic.
std::atomic<uint32_t> s_clipProbes{0};
}  // namespace

void FrameStats::report(const FrameCounts& counts) {
    s_last = counts;
    ++s_reports;
}

FrameCounts FrameStats::last() { return s_last; }

uint64_t FrameStats::reports() { return s_reports; }

void FrameStats::clipProbed() { s_clipProbes.fetch_add(1, std::memory_order_relaxed); }

uint32_t FrameStats::clipProbes() { return s_clipProbes.load(std::memory_order_relaxed); }

}  // namespace standin
