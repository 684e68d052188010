// The module's side of the host's optional extras (see dslibi/HostExtras.h).
#include "dslibi/HostExtras.h"

#include <cstdio>
#include <cstdlib>

namespace hostextras {

timespec monotonic()
{
    timespec now = {0, 0};
    if (bowshop_host_monotonic_clock)
        bowshop_host_monotonic_clock(&now);
    else
        clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

uint64_t timeOfDayMicros()
{
    timeval now = {0, 0};
    if (bowshop_host_time_of_day)
        bowshop_host_time_of_day(&now);
    else
        gettimeofday(&now, nullptr);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_usec);
}

void reportFrame(const BowshopHostFrameCounts& counts)
{
    if (bowshop_host_frame_counts)
        bowshop_host_frame_counts(&counts);
}

void reportMissingData(const char* kind, const char* name, const char* reason)
{
    if (bowshop_host_missing_data)
        bowshop_host_missing_data(kind, name, reason);
}

void halt()
{
    std::fflush(nullptr);
    if (bowshop_host_halt)
        bowshop_host_halt();
    // No destructors or exit handlers: they would run on the title's broken state.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace hostextras
