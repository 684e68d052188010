// The GL texture cache.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class TextureVramManager {
public:
    TextureVramManager() = default;
    ~TextureVramManager() = default;
    TextureVramManager(const TextureVramManager&) = delete;
    TextureVramManager& operator=(const TextureVramManager&) = delete;
};

}  // namespace dslib
