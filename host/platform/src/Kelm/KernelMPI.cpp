#include "Kelm/KernelMPI.h"

#include "standin/Clock.h"

#include <cerrno>
#include <ctime>

namespace Carvossa {
namespace Kelm {

CKernelMPI::CKernelMPI() = default;
CKernelMPI::~CKernelMPI() = default;

uint32_t CKernelMPI::GetElapsedTimeAsMSecs() const {
    const timespec now = standin::Clock::monotonic();
    // Wraps after 49 days, as a 32-bit millisecond counter does.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void CKernelMPI::TaskSleep(uint32_t milliseconds) const {
    // The virtual clock moves only when the host steps it: sleeping on it would never end.
    if (standin::Clock::isVirtual()) {
        return;
    }
    timespec wait{static_cast<time_t>(milliseconds / 1000u), static_cast<long>(milliseconds % 1000u) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // namespace Kelm
}  // namespace Carvossa
