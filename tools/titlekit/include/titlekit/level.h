// Level files ("/levels/<name>LevelData.blob") and the tile maps their layers name.
//
// A level file is a relocatable blob (blob.h) whose data image starts with the level record
// (little-endian; "pointer" = a 32-bit offset into the image, listed as a relocation, 0 for none):
//   level (20 bytes): u8 layer count, u8 main priority, u16 width, u16 height (pixels), u16 spawn group
//     count, pointer spawn groups, pointer layer records, pointer collision block.
//   layer (292 bytes): char[256] map name, pointer tileset record, 8 zero bytes, u16 map width, u16 map
//     height (tiles), u16 scroll factor x, y (20.12), u16 drift x, y, u16 tileset parameter, u16 0,
//     u16 tile count, u8 priority, u8 wrap, u8 second wrap, 3 zero bytes.
//   tileset record: u32 word, then the tileset file's name and a zero.
//   spawn group (8 bytes): u32 count, pointer to count spawn records.
//   spawn record (16 bytes): u32 type, s32 x, s32 y (pixels), pointer parameter block: one pointer per
//     text parameter, then further bytes of the type's own.
//   collision block (8 bytes): u16 count, u16 0, pointer to count 28-byte vectors: s32 centre x, y,
//     direction x, y, half length (20.12), u32 0, u8 type, u8 flags, u16 0.
// A tile map file is width x height little-endian u16 tile indices, row by row.
//
// The plain source, one item a line ('#' starts a comment; numbers decimal or 0x hex; a key once a line):
//   level main=P width=W height=H           required; W and H are 1 to 65535 pixels
//   layer map=NAME [tileset=NAME] [tilesetword=N] width=W height=H [scroll=X,Y] [drift=X,Y]
//         [parameter=N] [tiles=N] [priority=N] [wrap=0|1] [wrap2=0|1]
//   group                                   a new spawn group (the first spawn opens one)
//   spawn type=T x=X y=Y [params=A|B|...] [bytes=N,N,...]
//                                           a parameter u32:N is a plain number in its slot, not a text
//   collision                               a collision block, also when it has no segments
//   segment centre=X,Y direction=X,Y half=N [type=N] [flags=N]
// Layers with the same tileset name and word share one tileset record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

struct LevelLayerSpec {
    std::string mapName;
    std::string tileset;  // empty: no tileset record
    uint32_t tilesetWord = 0;
    uint16_t mapWidth = 0;
    uint16_t mapHeight = 0;
    uint16_t scrollFactorX = 4096;
    uint16_t scrollFactorY = 4096;
    uint16_t driftX = 0;
    uint16_t driftY = 0;
    uint16_t tilesetParameter = 0;
    uint16_t tileCount = 0;
    uint8_t priority = 0;
    uint8_t wrap = 0;
    uint8_t wrap2 = 0;
    bool operator==(const LevelLayerSpec& o) const;
};

struct LevelSpawnSpec {
    uint32_t type = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::vector<std::string> params;
    std::vector<uint8_t> bytes;  // after the text pointers; a spawn with neither has no block
    bool operator==(const LevelSpawnSpec& o) const;
};

struct LevelSegmentSpec {
    int32_t centreX = 0, centreY = 0, directionX = 4096, directionY = 0, halfLength = 0;
    uint8_t type = 1;
    uint8_t flags = 0;
    bool operator==(const LevelSegmentSpec& o) const;
};

struct LevelSpec {
    uint8_t mainPriority = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<LevelLayerSpec> layers;
    std::vector<std::vector<LevelSpawnSpec>> spawnGroups;
    bool hasCollision = false;
    std::vector<LevelSegmentSpec> segments;
    bool operator==(const LevelSpec& o) const;
};

// The level's blob; false (with the reason) for more than 255 layers or a map name of 256 bytes or more.
bool writeLevel(const LevelSpec& level, std::vector<uint8_t>& out, std::string* error = nullptr);

// titlekit's own reading of a level file, every offset checked. A parameter block's texts are the run
// of relocated fields at its start, with the plain numbers that stand before a text among them (read as
// u32:N); its further bytes are those up to the next place the level points at (its first text, the
// next block), less the zeros that align that place.
bool readLevel(const std::vector<uint8_t>& blob, LevelSpec& level, std::string* error = nullptr);

bool parseLevelSource(const std::string& source, LevelSpec& level, std::string& error);
std::string formatLevelSource(const LevelSpec& level);

// Whether the source of what readLevel made of blob writes blob back byte for byte; if not, `lost` says
// where they part (the file holds what a source cannot say: bytes no field points at, other layouts).
bool levelSourceIsWhole(const std::vector<uint8_t>& blob, const LevelSpec& level, std::string& lost);

// The engine reads a file whole into one block of the 32-bit device's memory, with a closing zero: a map
// is at most this many bytes.
constexpr uint64_t kTileMapMaxBytes = 0x7FFFFFFE;

std::vector<uint8_t> writeTileMap(const std::vector<uint16_t>& entries);

}  // namespace titlekit
