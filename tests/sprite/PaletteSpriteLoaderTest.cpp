// The older palette-indexed sprite records: index rows at the texture's stride, and their palettes,
// both shared through the table factory's cache.
#include "sprite/SpriteTestSupport.h"

#include "dslib/core/file/RamFile.h"
#include "dslib/resource/PltResourceData.h"
#include "dslib/resource/RdtPltResourceLoader.h"
#include "dslib/resource/RdtPltSpriteResourceLoader.h"
#include "dslib/resource/SpriteResourceData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using dslib::PltResourceData;
using dslib::RdtPltResourceLoader;
using dslib::RdtPltSpriteResourceLoader;
using dslib::SpriteResourceData;
using titlekit::Bytes;

// Row r, byte k of a frame's stored indices.
uint8_t indexByte(uint32_t r, uint32_t k) { return uint8_t(r * 16 + k + 1); }

// Builds a frame of h stored rows of rowBytes bytes from indexByte; with r below 3 and k below 16
// every byte lies in 1..48, so zero padding in the texture cannot be mistaken for data.
titlekit::IndexedSpriteFrame indexFrame(uint16_t w, uint16_t h, uint32_t rowBytes, int16_t x, int16_t y, uint16_t time)
{
    titlekit::IndexedSpriteFrame f;
    f.width = w;
    f.height = h;
    f.x = x;
    f.y = y;
    f.time = time;
    for (uint32_t r = 0; r < h; ++r) {
        for (uint32_t k = 0; k < rowBytes; ++k) f.rows.push_back(indexByte(r, k));
    }
    return f;
}

// An encoded record and the offsets of its blocks; the tests use blocks[2] as the palette and
// blocks[3] as the first frame.
struct IndexedRecord {
    Bytes bytes;
    std::vector<uint32_t> blocks;
};

// A palette-indexed record at offset 0.
IndexedRecord indexedRecord(uint16_t frameCount, uint16_t bits, const Bytes& palette,
                            const std::vector<titlekit::IndexedSpriteFrame>& frames)
{
    titlekit::IndexedSpriteSpec spec;
    spec.frameCount = frameCount;
    spec.bits = bits;
    spec.palette = palette;
    spec.frames = frames;
    IndexedRecord out;
    std::string error;
    // Encoding at offset 0 makes the block offsets file offsets, which the factory's cache keys
    // rely on.
    EXPECT_TRUE(titlekit::encodeIndexedSpriteRecord(spec, 0, out.bytes, &out.blocks, &error)) << error;
    return out;
}

// One leading extra byte, then colourBytes colour bytes of i × 3 + 7; the loader keeps the extra
// byte apart, so colours are compared from the second byte.
Bytes paletteContent(uint8_t extra, uint32_t colourBytes)
{
    Bytes p{extra};
    for (uint32_t i = 0; i < colourBytes; ++i) p.push_back(uint8_t(i * 3 + 7));
    return p;
}

// Index width, the stored bytes of a 9-index row, the bytes of a 16-texel texture row, and the
// palette format expected for that width.
struct Layout {
    uint16_t bits;
    uint32_t rowBytes;  // a stored row of 9 indices
    uint32_t stride;    // a texture row of 16 texels
    uint16_t format;
};

class IndexedSprite : public ::testing::TestWithParam<Layout> {
protected:
    // Each test gets its own engine scope, alive while its loaders run.
    restest::EngineScope engine;
};

TEST_P(IndexedSprite, RowsAtTheTextureStrideAndThePaletteShared)
{
    const Layout c = GetParam();
    // Two bytes per colour and 2^bits colours: 4 bits gives 2 << 4 = 32 bytes.
    const uint32_t colourBytes = 2u << c.bits;
    // The information block counts 3 frames; the table holds 2.
    const IndexedRecord record = indexedRecord(3, c.bits, paletteContent(0x5A, colourBytes),
                                               {indexFrame(9, 3, c.rowBytes, -2, 5, 4), indexFrame(2, 1, 2, 0, 0, 6)});
    dslib::RamFile file(record.bytes.data(), unsigned(record.bytes.size()));
    dslib::RdtResourceFactory factory("/unused.rdt");
    // The frame's pixels are cached under the factory's texture key offset plus the frame block's
    // offset, skipping its 6-byte head.
    const uint32_t frameKey = factory.getTexKeyOffset() + record.blocks[3] + 6;
    {
        using Loaded = dslib::ResourceRef<SpriteResourceData, 1>;
        // Two loaders over the same file and offset, so the second must find the first's rows and
        // palette in the cache.
        Loaded a(dslib::ResourceRef<SpriteResourceData, 0>(new RdtPltSpriteResourceLoader(&factory, &file, 0)));
        Loaded b(dslib::ResourceRef<SpriteResourceData, 0>(new RdtPltSpriteResourceLoader(&factory, &file, 0)));
        ASSERT_TRUE(a.getData() && b.getData());
        ASSERT_EQ(a->getFrameCount(), 2);
        EXPECT_EQ(a->m_factory, &factory);
        const SpriteResourceData::Frame* f = a->frame(0);
        EXPECT_EQ(f->flags, SpriteResourceData::FRAME_GEOMETRY);
        EXPECT_EQ(f->time, 4);
        EXPECT_EQ(f->textureKey, frameKey);
        // Sizes and offsets are in 20.12 fixed point: 9 texels wide is 9 << 12.
        EXPECT_EQ(a->getSize(0).x, 9 << 12);
        EXPECT_EQ(a->getSize(0).y, 3 << 12);
        // The texture is 16 texels wide for a 9-texel frame, while its height stays at the frame's
        // 3 rows.
        EXPECT_EQ(a->getDataSize(0).x, 16 << 12);
        EXPECT_EQ(a->getDataSize(0).y, 3 << 12) << "the texture is as high as the frame";
        EXPECT_EQ(a->getDataOffset(0).x, -2 * 4096);
        EXPECT_EQ(a->getDataOffset(0).y, 5 << 12);
        // The cached texture is stride × 3 bytes: for 4-bit indices, 8 × 3 = 24.
        EXPECT_EQ(factory.getCache().at(frameKey).size, c.stride * 3);
        for (uint32_t r = 0; r < 3; ++r) {
            for (uint32_t k = 0; k < c.stride; ++k) {
                // Each texture row begins with the stored bytes and is zero from rowBytes to the
                // stride.
                ASSERT_EQ(f->pixels[r * c.stride + k], k < c.rowBytes ? indexByte(r, k) : 0) << "row " << r << " byte " << k;
            }
        }
        EXPECT_EQ(a->frame(1)->time, 6);
        // The second frame, 2 × 1, gets pixels of its own.
        EXPECT_NE(a->frame(1)->pixels, nullptr);

        const PltResourceData* palette = a->m_palette.getData();
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->m_colourBytes, colourBytes);
        EXPECT_EQ(palette->m_format, c.format);
        EXPECT_EQ(palette->m_extra, 0x5A);
        // The palette is read at the palette block's offset and cached under that offset as its
        // key.
        EXPECT_EQ(palette->m_offset, record.blocks[2]);
        EXPECT_EQ(palette->m_factory, &factory);
        // The colours skip the extra byte that begins the palette content.
        EXPECT_EQ(0, std::memcmp(palette->m_colours, paletteContent(0x5A, colourBytes).data() + 1, colourBytes));

        // The second loader shares the rows and the colours.
        EXPECT_EQ(b->frame(0)->pixels, f->pixels);
        EXPECT_EQ(b->m_palette.getData()->m_colours, palette->m_colours);
        // One reference per loader on both entries; when both leave the scope the cache is
        // emptied.
        EXPECT_EQ(factory.getCache().at(frameKey).refCount, 2u);
        EXPECT_EQ(factory.getCache().at(record.blocks[2]).refCount, 2u);
    }
    EXPECT_TRUE(factory.getCache().empty());
}

// Rows are whole bytes: 2 bits packs 9 indices into 3 bytes in a 4-byte row, 4 bits into 5 bytes
// in an 8-byte row, while 3, 5 and 8 bits take a byte per index, 9 bytes in a 16-byte row.
INSTANTIATE_TEST_SUITE_P(IndexBits, IndexedSprite,
                         ::testing::Values(Layout{2, 3, 4, 1}, Layout{3, 9, 16, 2}, Layout{4, 5, 8, 3},
                                           Layout{5, 9, 16, 4}, Layout{8, 9, 16, 5}));

TEST(IndexedSpriteDamage, KeepsWhatFits)
{
    restest::EngineScope engine;
    // A 4-bit 9 × 3 frame with 5 bytes a row; cut drops its last byte, so its rows run one byte
    // short.
    const titlekit::IndexedSpriteFrame f0 = indexFrame(9, 3, 5, 0, 0, 1);
    titlekit::IndexedSpriteFrame cut = f0;
    cut.rows.pop_back();
    const titlekit::IndexedSpriteFrame f1 = indexFrame(2, 1, 1, 0, 0, 1);
    struct Case {
        const char* what;
        IndexedRecord record;
        unsigned frames;
        bool firstHasPixels;
        // Whether the sprite holds a palette handle, apart from whether that palette's colours
        // load.
        bool palette;  // a palette handle is set
        bool colours;  // and its data loads
    } cases[] = {
        {"intact", indexedRecord(2, 4, paletteContent(1, 32), {f0, f1}), 2, true, true, true},
        {"index bits without a format", indexedRecord(2, 6, paletteContent(1, 128), {f0, f1}), 0, false, false, false},
        {"palette shorter than its colours", indexedRecord(2, 4, paletteContent(1, 31), {f0, f1}), 2, true, true, false},
        {"rows shorter than the frame", indexedRecord(2, 4, paletteContent(1, 32), {cut, f1}), 2, false, true, true},
        {"no room for the palette", indexedRecord(0, 4, Bytes(), {}), 0, false, false, false},
    };
    // The last case holds three blocks; cut its table to two.
    cases[4].record.bytes[12] = 2;
    // A fresh factory per case, so each case's cache is checked on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dslib::RamFile file(c.record.bytes.data(), unsigned(c.record.bytes.size()));
        dslib::RdtResourceFactory factory("/unused.rdt");
        {
            dslib::ResourceRef<SpriteResourceData, 1> loaded(
                dslib::ResourceRef<SpriteResourceData, 0>(new RdtPltSpriteResourceLoader(&factory, &file, 0)));
            ASSERT_NE(loaded.getData(), nullptr);
            ASSERT_EQ(loaded->getFrameCount(), c.frames);
            if (c.frames) {
                // A frame whose rows fall short gets no pixels, while the next frame still loads.
                EXPECT_EQ(loaded->frame(0)->pixels != nullptr, c.firstHasPixels);
                EXPECT_NE(loaded->frame(1)->pixels, nullptr);
            }
            EXPECT_EQ(bool(loaded->m_palette), c.palette);
            EXPECT_EQ(loaded->m_palette.getData() != nullptr, c.colours);
        }
        // Failed loads, whole or partial, leave nothing in the cache.
        EXPECT_TRUE(factory.getCache().empty());
    }

    // A palette loader asked for index bits without a format loads nothing.
    const IndexedRecord record = indexedRecord(1, 4, paletteContent(1, 32), {f0});
    dslib::RamFile file(record.bytes.data(), unsigned(record.bytes.size()));
    dslib::RdtResourceFactory factory("/unused.rdt");
    // The same palette block loaded directly, with 4 index bits and then with 40.
    dslib::ResourceRef<PltResourceData, 1> good(
        dslib::ResourceRef<PltResourceData, 0>(new RdtPltResourceLoader(&factory, &file, record.blocks[2], 4)));
    dslib::ResourceRef<PltResourceData, 1> odd(
        dslib::ResourceRef<PltResourceData, 0>(new RdtPltResourceLoader(&factory, &file, record.blocks[2], 40)));
    EXPECT_NE(good.getData(), nullptr);
    EXPECT_EQ(odd.getData(), nullptr);
}

}  // namespace
