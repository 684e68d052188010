// Sprite records (and the older palette-indexed ones): writing and reading back.
#include "titlekit/sprite.h"

#include <map>

namespace titlekit {

namespace {

// Stores why only when error is non-null, and always returns false.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Little-endian appends; put32 writes the low 16 bits first.
void put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Overwrites four existing bytes at offset at, little-endian; this patches table entries once the
// positions are known.
void set32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Little-endian reads; the caller guarantees that the bytes are in range.
uint32_t get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | (get16(p + 2) << 16); }

// Luminance of an RGBA pixel quantised to `bits` (the 2- and 4-bit formats carry indices only).
uint32_t greyIndex(const uint8_t* px, unsigned bits) {
    // The weights 77, 150 and 29 sum to 256, so white gives (255 * 256) >> 8 = 255, and the top
    // bits kept are 15 at 4 bits or 3 at 2 bits; a fully transparent pixel always gives index 0.
    const uint32_t lum = (px[0] * 77u + px[1] * 150u + px[2] * 29u) >> 8;
    return px[3] == 0 ? 0 : (lum >> (8 - bits));
}

}  // namespace

// Smallest power of two that is at least n, but never below 8: 0 and 8 give 8, 9 to 16 give 16,
// and 100 gives 128.
uint32_t spriteTextureSide(uint32_t n) {
    uint32_t side = 8;
    while (side < n) side <<= 1;
    return side;
}

uint32_t spriteBitsPerPixel(uint16_t format) {
    // Indexed by format number; a format past the table has 0 bits.
    static const uint32_t bpp[8] = {0, 16, 16, 32, 2, 2, 4, 4};
    return format < 8 ? bpp[format] : 0;
}

bool encodeSpriteFrame(const SpriteFrameSpec& frame, uint16_t format, Bytes& out, std::string* error) {
    const Image& img = frame.image;
    if (format > kSprite4BitB) return fail(error, "unknown pixel format " + std::to_string(format));
    if (img.width > kSpriteMaxSide || img.height > kSpriteMaxSide) return fail(error, "frame wider or higher than 16383");
    if (img.rgba.size() != size_t(img.width) * img.height * 4) return fail(error, "frame pixels do not match its size");
    // Each trim is a 2-bit field stored above its 14-bit side, so it must be at most 3 and no
    // larger than the side it trims.
    if (frame.trimWidth > 3 || frame.trimHeight > 3 || frame.trimWidth > img.width || frame.trimHeight > img.height) {
        return fail(error, "trim beyond 3 or beyond the frame");
    }
    Bytes b;
    // The frame head is a zero word, then width and height each carrying their trim in bits 14 and
    // 15, then x and y as 16-bit two's complement.
    put16(b, 0);
    put16(b, img.width | (uint32_t(frame.trimWidth) << 14));
    put16(b, img.height | (uint32_t(frame.trimHeight) << 14));
    put16(b, static_cast<uint16_t>(frame.x));
    put16(b, static_cast<uint16_t>(frame.y));
    const uint8_t* px = img.rgba.data();
    const size_t count = size_t(img.width) * img.height;
    switch (format) {
    case kSpriteNone:
        break;
    case kSprite5551:
        for (size_t i = 0; i < count; ++i, px += 4) {
            // Red, green and blue keep their top five bits, placed at bits 11, 6 and 1; bit 0 is
            // set when alpha is at least 128.
            put16(b, ((px[0] >> 3) << 11) | ((px[1] >> 3) << 6) | ((px[2] >> 3) << 1) | (px[3] >= 128 ? 1 : 0));
        }
        break;
    case kSprite4444:
        for (size_t i = 0; i < count; ++i, px += 4) {
            // Each channel keeps its top four bits, with red in the highest nibble.
            put16(b, ((px[0] >> 4) << 12) | ((px[1] >> 4) << 8) | ((px[2] >> 4) << 4) | (px[3] >> 4));
        }
        break;
    case kSprite8888:
        b.insert(b.end(), img.rgba.begin(), img.rgba.end());
        break;
    default: {
        // The whole texture, first pixel in the lowest bits; texels outside the picture are 0.
        const unsigned bits = spriteBitsPerPixel(format);
        // Rows are laid out at the texture width tw, not the picture width, so a 10x3 picture at 2
        // bits fills a 16x8 texture of 32 bytes.
        const uint32_t tw = spriteTextureSide(img.width), th = spriteTextureSide(img.height);
        Bytes tex(size_t(tw) * th * bits / 8, 0);
        for (uint32_t y = 0; y < img.height; ++y) {
            for (uint32_t x = 0; x < img.width; ++x) {
                // bits divides 8, so an index never straddles two bytes.
                const size_t bit = (size_t(y) * tw + x) * bits;
                tex[bit / 8] |= static_cast<uint8_t>(greyIndex(&img.rgba[(size_t(y) * img.width + x) * 4], bits) << (bit % 8));
            }
        }
        b.insert(b.end(), tex.begin(), tex.end());
        break;
    }
    }
    // out is replaced only on success.
    out.swap(b);
    return true;
}

bool encodeSpriteRecord(const SpriteSpec& sprite, uint32_t base, const Bytes& paramRecord, Bytes& out,
                        std::string* error) {
    // The block table count, 2 + frames, must fit in 16 bits.
    if (sprite.frames.size() > 0xFFFF - 2) return fail(error, "too many frames");
    const uint32_t frameCount = static_cast<uint32_t>(sprite.frames.size());
    std::vector<Bytes> blocks;  // compressed blocks, without their 6-byte block head
    // For each frame, the index in blocks of its pixel block, which may be an earlier frame's
    // block.
    std::vector<uint32_t> blockOfFrame;
    // Maps each compressed frame block already emitted to its index in blocks, so that identical
    // frames can share one.
    std::map<Bytes, uint32_t> seen;

    // The information block holds the frame count, two zero words, and the pixel format.
    Bytes info;
    put16(info, frameCount);
    put16(info, 0);
    put16(info, 0);
    put16(info, sprite.format);
    Bytes times;
    for (const SpriteFrameSpec& f : sprite.frames) {
        if (f.time > 0x0FFF) return fail(error, "display time above 4095 frames");
        // Each time sits in the top 12 bits of its 16-bit word; the 4095 limit keeps the shift
        // inside the word.
        put16(times, uint32_t(f.time) << 4);
    }
    blocks.push_back(compressedBlock(info, sprite.blocks));
    blocks.push_back(compressedBlock(times, sprite.blocks));
    for (uint32_t i = 0; i < frameCount; ++i) {
        Bytes raw;
        if (!encodeSpriteFrame(sprite.frames[i], sprite.format, raw, error)) return false;
        Bytes block;
        if (!writeCompressedBlock(raw.data(), raw.size(), sprite.blocks, block)) return fail(error, "frame too big for a block");
        // Frames are matched by their compressed bytes; with sharing off, every frame gets its own
        // block.
        auto found = sprite.shareIdenticalFrames ? seen.find(block) : seen.end();
        if (found != seen.end()) {
            blockOfFrame.push_back(found->second);
            continue;
        }
        const uint32_t index = static_cast<uint32_t>(blocks.size());
        if (sprite.shareIdenticalFrames) seen.emplace(block, index);
        blocks.push_back(std::move(block));
        blockOfFrame.push_back(index);
    }

    const uint32_t subCount = paramRecord.empty() ? 0 : 1;
    // The table always has one entry per frame, even when blocks are shared: with three frames
    // where the third equals the first, blocks holds info, times, f0 and f1, and the five entries
    // point at blocks 0, 1, 2, 3 and 2.
    const uint32_t blockCount = 2 + frameCount;
    Bytes rec;
    // The record head is a zero word, a zero 32-bit word, the record type and the sub-record
    // count; both tables then follow as zero placeholders, patched at the end.
    put16(rec, 0);
    put32(rec, 0);
    put32(rec, kSpriteRecordType);
    put16(rec, subCount);
    const size_t subAt = rec.size();
    for (uint32_t i = 0; i < subCount; ++i) put32(rec, 0);
    put16(rec, blockCount);
    const size_t blockAt = rec.size();
    for (uint32_t i = 0; i < blockCount; ++i) put32(rec, 0);

    std::vector<uint64_t> blockPos(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Positions are absolute, because base is where the record will sit in the file.
        blockPos[i] = uint64_t(base) + rec.size();
        // Each block has a 6-byte head: a zero word, then the byte size of its body.
        put16(rec, 0);
        put32(rec, static_cast<uint32_t>(blocks[i].size()));
        rec.insert(rec.end(), blocks[i].begin(), blocks[i].end());
    }
    // The parameter record, when present, follows the last block and is the only sub-record.
    const uint64_t paramPos = uint64_t(base) + rec.size();
    rec.insert(rec.end(), paramRecord.begin(), paramRecord.end());
    // Checked before the positions are narrowed to 32 bits in the patches below.
    if (uint64_t(base) + rec.size() > 0xFFFFFFFFu) return fail(error, "record beyond 4 GiB");

    if (subCount) set32(rec, subAt, static_cast<uint32_t>(paramPos));
    set32(rec, blockAt, static_cast<uint32_t>(blockPos[0]));
    set32(rec, blockAt + 4, static_cast<uint32_t>(blockPos[1]));
    for (uint32_t i = 0; i < frameCount; ++i) {
        set32(rec, blockAt + 4 * (2 + i), static_cast<uint32_t>(blockPos[blockOfFrame[i]]));
    }
    out.swap(rec);
    return true;
}

namespace {

// The unpacked block at a file offset.
bool readBlockAt(const Bytes& file, uint32_t offset, Bytes& out, std::string* error) {
    // Computed in 64 bits so that an offset near 4 GiB cannot wrap past the bounds test.
    if (uint64_t(offset) + 6 > file.size()) return fail(error, "block head beyond the file");
    const uint32_t size = get32(&file[offset + 2]);
    if (uint64_t(offset) + 6 + size > file.size()) return fail(error, "block beyond the file");
    std::string why;
    // The compressed body starts after the 6-byte head, and its length is the head's size word.
    if (!readCompressedBlock(&file[offset + 6], size, out, &why)) return fail(error, "block: " + why);
    return true;
}

}  // namespace

bool readSpriteRecord(const Bytes& file, uint32_t offset, SpriteRecordInfo& info, std::string* error) {
    info = SpriteRecordInfo();
    uint64_t at = offset;
    // The 12-byte head carries the record type at byte 6 and the sub-record count at byte 10.
    if (at + 12 > file.size()) return fail(error, "record head beyond the file");
    if (get32(&file[at + 6]) != kSpriteRecordType) return fail(error, "not a sprite record");
    const uint32_t p = get16(&file[at + 10]);
    at += 12;
    // The bound also covers the 2-byte block count that follows the sub-record table.
    if (at + 4ull * p + 2 > file.size()) return fail(error, "sub-record table beyond the file");
    for (uint32_t i = 0; i < p; ++i, at += 4) info.subRecords.push_back(get32(&file[at]));
    const uint32_t k = get16(&file[at]);
    at += 2;
    if (at + 4ull * k > file.size()) return fail(error, "block table beyond the file");
    for (uint32_t i = 0; i < k; ++i, at += 4) info.blocks.push_back(get32(&file[at]));
    // A record with no blocks yields its tables and zero frames.
    if (k == 0) return true;
    Bytes head;
    if (!readBlockAt(file, info.blocks[0], head, error)) return false;
    if (head.size() < 8) return fail(error, "information block too short");
    info.frameCount = static_cast<uint16_t>(get16(&head[0]));
    info.format = static_cast<uint16_t>(get16(&head[6]));
    // Each frame needs its own table entry after the information and display-time blocks.
    if (uint32_t(info.frameCount) + 2 > k) return fail(error, "more frames than blocks");
    if (k < 2) return fail(error, "no display-time block");
    Bytes times;
    if (!readBlockAt(file, info.blocks[1], times, error)) return false;
    if (times.size() < 2u * info.frameCount) return fail(error, "display-time block too short");
    // Undoes the writer's shift by 4.
    for (uint32_t i = 0; i < info.frameCount; ++i) info.times.push_back(static_cast<uint16_t>(get16(&times[2 * i]) >> 4));
    return true;
}

bool decodeSpriteFrame(const Bytes& file, const SpriteRecordInfo& info, uint32_t frame, DecodedSpriteFrame& out,
                       std::string* error) {
    out = DecodedSpriteFrame();
    // Frame n's block is the table entry at 2 + n.
    if (frame >= info.frameCount || 2ull + frame >= info.blocks.size()) return fail(error, "no such frame");
    Bytes raw;
    if (!readBlockAt(file, info.blocks[2 + frame], raw, error)) return false;
    if (raw.size() < kSpriteFrameHeadSize) return fail(error, "frame shorter than its head");
    const uint32_t wf = get16(&raw[2]), hf = get16(&raw[4]);
    // The low 14 bits hold the side and the top two bits hold the trim.
    out.width = wf & 0x3FFF;
    out.trimWidth = wf >> 14;
    out.height = hf & 0x3FFF;
    out.trimHeight = hf >> 14;
    // x and y are sign-extended from 16 bits.
    out.x = static_cast<int16_t>(get16(&raw[6]));
    out.y = static_cast<int16_t>(get16(&raw[8]));
    const uint32_t bits = spriteBitsPerPixel(info.format);
    const uint32_t w = out.width, h = out.height;
    const uint32_t tw = spriteTextureSide(w), th = spriteTextureSide(h);
    // Packed formats store the whole power-of-two texture, and the others store exactly width x
    // height pixels; kSpriteNone has 0 bits, so it needs no pixel bytes.
    const uint64_t need = info.format >= kSprite2BitA ? uint64_t(tw) * th * bits / 8 : uint64_t(w) * h * bits / 8;
    if (raw.size() - kSpriteFrameHeadSize < need) return fail(error, "frame pixels shorter than its size");
    const uint8_t* p = raw.data() + kSpriteFrameHeadSize;
    out.image.width = w;
    out.image.height = h;
    out.image.rgba.assign(size_t(w) * h * 4, 0);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* d = &out.image.rgba[(size_t(y) * w + x) * 4];
            const size_t i = size_t(y) * w + x;
            switch (info.format) {
            case kSprite5551: {
                const uint32_t v = get16(p + 2 * i);
                // Widens 5 bits to 8 by repeating the top bits below: 31 gives 255, and 16 gives
                // 132.
                d[0] = uint8_t(((v >> 11) & 31) << 3 | ((v >> 11) & 31) >> 2);
                d[1] = uint8_t(((v >> 6) & 31) << 3 | ((v >> 6) & 31) >> 2);
                d[2] = uint8_t(((v >> 1) & 31) << 3 | ((v >> 1) & 31) >> 2);
                d[3] = (v & 1) ? 255 : 0;
                break;
            }
            case kSprite4444: {
                const uint32_t v = get16(p + 2 * i);
                // Multiplying by 17 maps 0..15 exactly onto 0..255.
                d[0] = uint8_t(((v >> 12) & 15) * 17);
                d[1] = uint8_t(((v >> 8) & 15) * 17);
                d[2] = uint8_t(((v >> 4) & 15) * 17);
                d[3] = uint8_t((v & 15) * 17);
                break;
            }
            case kSprite8888:
                for (int c = 0; c < 4; ++c) d[c] = p[4 * i + c];
                break;
            // With no pixel data, the picture stays fully transparent black.
            case kSpriteNone:
                break;
            default: {
                // Uses the same texture-width row stride as the encoder.
                const size_t bit = (size_t(y) * tw + x) * bits;
                const uint32_t index = (p[bit / 8] >> (bit % 8)) & ((1u << bits) - 1);
                // Spreads the index evenly over 0..255, so at 2 bits index 1 gives 85; packed
                // pixels always come back opaque.
                const uint8_t grey = uint8_t(index * 255 / ((1u << bits) - 1));
                d[0] = d[1] = d[2] = grey;
                d[3] = 255;
                break;
            }
            }
        }
    }
    return true;
}

bool encodeIndexedSpriteRecord(const IndexedSpriteSpec& sprite, uint32_t base, Bytes& out,
                               std::vector<uint32_t>* blockOffsets, std::string* error) {
    // Same information block layout as encodeSpriteRecord, with the bit depth in the format word.
    Bytes info;
    put16(info, sprite.frameCount);
    put16(info, 0);
    put16(info, 0);
    put16(info, sprite.bits);
    Bytes times;
    for (const IndexedSpriteFrame& f : sprite.frames) put16(times, uint32_t(f.time) << 4);
    // Block order is info, times, palette, then each frame, with a copy of info before every frame
    // but the first, so three frames give 8 blocks.
    std::vector<Bytes> contents = {info, times, sprite.palette};
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        const IndexedSpriteFrame& f = sprite.frames[i];
        if (i > 0) contents.push_back(info);
        Bytes frame;
        // This frame head is four words (width, height, x, y), followed by the rows exactly as
        // given.
        put16(frame, f.width);
        put16(frame, f.height);
        put16(frame, static_cast<uint16_t>(f.x));
        put16(frame, static_cast<uint16_t>(f.y));
        frame.insert(frame.end(), f.rows.begin(), f.rows.end());
        contents.push_back(frame);
    }
    if (contents.size() > 0xFFFF) {
        if (error) *error = "too many frames";
        return false;
    }
    Bytes b;
    put16(b, 0);
    put32(b, 0);
    put32(b, kSpriteRecordType);
    put16(b, 0);
    put16(b, static_cast<uint32_t>(contents.size()));
    // The first block starts after the 14-byte head and one 4-byte table entry per block.
    uint64_t at = uint64_t(base) + b.size() + 4 * contents.size();
    std::vector<Bytes> blocks;
    std::vector<uint32_t> offsets;
    for (const Bytes& c : contents) {
        blocks.emplace_back();
        if (!writeCompressedBlock(c.data(), c.size(), sprite.blocks, blocks.back())) {
            if (error) *error = "a block larger than a block head can say";
            return false;
        }
        // Tests where this block starts before that position is narrowed to 32 bits.
        if (at > 0xFFFFFFFFu) {
            if (error) *error = "record beyond 4 GB";
            return false;
        }
        offsets.push_back(static_cast<uint32_t>(at));
        put32(b, static_cast<uint32_t>(at));
        // The next block follows this block's 6-byte head and body.
        at += 6 + blocks.back().size();
    }
    for (const Bytes& block : blocks) {
        put16(b, 0);
        put32(b, static_cast<uint32_t>(block.size()));
        b.insert(b.end(), block.begin(), block.end());
    }
    out.swap(b);
    // The offsets are handed back only on success.
    if (blockOffsets) *blockOffsets = offsets;
    return true;
}

}  // namespace titlekit
