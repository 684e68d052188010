// Tile sets of the background layers: one manager per loaded tile-set file, with the texture
// coordinates of its 8 x 8 tiles in the atlas.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/file/File.h"

namespace dslib {

// A background's tile-set record; from its fifth byte on it holds the tile-set file's path (a text).
class TilesetData;

class TileVramManager {
public:
    struct Config {
        const TilesetData* data;
        uint32_t unused0;
        uint32_t vramSize;
        uint32_t unused1;
        uint32_t tileSize;
    };

    struct TexCoord {
        float left, top, right, bottom;
    };

    explicit TileVramManager(const Config& config);
    ~TileVramManager();
    TileVramManager(const TileVramManager&) = delete;
    TileVramManager& operator=(const TileVramManager&) = delete;

    // The tile-set file's path inside a tile-set record (empty for null data).
    static const char* pathOf(const TilesetData* data);

    void clear() {}
    void preFrame() {}
    void deferredUpload() {}
    void processPendingUploads() {}
    void decRefCount(uint32_t) {}
    void discardTile(uint32_t) {}
    uint32_t incRefCount(uint32_t) { return 0; }
    uint32_t getTile(uint32_t tile) const { return tile; }
    const TexCoord* getTextureCoordinates() const { return m_texCoords.empty() ? nullptr : m_texCoords.data(); }

    const Config& getConfig() const { return m_config; }
    uint32_t getAtlasWidth() const { return m_atlasWidth; }
    uint32_t getAtlasHeight() const { return m_atlasHeight; }
    const std::vector<uint16_t>& getRefCounts() const { return m_refCounts; }
    const std::vector<uint64_t>& getSlots() const { return m_slots; }
    const std::vector<TexCoord>& getTexCoordTable() const { return m_texCoords; }

private:
    Config m_config;
    Ref<File> m_file;
    const uint8_t* m_fileData = nullptr;
    uint32_t m_counters[4] = {0, 0, 0, 0};
    uint32_t m_atlasWidth = 0;
    uint32_t m_atlasHeight = 0;
    std::vector<uint16_t> m_refCounts;
    std::vector<uint64_t> m_slots;
    std::vector<uint32_t> m_third;
    std::vector<TexCoord> m_texCoords;
};

class TilesetManager {
public:
    TilesetManager() = default;
    ~TilesetManager();
    TilesetManager(const TilesetManager&) = delete;
    TilesetManager& operator=(const TilesetManager&) = delete;

    TileVramManager* loadTileset(const TilesetData* data, uint32_t, uint32_t vramSize, uint32_t);
    TileVramManager* loadTilesetShared(const TilesetData* data, uint32_t a, uint32_t vramSize, uint32_t d);
    TileVramManager* getManagerForTilesetData(const TilesetData* data) const;
    void preFrame();
    void postFrame();
    void clear(bool destroy);

    const std::list<TileVramManager*>& getManagers() const { return m_managers; }

private:
    std::list<TileVramManager*> m_managers;
};

}  // namespace dslib
