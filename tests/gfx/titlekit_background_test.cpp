// titlekit's background, palette and level writers against its own readers.
#include <gtest/gtest.h>

#include "titlekit/ibit.h"
#include "titlekit/level.h"
#include "titlekit/palette.h"
#include "titlekit/tiledbg.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a w by h RGBA picture row by row from the top, pixel (x, y) being red x*40, green y*64,
// blue 200 and alpha 255; the uint8_t casts wrap, so y = 4 gives green 0 again and x = 7 gives red
// 24.
titlekit::Image picture(uint32_t w, uint32_t h)
{
    titlekit::Image image;
    image.width = w;
    image.height = h;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            image.rgba.insert(image.rgba.end(), {uint8_t(x * 40), uint8_t(y * 64), uint8_t(200), uint8_t(255)});
    return image;
}

// 8-bit channels come back through five bits: (c >> 3) << 3 | c >> 5.
uint8_t through5(uint8_t c) { return uint8_t((c >> 3) << 3 | (c >> 5)); }

TEST(TitlekitIbitTest, PictureRoundTripsBottomRowFirst)
{
    const titlekit::Image image = picture(5, 3);
    Bytes file;
    std::string error;
    ASSERT_TRUE(titlekit::writeIbit(image, file, &error)) << error;
    // The 5 x 3 picture sits in an 8 x 4 texture of two-byte texels after a 64-byte header; the
    // first texel packs green 128 >> 3 = 16 at bit 6, blue 200 >> 3 = 25 at bit 1, red 0, and bit
    // 0 set for the opaque alpha.
    ASSERT_EQ(file.size(), 64u + 8 * 4 * 2) << "an 8 x 4 texture";
    // The first stored texel is the picture's bottom-left pixel: green 128, blue 200.
    EXPECT_EQ(file[64] | file[65] << 8, (16 << 6) | (25 << 1) | 1);

    titlekit::IbitInfo info;
    titlekit::Image back;
    ASSERT_TRUE(titlekit::readIbit(file, info, back, &error)) << error;
    EXPECT_EQ(info.textureWidth, 8u);
    EXPECT_EQ(info.textureHeight, 4u);
    EXPECT_EQ(info.imageWidth, 5u);
    EXPECT_EQ(info.imageHeight, 3u);
    ASSERT_EQ(back.rgba.size(), image.rgba.size());
    // Alpha reads back as 255, and each colour channel keeps its top five bits and refills the low
    // three from them, so blue 200 returns as 206.
    for (size_t i = 0; i < image.rgba.size(); ++i)
        EXPECT_EQ(back.rgba[i], i % 4 == 3 ? 255 : through5(image.rgba[i])) << i;

    // A case either truncates the file to keep bytes or, when keep is 0, overwrites the four bytes
    // at offset at with value, lowest byte first; what must appear in the reader's error text.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        size_t keep;
    };
    for (const Case& c : {Case{"no size", 8, 0, 0}, Case{"larger than its texture", 16, 9, 0},
                          Case{"past the end", 12, 5, 0}, Case{"shorter than", 0, 0, 63}}) {
        Bytes damaged = file;
        if (c.keep != 0) {
            damaged.resize(c.keep);
        } else {
            for (int i = 0; i < 4; ++i) damaged[c.at + i] = uint8_t(c.value >> (8 * i));
        }
        EXPECT_FALSE(titlekit::readIbit(damaged, info, back, &error)) << c.what;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
    EXPECT_FALSE(titlekit::writeIbit(titlekit::Image{}, file, &error));
}

TEST(TitlekitTiledBackgroundTest, TilesAreStoredOnceAndDecodeAsWritten)
{
    titlekit::Image image = picture(8, 8);
    titlekit::Image row = picture(24, 8);
    // The 8 x 8 image's rows lie 32 bytes apart and each lands at pixel x = 16 of the same strip
    // row; picture depends only on x and y, so the strip's first tile already equals the image.
    for (uint32_t y = 0; y < 8; ++y)  // the third tile repeats the first
        std::copy_n(&image.rgba[y * 32], 32, &row.rgba[(y * 24 + 16) * 4]);
    titlekit::TiledBackground files;
    std::string error;
    ASSERT_TRUE(titlekit::writeTiledBackground(row, files, &error)) << error;
    // Three cells of two bytes each; the third cell names tile 0 again instead of storing its
    // copy.
    EXPECT_EQ(files.screen, (Bytes{0, 0, 1, 0, 0, 0}));
    // Two stored tiles of 64 bytes, one per pixel; 64 colours because columns 0 to 15 give 16 reds
    // and y*64 wraps to four greens.
    EXPECT_EQ(files.character.size(), 2u * 64);
    EXPECT_EQ(titlekit::describeTiledBackground(files), "3 cells, 2 tiles, 64 colours, largest tile index 1\n");

    titlekit::Image back;
    // The 3 is the cells per row, so the picture comes back 3 * 8 = 24 pixels wide; with 2, three
    // cells do not make whole rows.
    ASSERT_TRUE(titlekit::readTiledBackground(files, 3, back, &error)) << error;
    ASSERT_EQ(back.width, 24u);
    for (size_t i = 0; i < row.rgba.size(); ++i)
        EXPECT_EQ(back.rgba[i], i % 4 == 3 ? 255 : through5(row.rgba[i])) << i;

    EXPECT_FALSE(titlekit::readTiledBackground(files, 2, back, &error)) << "not whole rows";
    files.screen[2] = 7;
    EXPECT_FALSE(titlekit::readTiledBackground(files, 3, back, &error));
    EXPECT_NE(error.find("past the character file"), std::string::npos) << error;
    EXPECT_FALSE(titlekit::writeTiledBackground(picture(12, 8), files, &error)) << "sides of whole tiles";
    // Red i % 32 * 8 and green i / 32 * 8 give all 512 pixels different colours, still different
    // at five bits, so the palette overflows.
    titlekit::Image many = picture(16, 32);
    for (uint32_t i = 0; i < 16 * 32; ++i) {
        many.rgba[i * 4] = uint8_t(i % 32 * 8);
        many.rgba[i * 4 + 1] = uint8_t(i / 32 * 8);
    }
    EXPECT_FALSE(titlekit::writeTiledBackground(many, files, &error));
    EXPECT_NE(error.find("more than 256 colours"), std::string::npos) << error;
}

TEST(TitlekitPaletteTest, SourceRoundTrips)
{
    std::vector<titlekit::Rgb> colours;
    std::string error;
    ASSERT_TRUE(titlekit::parsePaletteSource("# sky\n#ff0000\n\n#08f0c4\n", colours, error)) << error;
    const Bytes file = titlekit::writePalette(colours);
    // Each entry is 16 bits, low byte first, red in the low five: #ff0000 gives 0x001F, and
    // #08f0c4 gives 1 | 30 << 5 | 24 << 10 = 0x63C1.
    EXPECT_EQ(file, (Bytes{0x1F, 0x00, 0xC1, 0x63}));
    std::vector<titlekit::Rgb> back;
    ASSERT_TRUE(titlekit::readPalette(file, back, &error));
    // Reading widens five bits v to (v << 3) | (v >> 2): red 1 returns as 0x08, green 30 as 0xf7,
    // blue 24 as 0xc6.
    EXPECT_EQ(titlekit::formatPaletteSource(back), "#ff0000\n#08f7c6\n");
    EXPECT_FALSE(titlekit::readPalette(Bytes{1, 2, 3}, back, &error));
    EXPECT_FALSE(titlekit::parsePaletteSource("#12345\n", colours, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

TEST(TitlekitLevelTest, SourceBlobAndDumpAgree)
{
    const std::string source =
        "level main=2 width=640 height=480\n"
        "layer map=maps/a tileset=tiles/a tilesetword=3 width=64 height=32 scroll=4096,2048 drift=1,2 "
        "parameter=4 tiles=300 priority=2 wrap=1 wrap2=0\n"
        "layer map=maps/b width=8 height=8 scroll=4096,4096 drift=0,0 parameter=0 tiles=0 priority=0 wrap=0 "
        "wrap2=1\n"
        "group\n"
        "spawn type=41 x=-32 y=240 params=a|b\n"
        "group\n"
        "collision\n"
        "segment centre=1,2 direction=4096,0 half=9 type=1 flags=3\n";
    titlekit::LevelSpec level;
    std::string error;
    ASSERT_TRUE(titlekit::parseLevelSource(source, level, error)) << error;
    // The source is already in the formatter's own order and spelling, so it must come back byte
    // for byte.
    EXPECT_EQ(titlekit::formatLevelSource(level), source);
    Bytes blob;
    ASSERT_TRUE(titlekit::writeLevel(level, blob, &error)) << error;
    titlekit::LevelSpec back;
    ASSERT_TRUE(titlekit::readLevel(blob, back, &error)) << error;
    EXPECT_TRUE(back == level) << titlekit::formatLevelSource(back);

    blob.resize(blob.size() - 1);
    EXPECT_FALSE(titlekit::readLevel(blob, back, &error)) << "the last segment is cut";
    // A non-numeric width, an unknown key, an unknown line word and a main of 256 must each fail
    // to parse.
    for (const char* bad : {"layer map=a width=x\n", "spawn type=1 colour=red\n", "tower\n", "level main=256\n"})
        EXPECT_FALSE(titlekit::parseLevelSource(bad, level, error)) << bad;
    level.layers[0].mapName.assign(256, 'm');
    EXPECT_FALSE(titlekit::writeLevel(level, blob, &error)) << "a map name must leave room for its end";
}

}  // namespace
