// The records of a level file ("/levels/<name>LevelData.blob"): the level, its background layers, its
// spawn groups and its collision block. The file is a relocatable blob whose pointer fields hold
// offsets into its data image; LevelResource checks every count, size and offset once when the file is
// read and then offers the records with native pointers into the loaded image (which is never written).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/BlobView.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class TilesetData;

// A background layer of a level (292 bytes in the file).
struct BGLayerData {
    static constexpr uint32_t kFileSize = 292;
    static constexpr uint32_t kNameSize = 256;

    const char* mapName;         // the tile map's resource name, also the loader's path
    const TilesetData* tileset;  // the tileset record, or null; equal pointers share one tileset
    uint16_t mapWidth;           // 8-pixel tiles
    uint16_t mapHeight;
    uint16_t scrollFactorX;      // 20.12
    uint16_t scrollFactorY;
    uint16_t autoScrollX;        // 1/4096 pixel per 60 Hz frame
    uint16_t autoScrollY;
    uint16_t tilesetParameter;
    uint16_t tileCount;
    uint8_t priority;
    uint8_t wrap;
    uint8_t wrap2;
};

// The parameter block of a spawn record. Its form belongs to the object type (text pointers, then
// further values), so nothing of it is checked when the level is read: each access checks its own
// offsets against the level's data image.
class SpawnParams {
public:
    SpawnParams() = default;
    SpawnParams(const BlobView* view, uint32_t offset) : m_view(view), m_offset(offset) {}

    explicit operator bool() const { return m_view != nullptr; }
    uint32_t getOffset() const { return m_offset; }

    // The text the index-th 32-bit field of the block points to; null for a zero field or when the
    // field, the text or its terminator lie outside the data.
    const char* getString(uint32_t index) const;
    // A plain value at byteOffset into the block; false when it lies outside the data.
    template <class T>
    bool read(uint32_t byteOffset, T& value) const {
        static_assert(std::is_trivially_copyable<T>::value, "parameters are plain bytes");
        if (m_view == nullptr || uint64_t(m_offset) + byteOffset > 0xFFFFFFFFu) return false;
        return m_view->read(m_offset + byteOffset, value);
    }

private:
    const BlobView* m_view = nullptr;
    uint32_t m_offset = 0;
};

// A spawn record (16 bytes in the file); x and y are whole pixels.
struct SpawnObject {
    static constexpr uint32_t kFileSize = 16;

    uint32_t type;
    int32_t x;
    int32_t y;
    SpawnParams params;
};

struct SpawnGroup {
    static constexpr uint32_t kFileSize = 8;

    uint32_t count;
    const SpawnObject* records;  // null when count is 0
};

// A collision segment as the level file stores it (28 bytes); the vector collision gives the type and
// flag bits their meaning.
struct CollisionVectorData {
    static constexpr uint32_t kFileSize = 28;

    int32_t centreX;  // 20.12 pixels
    int32_t centreY;
    int32_t directionX;  // 20.12 unit vector
    int32_t directionY;
    int32_t halfLength;
    uint8_t type;
    uint8_t flags;
};

struct CollisionBlock {
    static constexpr uint32_t kFileSize = 8;

    uint16_t count;
    const CollisionVectorData* vectors;  // null when count is 0
};

struct LevelData {
    static constexpr uint32_t kFileSize = 20;

    uint8_t layerCount;
    uint8_t mainPriority;
    uint16_t width;  // pixels
    uint16_t height;
    uint16_t spawnGroupCount;
    // At least one group whenever the file names a group list: readers take the first group whatever
    // the count says.
    const SpawnGroup* spawnGroups;
    const BGLayerData* layers;  // layerCount records, null when there are none
    const CollisionBlock* collision;  // null when the level has none
};

// A level file held loaded through the resource manager, with its records.
class LevelResource {
public:
    LevelResource() = default;
    LevelResource(const LevelResource&) = delete;
    LevelResource& operator=(const LevelResource&) = delete;

    // "/levels/" + name + "LevelData.blob".
    static std::string pathFor(const std::string& name);

    // Fetches and loads the named level; false (and nothing held) when the file is missing or damaged,
    // which a debug line reports.
    bool load(const std::string& name);
    // Reads the records of loaded data that the caller keeps alive for as long as this is used.
    bool read(const BinaryResourceData& data);
    void release();

    // Null until a level has been read.
    const LevelData* getLevelData() const { return m_valid ? &m_level : nullptr; }
    // The first spawn group's records (what the level base and the rooms read), or none.
    uint32_t getSpawnCount() const;
    const SpawnObject* getSpawns() const;
    const ResourceRef<BinaryResourceData, 1>& getResource() const { return m_resource; }

private:
    bool readImage(const BlobView& view);

    ResourceRef<BinaryResourceData, 1> m_resource;
    LevelData m_level{};
    std::vector<BGLayerData> m_layers;
    std::vector<SpawnGroup> m_groups;
    std::vector<SpawnObject> m_spawns;
    std::vector<CollisionVectorData> m_vectors;
    CollisionBlock m_collision{};
    bool m_valid = false;
};

}  // namespace dslib
