// Sprite records and frame decoding against records titlekit writes, including damaged ones.
#include "dslib/resource/SpriteFrameCodec.h"

#include "dslib/core/file/RamFile.h"
#include "titlekit/sprite.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace codec = dslib::sprite_codec;
using titlekit::BlockKind;
using titlekit::Bytes;

// Fills w × h RGBA pixels with red's top bit set and alpha 0xFF; seed varies red, so with seed 3
// pixel 1 has red 0x83.
titlekit::SpriteFrameSpec frameOf(uint32_t w, uint32_t h, uint8_t seed = 1)
{
    titlekit::SpriteFrameSpec f;
    f.image.width = w;
    f.image.height = h;
    for (uint32_t i = 0; i < w * h; ++i) {
        // Every pixel opaque and non-zero in each format, so padding shows as 0.
        f.image.rgba.insert(f.image.rgba.end(), {uint8_t(0x80 | (i * seed)), uint8_t(0x90 + i), 0xF0, 0xFF});
    }
    return f;
}

// The frame block's bytes (after the 6-byte block head) of frame i of a one-sprite record at 0.
Bytes frameBlock(const titlekit::SpriteSpec& spec, uint32_t i)
{
    // Encodes spec at offset 0 and parses it back, so the frame blocks sit after the two table
    // blocks, at blocks[2 + i].
    Bytes record;
    EXPECT_TRUE(titlekit::encodeSpriteRecord(spec, 0, {}, record));
    dslib::RamFile file(record.data(), static_cast<unsigned>(record.size()));
    file.open("");
    codec::Record r;
    EXPECT_TRUE(codec::readRecord(file, 0, r));
    Bytes block;
    uint32_t at = 0;
    // readBlock returns the block's payload and sets at to where it begins, 6 bytes after the
    // block's offset.
    EXPECT_TRUE(codec::readBlock(file, r.blocks.at(2 + i), block, at));
    EXPECT_EQ(at, r.blocks[2 + i] + 6);
    return block;
}

// Format, block storage and frame size, the trimmed columns, the expected texture size and the
// drawn width, which is width minus trim: 7 − 2 = 5, 100 − 1 = 99, 9 − 3 = 6.
struct DecodeCase {
    uint16_t format;
    BlockKind kind;
    uint32_t w, h;
    uint8_t trimW;
    uint32_t texW, texH, drawnW;
};

class FrameDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(FrameDecode, RowsAtTheTextureStrideWithZeroPadding)
{
    const DecodeCase c = GetParam();
    titlekit::SpriteSpec spec;
    spec.format = c.format;
    spec.blocks = c.kind;
    titlekit::SpriteFrameSpec f = frameOf(c.w, c.h);
    f.trimWidth = c.trimW;
    f.x = -4;
    f.y = 9;
    spec.frames = {f};
    const Bytes block = frameBlock(spec, 0);
    Bytes raw;
    // raw holds the encoded frame; its pixel bytes begin after a 10-byte head.
    ASSERT_TRUE(titlekit::encodeSpriteFrame(f, c.format, raw));

    codec::FrameGeometry g = {};
    // decodeFrame returns a new[] buffer the caller owns; unique_ptr<uint8_t[]> releases it with
    // delete[].
    std::unique_ptr<uint8_t[]> tex(codec::decodeFrame(block.data(), uint32_t(block.size()), c.format, g));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(g.dataSize[0], int32_t(c.texW << 12));
    EXPECT_EQ(g.dataSize[1], int32_t(c.texH << 12));
    EXPECT_EQ(g.drawnSize[0], int32_t(c.drawnW << 12));
    EXPECT_EQ(g.drawnSize[1], int32_t(c.h << 12));
    EXPECT_EQ(g.offset[0], -4 * 4096);
    EXPECT_EQ(g.offset[1], 9 * 4096);
    const uint32_t bpp = titlekit::spriteBitsPerPixel(c.format);
    const size_t texBytes = size_t(c.texW) * c.texH * bpp / 8;
    // For formats 4 and above the texture bytes are compared straight against raw after its head,
    // with no row padding checked.
    if (c.format >= 4) {
        EXPECT_EQ(0, memcmp(tex.get(), raw.data() + 10, texBytes));
        return;
    }
    // Source rows are w × bpp / 8 bytes and texture rows texW × bpp / 8; bytes past a row and rows
    // past h must be zero.
    const size_t row = size_t(c.w) * bpp / 8, stride = size_t(c.texW) * bpp / 8;
    for (size_t y = 0; y < c.texH; ++y) {
        for (size_t b = 0; b < stride; ++b) {
            const uint8_t want = (y < c.h && b < row) ? raw[10 + y * row + b] : 0;
            ASSERT_EQ(tex[y * stride + b], want) << "row " << y << " byte " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FrameDecode,
    ::testing::Values(DecodeCase{1, BlockKind::Stored, 10, 3, 0, 16, 8, 10},  // 10 pixels then 6 zero pixels
                      DecodeCase{1, BlockKind::Zlib, 5, 1, 0, 8, 8, 5},      // odd width, one row high
                      DecodeCase{2, BlockKind::Zlib, 7, 9, 2, 8, 16, 5},
                      DecodeCase{3, BlockKind::Zlib, 100, 2, 1, 128, 8, 99},
                      DecodeCase{3, BlockKind::Stored, 9, 8, 3, 16, 8, 6},
                      DecodeCase{6, BlockKind::Zlib, 12, 5, 0, 16, 8, 12}));

TEST(FrameDecodeDamage, DamagedBlocksGiveNoTexture)
{
    titlekit::SpriteSpec spec;
    spec.frames = {frameOf(12, 6)};
    spec.blocks = BlockKind::Stored;
    const Bytes stored = frameBlock(spec, 0);
    spec.blocks = BlockKind::Zlib;
    const Bytes zlib = frameBlock(spec, 0);
    codec::FrameGeometry g = {};

    struct Damage {
        const char* what;
        Bytes block;
    };
    std::vector<Damage> cases;
    cases.push_back({"short stored block", Bytes(stored.begin(), stored.end() - 1)});
    cases.push_back({"stored head only", Bytes(stored.begin(), stored.begin() + 4)});
    Bytes broken = zlib;
    // Flipping bytes 10 and 11 corrupts the zlib stream after the frame head.
    broken[10] ^= 0xFF;
    broken[11] ^= 0x5A;
    cases.push_back({"zlib error", broken});
    cases.push_back({"truncated zlib", Bytes(zlib.begin(), zlib.begin() + long(zlib.size() / 2))});
    Bytes tooBig = stored;
    // Bytes 1 to 3 of the block head hold the unpacked size: 526 = 16 × 8 × 4 + 14, more than a 16
    // × 8 texture at four bytes a texel plus the frame head, with the block grown to match.
    const uint32_t bigger = (16u * 8 * 4 + 10 + 4) << 8;  // unpacked size beyond the 16 x 8 texture
    tooBig.resize(4 + (bigger >> 8), 0);
    tooBig[1] = uint8_t(bigger >> 8);
    tooBig[2] = uint8_t(bigger >> 16);
    tooBig[3] = uint8_t(bigger >> 24);
    cases.push_back({"unpacked size beyond the texture", tooBig});
    Bytes wider = stored;
    wider[4 + 2] = 40;  // stored width 40 with only 12 columns of pixels
    cases.push_back({"pixels shorter than the rows", wider});
    cases.push_back({"empty", Bytes()});
    for (const Damage& d : cases) {
        // Every case decodes as format 3; delete[] on null does nothing, so a buffer wrongly
        // returned is still freed.
        uint8_t* tex = codec::decodeFrame(d.block.data(), uint32_t(d.block.size()), 3, g);
        EXPECT_EQ(tex, nullptr) << d.what;
        delete[] tex;
    }
    EXPECT_EQ(codec::decodeFrame(stored.data(), uint32_t(stored.size()), 8, g), nullptr) << "unknown format";
}

TEST(SpriteRecordRead, TablesAreCheckedAgainstTheFile)
{
    titlekit::SpriteSpec spec;
    spec.frames = {frameOf(4, 4), frameOf(6, 2, 3)};
    spec.frames[0].time = 3;
    Bytes record;
    ASSERT_TRUE(titlekit::encodeSpriteRecord(spec, 0, Bytes{9, 9, 9, 9}, record));
    dslib::RamFile file(record.data(), static_cast<unsigned>(record.size()));
    file.open("");
    codec::Record r;
    ASSERT_TRUE(codec::readRecord(file, 0, r));
    ASSERT_EQ(r.subRecords.size(), 1u);
    // One sub-record, and four blocks: two tables and the two frames.
    ASSERT_EQ(r.blocks.size(), 4u);
    Bytes block, times;
    uint32_t at = 0;
    ASSERT_TRUE(codec::readBlock(file, r.blocks[1], block, at));
    // Table blocks unpack to at most kMaxTableBlock bytes; the times table holds two 16-bit
    // entries, one per frame.
    ASSERT_TRUE(codec::unpackBlock(block.data(), uint32_t(block.size()), codec::kMaxTableBlock, times));
    ASSERT_EQ(times.size(), 4u);
    // A frame time sits in the upper 12 bits of a little-endian 16-bit entry: 0x0030 >> 4 = 3.
    EXPECT_EQ((times[0] | (times[1] << 8)) >> 4, 3) << "0x0030 in the file is frame time 3";
    // A block starting 3 bytes before the end has no room for its 6-byte head.
    EXPECT_FALSE(codec::readBlock(file, uint32_t(record.size()) - 3, block, at));
    EXPECT_FALSE(codec::readRecord(file, uint32_t(record.size()) - 8, r));
    // Files cut to 11, 14 or 20 bytes end before the record's tables, so reading fails.
    for (size_t cut : {size_t(11), size_t(14), size_t(20)}) {
        dslib::RamFile shortFile(record.data(), static_cast<unsigned>(cut));
        shortFile.open("");
        EXPECT_FALSE(codec::readRecord(shortFile, 0, r)) << cut;
    }
    // textureSide rounds up to a power of two of at least 8: 0 → 8, 9 → 16, 16383 → 16384.
    EXPECT_EQ(codec::textureSide(0), 8u);
    EXPECT_EQ(codec::textureSide(9), 16u);
    EXPECT_EQ(codec::textureSide(16383), 16384u);
}

}  // namespace
