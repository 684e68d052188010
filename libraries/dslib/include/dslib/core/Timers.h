// Millisecond timers on the time-of-day ticks.
#pragma once

namespace dslib {

class Timers {
public:
    Timers() = default;
    ~Timers() = default;
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    void update() {}
};

}  // namespace dslib
