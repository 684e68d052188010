// The background manager.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class BGManager {
public:
    BGManager() = default;
    ~BGManager() = default;
    BGManager(const BGManager&) = delete;
    BGManager& operator=(const BGManager&) = delete;
};

}  // namespace dslib
