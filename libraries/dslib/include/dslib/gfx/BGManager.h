// The background manager.
#pragma once

namespace dslib {

// Least form: the screens manager's and the game loop's per-frame and between-state calls, which do
// nothing yet.
class BGManager {
public:
    BGManager() = default;
    ~BGManager() = default;
    BGManager(const BGManager&) = delete;
    BGManager& operator=(const BGManager&) = delete;

    void preFrame() {}
    void vblank() {}
    void clear() {}
};

}  // namespace dslib
