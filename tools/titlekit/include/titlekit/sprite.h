// Sprite records of the resource table: an animation of frames, each a small picture with its drawing
// offset and display time, kept as compressed blocks (the archive's block format).
//
// Record (little-endian; offsets are file offsets of the table the record sits in):
//   u16 0, u32 0, u32 type 4, u16 P, P x u32 sub-record offsets (P = 1: the parameter record),
//   u16 K, K x u32 block offsets: [0] information, [1] display times, [2 + i] frame i.
// Block: u16 0, u32 B, then B bytes of compressed block.
//   information: u16 frame count, u16 0, u16 0, u16 pixel format.
//   display times: one u16 per frame, the time in frames shifted left by 4.
//   frame: u16 0, u16 width (bits 0-13 stored width, 14-15 trim), u16 height (likewise), s16 x, s16 y,
//          then the pixels: formats 1-3 packed rows of the stored width; formats 4-7 the whole texture
//          (sides the next power of two, at least 8).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "titlekit/archive.h"

namespace titlekit {

enum SpriteFormat : uint16_t {
    kSpriteNone = 0,
    kSprite5551 = 1,  // 16 bits, alpha in bit 0
    kSprite4444 = 2,  // 16 bits, alpha in bits 0-3
    kSprite8888 = 3,  // bytes R, G, B, A
    kSprite2BitA = 4,
    kSprite2BitB = 5,
    kSprite4BitA = 6,
    kSprite4BitB = 7,
};

constexpr uint32_t kSpriteRecordType = 4;
constexpr uint32_t kSpriteFrameHeadSize = 10;
constexpr uint32_t kSpriteMaxSide = 0x3FFF;

// An 8-bit RGBA picture, rows top to bottom without gaps.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

struct SpriteFrameSpec {
    Image image;
    int16_t x = 0;          // drawing offset, pixels
    int16_t y = 0;
    uint8_t trimWidth = 0;  // 0 to 3 columns (rows) at the right (bottom) that are stored but not drawn
    uint8_t trimHeight = 0;
    uint16_t time = 1;      // display time in frames (at most 4095)
};

struct SpriteSpec {
    uint16_t format = kSprite8888;
    BlockKind blocks = BlockKind::Zlib;
    std::vector<SpriteFrameSpec> frames;
    // Identical frame blocks are written once and shared (as the engine's cache expects).
    bool shareIdenticalFrames = true;
};

// The smallest power of two not below n, at least 8.
uint32_t spriteTextureSide(uint32_t n);
uint32_t spriteBitsPerPixel(uint16_t format);

// The unpacked frame block (head and pixels) of one frame.
bool encodeSpriteFrame(const SpriteFrameSpec& frame, uint16_t format, Bytes& out, std::string* error = nullptr);

// A sprite record to sit at file offset `base`. A non-empty parameter record is placed after the
// blocks and named by the record's one sub-record offset. Blocks follow the record's head.
bool encodeSpriteRecord(const SpriteSpec& sprite, uint32_t base, const Bytes& paramRecord, Bytes& out,
                        std::string* error = nullptr);

// A parsed record: offsets as stored, display times in frames.
struct SpriteRecordInfo {
    std::vector<uint32_t> subRecords;
    std::vector<uint32_t> blocks;
    uint16_t frameCount = 0;
    uint16_t format = 0;
    std::vector<uint16_t> times;
};

struct DecodedSpriteFrame {
    uint32_t width = 0;  // stored width and height
    uint32_t height = 0;
    uint32_t trimWidth = 0;
    uint32_t trimHeight = 0;
    int16_t x = 0;
    int16_t y = 0;
    Image image;  // the stored pixels as RGBA (2- and 4-bit indices as grey levels)
};

// `file` is the whole table (or a file holding only the record at `offset`). Every offset and size is
// checked against the file.
bool readSpriteRecord(const Bytes& file, uint32_t offset, SpriteRecordInfo& info, std::string* error = nullptr);
bool decodeSpriteFrame(const Bytes& file, const SpriteRecordInfo& info, uint32_t frame, DecodedSpriteFrame& out,
                       std::string* error = nullptr);

// The older palette-indexed sprite records: the same head and offset tables; blocks [0] information
// {u16 frame count, u16 0, u16 0, u16 index bits b}, [1] display times, [2] the palette record {u16 0,
// u32 B, a compressed block of one extra byte and the colours}, then frame i at 3 + 2 i (the entries in
// between name the information block again): a compressed block of {u16 w, u16 h, s16 x, s16 y} and
// rows of indices. No sub-records.
struct IndexedSpriteFrame {
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t time = 1;
    Bytes rows;  // the stored rows of indices, as they are
};

struct IndexedSpriteSpec {
    uint16_t frameCount = 0;  // as the information block says (normally the number of frames)
    uint16_t bits = 4;
    Bytes palette;            // the palette block's content: the extra byte, then the colours
    std::vector<IndexedSpriteFrame> frames;
    BlockKind blocks = BlockKind::Zlib;
};

// The record for file offset `base`; blockOffsets (when given) receives the block table.
bool encodeIndexedSpriteRecord(const IndexedSpriteSpec& sprite, uint32_t base, Bytes& out,
                               std::vector<uint32_t>* blockOffsets = nullptr, std::string* error = nullptr);

// PNG files as 8-bit RGBA.
// Whether a PNG of fileSize bytes can hold the pixels its header claims: deflate packs at most 1032
// bytes into one, and every row holds a filter byte and at least one bit a pixel. A picture larger than
// that is a damaged or crafted header, refused before its pixels are sized.
bool pngFitsItsFile(uint32_t width, uint32_t height, size_t fileSize);
bool readPng(const std::string& path, Image& out, std::string* error = nullptr);
bool writePng(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace titlekit
