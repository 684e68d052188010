/*
 * getCycleCount always returns 0. The profiler allocates its buffer on the first start and frees
 * it on destruction, and end runs calc only when asked. The custom profiler records stats requests
 * as bits.
 */
#include "dslib/debug/CostProfiler.h"

namespace dslib {

uint32_t getCycleCount()
{
    return 0;
}

CostProfiler::~CostProfiler()
{
    delete[] m_pBuffer;
}

void CostProfiler::start(bool)
{
    // The buffer is allocated only once; later starts reuse it.
    if (m_pBuffer == nullptr) {
        m_pBuffer = new unsigned char[kBufferSize];
    }
}

void CostProfiler::end(bool calculate, bool clear)
{
    if (calculate) {
        calc(clear);
    }
}

void CustomCostProfiler::queueStats(bool clear)
{
    m_requests |= REQUEST_STATS;
    if (clear) {
        m_requests |= REQUEST_STATS_CLEAR;
    } else {
        // The clear bit is dropped when it is not asked for, so the latest request decides whether
        // clearing happens.
        m_requests &= static_cast<uint8_t>(~REQUEST_STATS_CLEAR);
    }
}

void CustomCostProfiler::dump(bool clear)
{
    if (clear) {
        this->clear();
    }
}

void CustomCostProfiler::stats(bool clear)
{
    if (clear) {
        this->clear();
    }
}

}  // namespace dslib
