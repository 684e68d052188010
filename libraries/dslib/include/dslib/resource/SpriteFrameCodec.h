// Reading sprite records of a resource-table file and decoding their frames. Every count, size and
// offset is checked against the data at hand: a damaged record or frame gives nothing (the frame is
// not drawn), never a read or write outside a buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace dslib {

class File;

namespace sprite_codec {

constexpr uint32_t kFrameHeadSize = 10;
constexpr uint32_t kBlockHeadSize = 6;  // u16, then u32 size, before each compressed block
// Information and display-time blocks are small; anything larger than this is damage.
constexpr uint32_t kMaxTableBlock = 0x20000;

// The smallest power of two not below n, at least 8.
uint32_t textureSide(uint32_t n);

// 20.12 vectors of a decoded frame.
struct FrameGeometry {
    int32_t offset[3];
    int32_t dataSize[3];   // texture width and height
    int32_t drawnSize[3];  // stored size less the trims
};

// Decodes one frame from its compressed block (head word, then stored bytes or zlib). Returns a new[]
// texture of textureSide(w) x textureSide(h) pixels in the format, rows at the texture's stride and
// every byte outside the picture 0, or null for a damaged block (geometry is then left alone).
uint8_t* decodeFrame(const uint8_t* block, uint32_t blockSize, uint32_t format, FrameGeometry& geometry);

// Unpacks a whole compressed block of at most maxUnpacked bytes.
bool unpackBlock(const uint8_t* block, uint32_t blockSize, uint32_t maxUnpacked, std::vector<uint8_t>& out);

struct Record {
    std::vector<uint32_t> subRecords;
    std::vector<uint32_t> blocks;
};

// The record's two offset tables, read from the file at offset.
bool readRecord(File& file, uint32_t offset, Record& record);
// The compressed block stored at a block offset (its 6-byte head skipped); false when it does not fit
// the file. dataOffset receives the file position of the block's bytes.
bool readBlock(File& file, uint32_t offset, std::vector<uint8_t>& bytes, uint32_t& dataOffset);
// Only the block's head: its size and the file position of its bytes, where the file is left; false
// when the block does not fit the file.
bool readBlockHead(File& file, uint32_t offset, uint32_t& size, uint32_t& dataOffset);
// Reads and unpacks a small block (information, display times) of at most kMaxTableBlock bytes.
bool readTableBlock(File& file, uint32_t offset, std::vector<uint8_t>& unpacked);
// Display time of frame i from the unpacked display-time block; 0 for a frame beyond a short block.
uint16_t displayTime(const std::vector<uint8_t>& times, uint32_t i);

}  // namespace sprite_codec
}  // namespace dslib
