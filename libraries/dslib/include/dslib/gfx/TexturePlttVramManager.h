// The emulated texture-palette video-memory manager.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class TexturePlttVramManager {
public:
    TexturePlttVramManager() = default;
    ~TexturePlttVramManager() = default;
    TexturePlttVramManager(const TexturePlttVramManager&) = delete;
    TexturePlttVramManager& operator=(const TexturePlttVramManager&) = delete;
};

}  // namespace dslib
