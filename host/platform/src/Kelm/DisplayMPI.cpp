/*
 * Reports the single screen's size and layout from the current settings; each call refills one
 * member and returns its address, and any screen but 0 gets null.
 */
#include "Kelm/DisplayMPI.h"

#include "standin/Settings.h"

namespace Carvossa {
namespace Kelm {

CDisplayMPI::CDisplayMPI() = default;
CDisplayMPI::~CDisplayMPI() = default;

const tDisplayScreenStats* CDisplayMPI::GetScreenStats(uint32_t screen) const {
    if (screen != 0) {
        return nullptr;
    }
    const standin::Settings& settings = standin::Settings::current();
    m_stats.height = static_cast<uint16_t>(settings.displayHeight);
    m_stats.width = static_cast<uint16_t>(settings.displayWidth);
    m_stats.pixelFormat = 0;  // RGBA 8888
    // Four bytes a pixel with no row padding: a width of 320 gives a pitch of 1280.
    m_stats.pitch = static_cast<uint32_t>(settings.displayWidth) * 4u;
    m_stats.description = "stand-in display";
    return &m_stats;
}

}  // namespace Kelm
}  // namespace Carvossa
