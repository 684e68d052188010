/*
 * Loads a level blob by name through the resource manager and decodes it into native records held
 * by LevelResource: a LevelData header, layer records, spawn groups with their spawn objects, and
 * a collision block with its vectors. Each pointer field in the image is a byte offset into the
 * data, and it is checked against the data size before it is followed. The Reader keeps the first
 * fault, so each later step is skipped once a check fails. The native records are collected in
 * vectors and linked to each other only after reading succeeds, so later growth cannot move the
 * targets. On failure the resource is released and reads as invalid.
 */
#include "dslib/gfx/LevelData.h"

#include <cstring>

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/ResourceManager.h"
#include "dslibi/dslibi.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// Byte-by-byte little-endian reads, independent of the host's byte order and alignment.
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The end of a NUL-terminated text starting at offset, searched no further than limit bytes and the
// end of the data; null when there is no terminator.
const char* textAt(const BlobView& view, uint32_t offset, uint32_t limit)
{
    if (offset >= view.size()) return nullptr;
    const uint32_t room = view.size() - offset;
    const uint8_t* start = view.data() + offset;
    // Returns the text's start when a terminator lies within the smaller of limit and the
    // remaining bytes. At offset 90 of 100 bytes with limit 256, only 10 bytes are searched.
    return std::memchr(start, 0, limit < room ? limit : room) ? reinterpret_cast<const char*>(start) : nullptr;
}

// Reading stops at the first fault, which it names for the debug line.
struct Reader {
    // Only a reference is held, so the view must outlive the Reader.
    const BlobView& view;
    const char* fault = nullptr;

    // Always returns false, so a check can end with return fail(...). Only the first reason is
    // kept.
    bool fail(const char* why)
    {
        if (fault == nullptr) fault = why;
        return false;
    }

    // A pointer field: 0 is null (whether or not it is listed as a relocation); anything else must
    // name `length` bytes inside the data image.
    bool pointer(uint32_t field, uint64_t length, uint32_t& target, bool& null, const char* what)
    {
        uint32_t offset = 0;
        if (!view.readU32(field, offset)) return fail(what);
        null = offset == 0;
        if (null) return true;
        // The sum is done in 64 bits, so offset 0xFFFFFFF0 plus 32 bytes fails instead of wrapping
        // below the size.
        if (uint64_t(offset) + length > view.size()) return fail(what);
        // target is left unchanged when the field is null.
        target = offset;
        return true;
    }
    // The same for a field that must not be 0.
    bool required(uint32_t field, uint64_t length, uint32_t& target, const char* what)
    {
        bool null = true;
        // A null offset passes pointer(), but then fail() records the fault and makes the result
        // false.
        return pointer(field, length, target, null, what) && (!null || fail(what));
    }
};

constexpr const char* kLayersOutside = "the layer records lie outside the data";
constexpr const char* kGroupsOutside = "the spawn groups lie outside the data";
constexpr const char* kSpawnsOutside = "spawn records lie outside the data";
constexpr const char* kBlockOutside = "the collision block lies outside the data";
constexpr const char* kVectorsOutside = "the collision vectors lie outside the data";

}  // namespace

const char* SpawnParams::getString(uint32_t index) const
{
    // The table holds 32-bit offsets to texts. The bound is worked out in 64 bits, so a huge index
    // cannot wrap past the check.
    if (m_view == nullptr || uint64_t(m_offset) + uint64_t(index) * 4 + 4 > m_view->size()) return nullptr;
    uint32_t target = 0;
    if (!m_view->readU32(m_offset + index * 4, target) || target == 0) return nullptr;
    return textAt(*m_view, target, 0xFFFFFFFFu);
}

// The name "A" gives "/levels/ALevelData.blob".
std::string LevelResource::pathFor(const std::string& name) { return "/levels/" + name + "LevelData.blob"; }

// Returns to the empty, invalid state. The resource reference is dropped last.
void LevelResource::release()
{
    m_valid = false;
    m_level = LevelData{};
    m_layers.clear();
    m_groups.clear();
    m_spawns.clear();
    m_vectors.clear();
    m_collision = CollisionBlock{};
    m_resource.reset();
}

bool LevelResource::load(const std::string& name)
{
    // A failed load leaves the resource empty, even if it held a valid level before.
    release();
    const std::string path = pathFor(name);
    ResourceManager* resources = theDSLib.m_pResourceManager;
    ResourceRef<BinaryResourceData, 1> resource;
    // Without a resource manager the reference stays empty and the level is reported as missing.
    if (resources != nullptr) resource = resources->getNonSafe(path);
    const BinaryResourceData* data = resource.getData();
    if (data == nullptr) {
        OSi_Printf("LevelData: %s is missing\n", path.c_str());
        DSLIBI_ReportMissingData(DSLIBI_DATA_LEVEL, path.c_str(), "not found");
        return false;
    }
    if (!read(*data)) {
        OSi_Printf("LevelData: %s is damaged, treated as missing\n", path.c_str());
        // A file that could not be read at all was reported by its loader.
        if (data->data() != nullptr) {
            DSLIBI_ReportMissingData(DSLIBI_DATA_LEVEL, path.c_str(), "damaged: not a readable level file");
        }
        return false;
    }
    // The resource is kept only after a full read. read() alone never stores it.
    m_resource = resource;
    return true;
}

bool LevelResource::read(const BinaryResourceData& data)
{
    release();
    // A level is always a blob: a plain file would have its pointer fields taken for addresses.
    if (!data.view().isBlob()) {
        OSi_Printf("LevelData: not a relocatable blob\n");
        return false;
    }
    if (!readImage(data.view())) {
        // readImage may have filled some vectors before the fault, so they are discarded.
        release();
        return false;
    }
    m_valid = true;
    return true;
}

bool LevelResource::readImage(const BlobView& view)
{
    Reader in{view};
    const uint8_t* head = view.at(0, LevelData::kFileSize);
    if (head == nullptr) {
        OSi_Printf("LevelData: %u bytes are too few for the level record\n", view.size());
        return false;
    }
    // Header layout: layer count at 0, main priority at 1, width at 2, height at 4, and group
    // count at 6. The group, layer and collision pointers are at 8, 12 and 16.
    m_level.layerCount = head[0];
    m_level.mainPriority = head[1];
    m_level.width = le16(head + 2);
    m_level.height = le16(head + 4);
    m_level.spawnGroupCount = le16(head + 6);

    uint32_t offset = 0;
    bool null = true;
    // Layers.
    if (m_level.layerCount != 0) {
        // A failure here goes into in.fault, and the loop below checks that before reading any
        // layer.
        in.required(12, uint64_t(m_level.layerCount) * BGLayerData::kFileSize, offset, kLayersOutside);
    }
    for (uint32_t i = 0; in.fault == nullptr && i < m_level.layerCount; ++i) {
        // Every record's offset fits, because the whole array was checked above.
        const uint32_t at = offset + i * BGLayerData::kFileSize;
        const uint8_t* record = view.data() + at;
        BGLayerData layer{};
        layer.mapName = textAt(view, at, BGLayerData::kNameSize);
        if (layer.mapName == nullptr) {
            in.fail("a map name has no end");
            break;
        }
        uint32_t tileset = 0;
        bool noTileset = true;
        // The record's name fills the bytes before offset 256, and the tileset pointer is at 256.
        // The tileset must cover at least 4 bytes, and its name at +4 must end inside the data.
        if (!in.pointer(at + 256, 4, tileset, noTileset, "a tileset record lies outside the data")) break;
        // The tileset manager reads the tileset's file name from the record's fifth byte on.
        if (!noTileset) {
            if (textAt(view, tileset + 4, 0xFFFFFFFFu) == nullptr) {
                in.fail("a tileset name has no end");
                break;
            }
            layer.tileset = reinterpret_cast<const TilesetData*>(view.data() + tileset);
        }
        layer.mapWidth = le16(record + 268);
        layer.mapHeight = le16(record + 270);
        layer.scrollFactorX = le16(record + 272);
        layer.scrollFactorY = le16(record + 274);
        layer.autoScrollX = le16(record + 276);
        layer.autoScrollY = le16(record + 278);
        layer.tilesetParameter = le16(record + 280);
        layer.tileCount = le16(record + 284);
        layer.priority = record[286];
        layer.wrap = record[287];
        layer.wrap2 = record[288];
        m_layers.push_back(layer);
    }

    // Spawn groups: the first is read even when the count says there is none.
    uint32_t groups = 0;
    // A null group pointer with a count of 0 means no groups. With a non-zero count it is a fault.
    // A count of 0 with a non-null pointer still needs one group's bytes.
    if (in.fault == nullptr && in.pointer(8, 0, offset, null, kGroupsOutside) && !null) {
        groups = m_level.spawnGroupCount != 0 ? m_level.spawnGroupCount : 1;
        if (uint64_t(offset) + uint64_t(groups) * SpawnGroup::kFileSize > view.size()) in.fail(kGroupsOutside);
    } else if (in.fault == nullptr && m_level.spawnGroupCount != 0) {
        in.fail(kGroupsOutside);
    }
    std::vector<uint32_t> firstSpawn;
    for (uint32_t g = 0; in.fault == nullptr && g < groups; ++g) {
        const uint32_t at = offset + g * SpawnGroup::kFileSize;
        // A group is a 32-bit count followed by the pointer to its spawn records. The pointer is
        // read only when the count is non-zero.
        const uint32_t count = le32(view.data() + at);
        uint32_t records = 0;
        if (count != 0 && !in.required(at + 4, uint64_t(count) * SpawnObject::kFileSize, records, kSpawnsOutside)) {
            break;
        }
        // The group's first spawn is stored as an index, because pointers into m_spawns could move
        // while it grows.
        firstSpawn.push_back(uint32_t(m_spawns.size()));
        m_groups.push_back(SpawnGroup{count, nullptr});
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t record = records + i * SpawnObject::kFileSize;
            const uint8_t* bytes = view.data() + record;
            uint32_t params = 0;
            bool noParams = true;
            // The block's length belongs to the object type: only its start is checked here.
            if (!in.pointer(record + 12, 1, params, noParams, "spawn parameters lie outside the data")) break;
            // Spawn record layout: an unsigned 32-bit value at 0, signed coordinates at 4 and 8,
            // and the parameter pointer at 12.
            m_spawns.push_back(SpawnObject{le32(bytes), int32_t(le32(bytes + 4)), int32_t(le32(bytes + 8)),
                                           noParams ? SpawnParams() : SpawnParams(&view, params)});
        }
    }

    // Collision.
    if (in.fault == nullptr && in.pointer(16, CollisionBlock::kFileSize, offset, null, kBlockOutside) && !null) {
        m_collision.count = le16(view.data() + offset);
        uint32_t vectors = 0;
        if (m_collision.count != 0) {
            in.required(offset + 4, uint64_t(m_collision.count) * CollisionVectorData::kFileSize, vectors,
                        kVectorsOutside);
        }
        for (uint32_t i = 0; in.fault == nullptr && i < m_collision.count; ++i) {
            const uint8_t* v = view.data() + vectors + i * CollisionVectorData::kFileSize;
            // Each vector is five signed 32-bit values at 0 to 16, then bytes 24 and 25. Bytes 20
            // to 23 are not read.
            m_vectors.push_back(CollisionVectorData{int32_t(le32(v)), int32_t(le32(v + 4)), int32_t(le32(v + 8)),
                                                    int32_t(le32(v + 12)), int32_t(le32(v + 16)), v[24], v[25]});
        }
    }
    if (in.fault != nullptr) {
        OSi_Printf("LevelData: %s\n", in.fault);
        return false;
    }

    // The vectors are complete: native pointers into them stay put from here on.
    m_level.layers = m_layers.empty() ? nullptr : m_layers.data();
    for (size_t g = 0; g < m_groups.size(); ++g) {
        // A group with no spawns keeps a null records pointer.
        if (m_groups[g].count != 0) m_groups[g].records = m_spawns.data() + firstSpawn[g];
    }
    m_level.spawnGroups = m_groups.empty() ? nullptr : m_groups.data();
    // With a null collision pointer, m_level.collision stays as release() left it.
    if (!null) {
        m_collision.vectors = m_vectors.empty() ? nullptr : m_vectors.data();
        m_level.collision = &m_collision;
    }
    return true;
}

uint32_t LevelResource::getSpawnCount() const
{
    // Only the first group's spawns are counted.
    return m_valid && !m_groups.empty() ? m_groups.front().count : 0;
}

const SpawnObject* LevelResource::getSpawns() const
{
    // The records of the first group only, or null when the level is invalid, has no groups, or
    // its first group has no spawns.
    return m_valid && !m_groups.empty() ? m_groups.front().records : nullptr;
}

}  // namespace dslib
