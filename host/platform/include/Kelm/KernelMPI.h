// Kernel services: clocks and sleeping, through the stand-in's clock (real or virtual).
#pragma once
#include "standin/Export.h"

#include <cstdint>

namespace Carvossa {
namespace Kelm {

class STANDIN_API CKernelMPI {
public:
    CKernelMPI();
    virtual ~CKernelMPI();
    // Milliseconds of the monotonic clock.
    uint32_t GetElapsedTimeAsMSecs() const;
    // Sleeps on the real clock; on the virtual clock it returns at once.
    void TaskSleep(uint32_t milliseconds) const;
};

}  // namespace Kelm
}  // namespace Carvossa
