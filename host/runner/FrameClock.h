// The headless run's time: host frame n happens n/60 s after the start.
#pragma once
#include <cstdint>

namespace runner {

constexpr uint64_t kNanosPerSecond = 1000000000ull;
constexpr uint64_t kFramesPerSecond = 60;
// Headless runs start at a fixed time so that they are repeatable.
constexpr uint64_t kMonotonicStartSeconds = 1000;
constexpr uint32_t kDefaultEpoch = 1767225600;  // 2026-01-01T00:00:00Z

// Nanoseconds from the start to host frame n. Consecutive frames are 16,666,666 or 16,666,667 ns
// apart, so that 60 frames make exactly one second and no step is short enough for the
// application's pacing (at least 16,666,666 ns apart within a second) to skip an engine frame.
constexpr uint64_t frameTime(uint64_t n) { return n * kNanosPerSecond / kFramesPerSecond; }

}  // namespace runner
