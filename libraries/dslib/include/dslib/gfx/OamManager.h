// The sprite-table manager.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class OamManager {
public:
    OamManager() = default;
    ~OamManager() = default;
    OamManager(const OamManager&) = delete;
    OamManager& operator=(const OamManager&) = delete;
};

}  // namespace dslib
