// Level files ("/levels/<name>LevelData.blob"): a relocatable blob whose image starts with the level
// record (u8 layer count, u8 main priority, u16 width, u16 height, u16 spawn-group count, then the
// pointers to the spawn groups, the background layers and the collision block). Spawn groups are
// {u32 count, pointer to count 16-byte spawn records}; a spawn record is {u32 type, s32 x, s32 y,
// pointer to an array of pointers to its parameter texts}. The collision block is {u16 count, u16 0,
// pointer to count 28-byte segments}; a segment is centre x, centre y, direction x, direction y,
// half-length (s32, 20.12), u32 0, u8 type, u8 flags, u16 0. Null pointers are 0 and not relocated.
// Background layers are not written here: the layer count is 0 and its pointer null.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "titlekit/blob.h"

namespace titlekit {

struct LevelSegment {
    int32_t centerX = 0;
    int32_t centerY = 0;
    int32_t dirX = 0;
    int32_t dirY = 0;
    int32_t halfLength = 0;
    uint8_t type = 0;
    uint8_t flags = 0;
};

struct LevelSpawn {
    uint32_t type = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::vector<std::string> params;
};

struct LevelDescription {
    uint8_t mainPriority = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<std::vector<LevelSpawn>> spawnGroups;
    bool hasCollision = true;  // without it the collision pointer is null
    std::vector<LevelSegment> segments;
};

// The segment from (x0, y0) to (x1, y1), whole pixels, as centre, unit direction and half-length.
LevelSegment segmentBetween(int x0, int y0, int x1, int y1, uint8_t type, uint8_t flags = 0);

// The level's data image into an empty builder (record at offset 0).
void writeLevel(const LevelDescription& level, BlobBuilder& out);
// The whole level file; empty (with the reason) when it cannot be built.
std::vector<uint8_t> buildLevel(const LevelDescription& level, std::string& error);

}  // namespace titlekit
