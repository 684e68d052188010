// The tile-set manager.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class TilesetManager {
public:
    TilesetManager() = default;
    ~TilesetManager() = default;
    TilesetManager(const TilesetManager&) = delete;
    TilesetManager& operator=(const TilesetManager&) = delete;
};

}  // namespace dslib
