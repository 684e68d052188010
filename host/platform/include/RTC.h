// The real-time clock, through the stand-in's clock (virtual in headless runs).
#pragma once
#include "standin/Export.h"

#include <cstdint>

namespace RTC {
// Seconds since the Unix epoch.
STANDIN_API uint32_t GetSeconds();
}  // namespace RTC
