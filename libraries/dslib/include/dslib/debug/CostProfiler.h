// Frame-cost profilers. Nothing is measured on this platform and nothing constructs them; what is
// left is their bookkeeping.
#pragma once

#include <cstdint>

namespace dslib {

// No clock or cycle counter is read.
uint32_t getCycleCount();

class CostProfiler {
public:
    static constexpr unsigned kBufferSize = 1600000;

    CostProfiler() = default;
    ~CostProfiler();
    CostProfiler(const CostProfiler&) = delete;
    CostProfiler& operator=(const CostProfiler&) = delete;

    // Allocates the buffer once.
    void start(bool);
    void end(bool calculate, bool clear);
    void calc(bool) {}
    void clear() {}
    void dump(unsigned) const {}

    bool hasBuffer() const { return m_pBuffer != nullptr; }

private:
    unsigned char* m_pBuffer = nullptr;
};

class CustomCostProfiler {
public:
    enum Request : uint8_t {
        REQUEST_DUMP = 0x01,
        REQUEST_STATS = 0x02,
        REQUEST_CLEAR = 0x04,
        REQUEST_STATS_CLEAR = 0x08,
    };

    void queueDump() { m_requests |= REQUEST_DUMP; }
    void queueClear() { m_requests |= REQUEST_CLEAR; }
    void queueStats(bool clear);
    bool isPaused() const { return true; }
    int pause() { return 0; }
    void dump(bool clear);
    void stats(bool clear);
    void init(unsigned) {}
    void registerWithPropertyManager() {}
    void start() {}
    void stop() {}
    void resume() {}
    void calc(bool) {}
    void clear() {}

    uint8_t getRequests() const { return m_requests; }

private:
    uint32_t m_counter0 = 0;
    uint32_t m_counter1 = 0;
    uint8_t m_requests = 0;
};

}  // namespace dslib
