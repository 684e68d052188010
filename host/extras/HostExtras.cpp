// The host's optional extras for the module (see dslibi/HostExtras.h), over the stand-in's clock seam,
// frame statistics, missing-data report and halt. A device has no such library: the module then runs
// on the platform's own services.
#define BOWSHOP_HOST_EXTRAS_PROVIDER 1
#include "dslibi/HostExtras.h"

#include "standin/Clock.h"
#include "standin/FrameStats.h"
#include "standin/Halt.h"
#include "standin/MissingData.h"

extern "C" {

int bowshop_host_monotonic_clock(struct timespec* now)
{
    *now = standin::Clock::monotonic();
    return 0;
}

int bowshop_host_time_of_day(struct timeval* now)
{
    const uint64_t micros = standin::Clock::timeOfDayMicros();
    now->tv_sec = static_cast<time_t>(micros / 1000000u);
    now->tv_usec = static_cast<suseconds_t>(micros % 1000000u);
    return 0;
}

void bowshop_host_frame_counts(const BowshopHostFrameCounts* counts)
{
    standin::FrameStats::report(*counts);
}

void bowshop_host_missing_data(const char* kind, const char* name, const char* reason)
{
    standin::MissingData::report(kind, name, reason);
}

void bowshop_host_halt(void)
{
    standin::haltTitle();
}

}  // extern "C"
