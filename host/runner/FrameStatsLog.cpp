#include "FrameStatsLog.h"

#include "AllocationCount.h"
#include "standin/FrameStats.h"
#include "standin/HostBridge.h"

#include <cerrno>
#include <cstring>

namespace runner {

namespace {

timespec s_processStart{};
timespec s_processCpuStart{};

double millisBetween(const timespec& a, const timespec& b) {
    return static_cast<double>(b.tv_sec - a.tv_sec) * 1e3 + static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e6;
}

timespec now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t;
}

}  // namespace

void markProcessStart() {
    s_processStart = now(CLOCK_MONOTONIC);
    s_processCpuStart = now(CLOCK_PROCESS_CPUTIME_ID);
}

FrameStatsLog::~FrameStatsLog() {
    if (m_out) std::fclose(m_out);
}

bool FrameStatsLog::open(const std::string& file, std::string& error) {
    m_out = std::fopen(file.c_str(), "w");
    if (!m_out) {
        error = "cannot write the frame statistics " + file + ": " + std::strerror(errno);
        return false;
    }
    m_countsAllocations = startCountingAllocations();
    m_reports = standin::FrameStats::reports();
    m_swaps = standin::HostBridge::swapCount();
    return true;
}

void FrameStatsLog::eventLine(int line) {
    if (m_out) m_lines += "," + std::to_string(line);
}

// The frame's event lines as a JSON member, then none until the next frame's.
static void writeEvents(std::FILE* out, std::string& lines) {
    if (lines.empty()) return;
    std::fprintf(out, ",\"events\":[%s]", lines.c_str() + 1);
    lines.clear();
}

void FrameStatsLog::beforeUpdate() {
    if (!m_out) return;
    m_allocations = allocationCount();
    m_driverAllocations = driverAllocationCount();
    m_clipProbes = standin::FrameStats::clipProbes();
    m_cpu = now(CLOCK_THREAD_CPUTIME_ID);
}

void FrameStatsLog::afterUpdate(uint64_t frame) {
    if (!m_out) return;
    // Read before anything here allocates.
    const timespec cpu = now(CLOCK_THREAD_CPUTIME_ID);
    const uint64_t allocations = allocationCount() - m_allocations;
    const uint64_t driverAllocations = driverAllocationCount() - m_driverAllocations;
    const uint32_t clipProbes = standin::FrameStats::clipProbes() - m_clipProbes;
    const uint64_t swaps = standin::HostBridge::swapCount();
    if (!m_startupWritten && swaps != m_swaps) {
        std::fprintf(m_out, "{\"startup\":{\"wall_ms\":%.2f,\"cpu_ms\":%.2f,\"first_frame\":%llu}}\n",
                     millisBetween(s_processStart, now(CLOCK_MONOTONIC)),
                     millisBetween(s_processCpuStart, now(CLOCK_PROCESS_CPUTIME_ID)),
                     static_cast<unsigned long long>(frame));
        m_startupWritten = true;
    }
    m_swaps = swaps;
    const uint64_t reports = standin::FrameStats::reports();
    const bool engine = reports != m_reports;
    m_reports = reports;
    std::fprintf(m_out, "{\"frame\":%llu", static_cast<unsigned long long>(frame));
    writeEvents(m_out, m_lines);
    std::fprintf(m_out, ",\"engine\":%s,\"cpu_us\":%.1f", engine ? "true" : "false", millisBetween(m_cpu, cpu) * 1e3);
    if (engine) {
        const standin::FrameCounts c = standin::FrameStats::last();
        std::fprintf(m_out,
                     ",\"draws\":%u,\"binds\":%u,\"states\":%u,\"uploads\":%u,\"clears\":%u,\"fading\":%s"
                     ",\"resource_loads\":%u",
                     c.draws, c.textureBinds, c.stateChanges, c.textureUploads, c.clears, c.fading ? "true" : "false",
                     c.resourceLoads);
    }
    std::fprintf(m_out, ",\"clip_probes\":%u", clipProbes);
    if (m_countsAllocations) {
        std::fprintf(m_out, ",\"allocs\":%llu", static_cast<unsigned long long>(allocations));
    } else {
        std::fprintf(m_out, ",\"allocs\":null");
    }
    if (countsDriverAllocations()) {
        std::fprintf(m_out, ",\"driver_allocs\":%llu", static_cast<unsigned long long>(driverAllocations));
    }
    std::fprintf(m_out, "}\n");
}

void FrameStatsLog::skipped(uint64_t frame) {
    if (!m_out) return;
    std::fprintf(m_out, "{\"frame\":%llu", static_cast<unsigned long long>(frame));
    writeEvents(m_out, m_lines);
    std::fprintf(m_out, ",\"engine\":false,\"suspended\":true}\n");
}

}  // namespace runner
