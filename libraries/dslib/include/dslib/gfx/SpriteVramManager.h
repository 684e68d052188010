// The emulated sprite video-memory manager.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class SpriteVramManager {
public:
    SpriteVramManager() = default;
    ~SpriteVramManager() = default;
    SpriteVramManager(const SpriteVramManager&) = delete;
    SpriteVramManager& operator=(const SpriteVramManager&) = delete;
};

}  // namespace dslib
