// FLI/FLC animations: a 128-byte header (little-endian: u32 file size, u16 magic 0xAF11 FLI or 0xAF12
// FLC, u16 frame count, u16 width, u16 height, u16 depth 8, u16 flags, u32 speed, ..., u32 offset of
// the first frame at byte 80, u32 offset of the second at 84), then the frames one after another.
// A frame: u32 size (header included), u16 0xF1FA, u16 chunk count, u16 delay in milliseconds, six
// bytes 0, then its chunks. A chunk: u32 size (header included), u16 type, then its payload:
//    4, 11  colours: u16 packet count; packets of u8 skip, u8 count (0 = 256), count x RGB bytes
//    7      word delta: u16 line count; per line words: 0xC000 | -n skips n lines, 0x8000 | v sets the
//           last pixel of an odd-width line, else a packet count; packets of u8 column skip, s8 count:
//           > 0 copies count pixel pairs, < 0 repeats one pair -count times
//    12     byte delta: u16 first line, u16 line count; per line u8 packet count; packets of u8 column
//           skip, s8 size: > 0 copies size bytes, <= 0 repeats one byte -size times
//    13     black: no payload
//    15     byte run: per line u8 (ignored), then packets until the line is full: s8 count > 0
//           repeats one byte count times, < 0 copies -count bytes
//    16     copy: width x height bytes
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "titlekit/palette.h"
#include "titlekit/sprite.h"

namespace titlekit {

constexpr uint32_t kFlcHeaderSize = 128;
constexpr uint32_t kFlcFrameHeaderSize = 16;
constexpr uint32_t kFlcChunkHeaderSize = 6;
constexpr uint16_t kFliMagic = 0xAF11;
constexpr uint16_t kFlcMagic = 0xAF12;

enum FlcChunkType : uint16_t {
    kFlcColour256 = 4,
    kFlcWordDelta = 7,
    kFlcColour64 = 11,
    kFlcByteDelta = 12,
    kFlcBlack = 13,
    kFlcByteRun = 15,
    kFlcCopy = 16,
};

struct FlcChunk {
    uint16_t type = 0;
    std::vector<uint8_t> payload;
};

struct FlcFrame {
    uint16_t delayMs = 0;
    std::vector<FlcChunk> chunks;
};

struct FlcAnimation {
    bool fli = false;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<FlcFrame> frames;
};

// One packet of a colour chunk: 256 colours are written with the count byte 0.
struct FlcColourPacket {
    uint8_t skip = 0;
    std::vector<Rgb> colours;
};

// Payloads of the chunk kinds, from whole indexed pictures (width x height bytes, top row first).
std::vector<uint8_t> flcColourPayload(const std::vector<FlcColourPacket>& packets);
std::vector<uint8_t> flcByteRunPayload(const std::vector<uint8_t>& picture, uint16_t width, uint16_t height);
// The changes from `before` to `after`: runs of three or more equal units become repeat packets.
std::vector<uint8_t> flcWordDeltaPayload(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                         uint16_t width, uint16_t height);
std::vector<uint8_t> flcByteDeltaPayload(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                         uint16_t width, uint16_t height);

std::vector<uint8_t> writeFlc(const FlcAnimation& animation);

// An animation of indexed pictures: the palette and a byte run in the first frame, then a delta per
// frame (word deltas in an FLC, byte deltas in an FLI). Every picture must hold width x height bytes.
bool flcFromPictures(uint16_t width, uint16_t height, const std::vector<Rgb>& palette,
                     const std::vector<std::vector<uint8_t>>& pictures, const std::vector<uint16_t>& delaysMs,
                     bool fli, FlcAnimation& out, std::string* error = nullptr);

// The same from pictures of one size with at most 256 colours between them (alpha is dropped); the
// palette holds the colours in the order they are met.
bool flcFromImages(const std::vector<Image>& images, uint16_t delayMs, bool fli, FlcAnimation& out,
                   std::string* error = nullptr);

// Reads the header, the frames and their chunks (payloads kept raw); every size and offset is checked.
bool readFlc(const std::vector<uint8_t>& file, FlcAnimation& out, std::string* error = nullptr);

// The structure in lines: header, then each frame's delay and chunks.
std::string describeFlc(const FlcAnimation& animation);

}  // namespace titlekit
