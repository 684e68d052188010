// What a development host may add to the platform for its own users: a virtual clock that makes a
// run repeatable, per-frame figures, the missing-data report and a halt status of its own. A device's
// platform has none of these symbols. The module declares them weak, so it loads and runs without
// them: it then reads the C library's clocks, keeps its figures and reports to itself and ends the
// process on a halt.
//
// The hooks are plain C, so that a host built by another compiler can provide them.
#pragma once

#include <stdint.h>
#include <sys/time.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

// The GL work of one engine frame as the module's own GL dispatch counted it, and what it read in.
typedef struct BowshopHostFrameCounts {
    uint32_t draws;           // draw calls
    uint32_t textureBinds;    // texture binds (also counted as state changes)
    uint32_t stateChanges;    // enables, disables, client arrays, blend functions, binds
    uint32_t textureUploads;  // texture images uploaded
    uint32_t clears;          // the module's own clears of the frame buffer
    uint32_t resourceLoads;   // resources created on a cache miss, and sprite frames first unpacked
    uint8_t fading;           // a brightness fade covered the picture
} BowshopHostFrameCounts;

// The host that provides the hooks defines BOWSHOP_HOST_EXTRAS_PROVIDER before including this.
#ifdef BOWSHOP_HOST_EXTRAS_PROVIDER
#define BOWSHOP_HOST_HOOK __attribute__((visibility("default")))
#else
#define BOWSHOP_HOST_HOOK __attribute__((weak, visibility("default")))
#endif

// The clocks the module reads, in place of clock_gettime(CLOCK_MONOTONIC) and gettimeofday. They
// return 0 on success, as those do.
BOWSHOP_HOST_HOOK int bowshop_host_monotonic_clock(struct timespec* now);
BOWSHOP_HOST_HOOK int bowshop_host_time_of_day(struct timeval* now);
// Called after every engine frame.
BOWSHOP_HOST_HOOK void bowshop_host_frame_counts(const BowshopHostFrameCounts* counts);
// A file, member, resource, menu, string, clip, level, table or font of the title that the game asked
// for and went without ("not found") or could not use ("damaged: ...").
BOWSHOP_HOST_HOOK void bowshop_host_missing_data(const char* kind, const char* name, const char* reason);
// The title halted (a panic); the message is printed already. Does not return.
BOWSHOP_HOST_HOOK void bowshop_host_halt(void);

#undef BOWSHOP_HOST_HOOK

#ifdef __cplusplus
}  // extern "C"

// The module's side: each reaches the host's hook when there is one, the platform's own service
// otherwise.
namespace hostextras {

timespec monotonic();
uint64_t timeOfDayMicros();
void reportFrame(const BowshopHostFrameCounts& counts);
void reportMissingData(const char* kind, const char* name, const char* reason);
[[noreturn]] void halt();

}  // namespace hostextras
#endif
