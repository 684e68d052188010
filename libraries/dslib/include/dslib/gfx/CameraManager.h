// The manager of the 3D cameras.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class CameraManager {
public:
    CameraManager() = default;
    ~CameraManager() = default;
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;
};

}  // namespace dslib
