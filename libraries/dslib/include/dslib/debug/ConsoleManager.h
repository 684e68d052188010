// The on-screen debug console; a shell on this platform.
#pragma once

namespace dslib {

class ConsoleManager {
public:
    ConsoleManager() = default;
    virtual ~ConsoleManager() = default;
    ConsoleManager(const ConsoleManager&) = delete;
    ConsoleManager& operator=(const ConsoleManager&) = delete;
};

}  // namespace dslib
