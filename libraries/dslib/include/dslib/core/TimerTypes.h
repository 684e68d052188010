// Durations of the timers: unsigned 32-bit counts of milliseconds whose arithmetic wraps.
#pragma once

#include "dslib/core/math/FixedPoint.h"

#include <cstdint>

namespace dslib {
namespace timer {

class Milliseconds {
public:
    Milliseconds() = default;
    Milliseconds(unsigned n) : m_ms(n) {}

    uint32_t get() const { return m_ms; }
    Milliseconds operator+(Milliseconds other) const { return Milliseconds(m_ms + other.m_ms); }
    Milliseconds operator-(Milliseconds other) const { return Milliseconds(m_ms - other.m_ms); }
    bool operator==(Milliseconds other) const { return m_ms == other.m_ms; }
    bool operator!=(Milliseconds other) const { return m_ms != other.m_ms; }

private:
    uint32_t m_ms = 0;
};

// Sixtieths of a second, the fraction of a millisecond dropped.
class Jiffies : public Milliseconds {
public:
    explicit Jiffies(unsigned n) : Milliseconds(static_cast<uint32_t>(uint64_t{n} * 1000u / 60u)) {}
};

class Seconds : public Milliseconds {
public:
    explicit Seconds(unsigned n) : Milliseconds(n * 1000u) {}
    // The largest whole millisecond not above s: the product floors, so -1/4096 s gives -1
    // (all ones as an unsigned count).
    explicit Seconds(X<int, 12u> s)
        : Milliseconds(static_cast<uint32_t>((static_cast<int64_t>(s.raw) * 1000) >> 12)) {}
};

class Minutes : public Milliseconds {
public:
    explicit Minutes(unsigned n) : Milliseconds(n * 60000u) {}
};

class Hours : public Milliseconds {
public:
    explicit Hours(unsigned n) : Milliseconds(n * 3600000u) {}
};

class Time : public Milliseconds {
public:
    Time(unsigned h, unsigned m, unsigned s, unsigned ms)
        : Milliseconds(h * 3600000u + m * 60000u + s * 1000u + ms) {}
};

extern const Milliseconds ZERO_MILLISECONDS;

enum FreezableStatus {
    NORMAL = 0,
    FREEZABLE = 1,
};

enum LoopStatus {
    ONE_SHOT = 0,
    LOOPING = 1,
};

}  // namespace timer
}  // namespace dslib
