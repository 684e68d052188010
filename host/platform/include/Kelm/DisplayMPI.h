// Display statistics.
#pragma once
#include "standin/Export.h"

#include <cstdint>

namespace Carvossa {
namespace Kelm {

// Screen statistics: the height is the 16-bit value at byte 0, the width the one at byte 2.
struct tDisplayScreenStats {
    uint16_t height;
    uint16_t width;
    uint32_t pixelFormat;
    uint32_t pitch;
    const char* description;
};

class STANDIN_API CDisplayMPI {
public:
    CDisplayMPI();
    virtual ~CDisplayMPI();
    // Statistics of one screen (0 is the only one); null for another index. The settings' display
    // size is reported.
    const tDisplayScreenStats* GetScreenStats(uint32_t screen) const;
    uint32_t GetNumberOfScreens() const { return 1; }

private:
    mutable tDisplayScreenStats m_stats{};
};

}  // namespace Kelm
}  // namespace Carvossa
