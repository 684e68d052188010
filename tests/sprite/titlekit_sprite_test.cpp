// titlekit's sprite writer and reader, and the placeholder art.
#include <gtest/gtest.h>

#include <array>

#include "titlekit/art.h"
#include "titlekit/rdt.h"
#include "titlekit/sprite.h"

namespace {

using titlekit::BlockKind;
using titlekit::Bytes;

// Builds a w×h RGBA test image whose channels vary with position and wrap at 256: red x*37, green
// y*53, blue x*y, and alpha 0 wherever x+y is a multiple of 3, else 255. Pixel (2, 1) gives 74,
// 53, 2 and alpha 0, since 3 % 3 is 0; at x = 7 red wraps from 259 to 3.
titlekit::Image gradient(uint32_t w, uint32_t h) {
    titlekit::Image img;
    img.width = w;
    img.height = h;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            img.rgba.push_back(uint8_t(x * 37));
            img.rgba.push_back(uint8_t(y * 53));
            img.rgba.push_back(uint8_t(x * y));
            img.rgba.push_back((x + y) % 3 ? 255 : 0);
        }
    }
    return img;
}

// One parameter case: the sprite format number, the block kind of the encoded frames and the size
// of frame 0. Frame 1 is built one pixel wider.
struct RoundTrip {
    uint16_t format;
    BlockKind kind;
    uint32_t w, h;
};

class SpriteRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Every format comes back within the precision of its channels; odd widths included.
TEST_P(SpriteRoundTrip, FramesDecodeAsWritten) {
    const RoundTrip c = GetParam();
    titlekit::SpriteSpec spec;
    spec.format = c.format;
    spec.blocks = c.kind;
    // The two frames differ in width, x offset and time, so a reader that mixed up frame 0 and
    // frame 1 would fail the per-frame checks below.
    for (int i = 0; i < 2; ++i) {
        titlekit::SpriteFrameSpec f;
        f.image = gradient(c.w + i, c.h);
        f.x = int16_t(-3 + i);
        f.y = 7;
        f.time = uint16_t(3 + i);
        f.trimWidth = 1;
        spec.frames.push_back(f);
    }
    // The record sits after 1000 filler bytes of 0xEE, and the encoder and the reader both get
    // that base, so reading passes only if it works from the given offset and not from the start
    // of the buffer.
    const uint32_t base = 1000;
    Bytes record;
    std::string error;
    // The empty parameter argument means there are no sub-records, which the check on
    // info.subRecords expects.
    ASSERT_TRUE(titlekit::encodeSpriteRecord(spec, base, {}, record, &error)) << error;
    Bytes file(base, 0xEE);
    file.insert(file.end(), record.begin(), record.end());

    titlekit::SpriteRecordInfo info;
    ASSERT_TRUE(titlekit::readSpriteRecord(file, base, info, &error)) << error;
    EXPECT_EQ(info.format, c.format);
    ASSERT_EQ(info.frameCount, 2);
    EXPECT_EQ(info.times, (std::vector<uint16_t>{3, 4}));
    EXPECT_TRUE(info.subRecords.empty());
    // The allowed per-channel difference is up to 7 for format 1, up to 15 for format 2, and exact
    // for format 3.
    const uint32_t tolerance = c.format == 1 ? 7 : c.format == 2 ? 15 : 0;
    for (uint32_t i = 0; i < 2; ++i) {
        titlekit::DecodedSpriteFrame f;
        ASSERT_TRUE(titlekit::decodeSpriteFrame(file, info, i, f, &error)) << error;
        EXPECT_EQ(f.width, c.w + i);
        EXPECT_EQ(f.height, c.h);
        EXPECT_EQ(f.trimWidth, 1u);
        EXPECT_EQ(f.x, -3 + int(i));
        EXPECT_EQ(f.y, 7);
        if (c.format > 3) continue;  // indices only
        const titlekit::Image want = gradient(c.w + i, c.h);
        for (size_t p = 0; p < want.rgba.size(); p += 4) {
            if (want.rgba[p + 3] == 0 && c.format == 1) continue;  // colour of clear pixels is kept anyway
            for (int ch = 0; ch < 4; ++ch) {
                // Each channel is compared as a signed int so the absolute difference cannot wrap.
                // For format 1, a stored 200 read back as 194 passes and 192 fails.
                ASSERT_LE(std::abs(int(f.image.rgba[p + ch]) - int(want.rgba[p + ch])), int(tolerance))
                    << "pixel " << p / 4 << " channel " << ch;
            }
        }
    }
}

// The cases cover both block kinds, a one-pixel image, a single row, odd widths, a width above 32,
// and formats 4 and 7, whose pixels are not compared.
INSTANTIATE_TEST_SUITE_P(Formats, SpriteRoundTrip,
                         ::testing::Values(RoundTrip{1, BlockKind::Zlib, 5, 3}, RoundTrip{1, BlockKind::Stored, 10, 1},
                                           RoundTrip{2, BlockKind::Zlib, 7, 9}, RoundTrip{3, BlockKind::Zlib, 33, 2},
                                           RoundTrip{3, BlockKind::Stored, 1, 1}, RoundTrip{4, BlockKind::Zlib, 9, 9},
                                           RoundTrip{7, BlockKind::Stored, 3, 17}));

// With frames a, b, a, the third frame must reuse the first one's block, and the four parameter
// bytes must become one sub-record at the very end of the record.
TEST(TitlekitSprite, IdenticalFramesShareOneBlockAndTheParamRecordIsNamed) {
    titlekit::SpriteSpec spec;
    titlekit::SpriteFrameSpec a;
    a.image = gradient(4, 4);
    titlekit::SpriteFrameSpec b;
    b.image = gradient(5, 4);
    spec.frames = {a, b, a};
    const Bytes params = {1, 2, 3, 4};
    Bytes record;
    // With base 0, record offsets equal positions in the record itself. The error argument is left
    // out here.
    ASSERT_TRUE(titlekit::encodeSpriteRecord(spec, 0, params, record));
    titlekit::SpriteRecordInfo info;
    ASSERT_TRUE(titlekit::readSpriteRecord(record, 0, info));
    // There are five block entries for three frames. The frame blocks sit at 2, 3 and 4, so
    // entries 2 and 4 being equal means the repeated frame was stored once.
    ASSERT_EQ(info.blocks.size(), 5u);
    EXPECT_EQ(info.blocks[2], info.blocks[4]);
    EXPECT_NE(info.blocks[2], info.blocks[3]);
    ASSERT_EQ(info.subRecords.size(), 1u);
    // The parameter sub-record starts 4 bytes before the end, which is exactly the length of
    // params.
    EXPECT_EQ(info.subRecords[0], record.size() - 4);
}

TEST(TitlekitSprite, DamagedRecordsAreRejected) {
    titlekit::SpriteSpec spec;
    titlekit::SpriteFrameSpec a;
    a.image = gradient(6, 6);
    spec.frames = {a};
    Bytes record;
    ASSERT_TRUE(titlekit::encodeSpriteRecord(spec, 0, {}, record));
    titlekit::SpriteRecordInfo info;
    // Cuts are made at 0, 7, 14 and so on below the record's length. Each shorter copy must fail
    // either when read or when frame 0 is decoded, so a truncation the reader accepts is still
    // caught by the decoder.
    for (size_t cut = 0; cut < record.size(); cut += 7) {
        Bytes shortFile(record.begin(), record.begin() + long(cut));
        titlekit::DecodedSpriteFrame f;
        EXPECT_FALSE(titlekit::readSpriteRecord(shortFile, 0, info) && titlekit::decodeSpriteFrame(shortFile, info, 0, f))
            << "cut at " << cut;
    }
    // A frame count beyond the block table: K (at 12, after no sub-records) cut to 3 for 2 frames.
    titlekit::SpriteSpec two = spec;
    two.frames.push_back(a);
    Bytes twoRecord;
    ASSERT_TRUE(titlekit::encodeSpriteRecord(two, 0, {}, twoRecord));
    // Reading the untouched two-frame record first shows that the failure below comes only from
    // the changed byte.
    ASSERT_TRUE(titlekit::readSpriteRecord(twoRecord, 0, info));
    twoRecord[12] = 3;
    EXPECT_FALSE(titlekit::readSpriteRecord(twoRecord, 0, info));
}

// The plain placeholder is a 40×12 panel in a colour taken from the name, with an outline and
// letters in a dark shade.
TEST(TitlekitArt, PlaceholderIsTheNamedColourWithText) {
    const titlekit::Image img = titlekit::placeholderArt("tools/broken", 40, 12);
    ASSERT_EQ(img.rgba.size(), 40u * 12 * 4);
    uint8_t rgb[3];
    titlekit::placeholderColour("tools/broken", rgb);
    size_t fill = 0, dark = 0;
    for (size_t p = 0; p < img.rgba.size(); p += 4) {
        if (img.rgba[p] == rgb[0] && img.rgba[p + 1] == rgb[1] && img.rgba[p + 2] == rgb[2]) ++fill;
        // Dark pixels are counted by a red of 32 with full alpha, the same test the figure checks
        // use.
        if (img.rgba[p] == 32 && img.rgba[p + 3] == 255) ++dark;
    }
    // More than 200 of the 480 pixels must be the fill colour.
    EXPECT_GT(fill, 200u);
    EXPECT_GT(dark, 100u);  // outline and letters
    uint8_t other[3];
    titlekit::placeholderColour("tools/fixed", other);
    // Only these two names are checked to give different colours.
    EXPECT_FALSE(other[0] == rgb[0] && other[1] == rgb[1] && other[2] == rgb[2]);
    // A zero width yields an empty image rather than a failure.
    EXPECT_TRUE(titlekit::placeholderArt("x", 0, 5).rgba.empty());
}

// Bows and bats: a figure on a transparent ground whose frames differ (the wings move), in the colour
// given or the name's, outlined; a shape keyword in an art line selects it.
TEST(TitlekitArt, FiguresFlutterOnATransparentGround) {
    // The darker shade checked below is three quarters of each channel: 0x80, 0x40, 0xC0 become
    // 0x60, 0x30, 0x90.
    const uint8_t violet[3] = {0x80, 0x40, 0xC0};
    for (titlekit::FigureShape shape : {titlekit::FigureShape::Bow, titlekit::FigureShape::Bat}) {
        const titlekit::Image up = titlekit::placeholderFigure("mg/flyer", 48, 32, shape, 0, violet);
        // The fifth argument is the frame index, and frames 0 and 1 must not be byte-identical.
        const titlekit::Image down = titlekit::placeholderFigure("mg/flyer", 48, 32, shape, 1, violet);
        ASSERT_EQ(up.rgba.size(), 48u * 32 * 4);
        EXPECT_NE(up.rgba, down.rgba);
        size_t clear = 0, fill = 0, dark = 0;
        for (size_t p = 0; p < up.rgba.size(); p += 4) {
            clear += up.rgba[p + 3] == 0;
            // The fill, or its darker three quarters on the knot or body.
            fill += (up.rgba[p] == 0x80 && up.rgba[p + 1] == 0x40 && up.rgba[p + 2] == 0xC0) ||
                    (up.rgba[p] == 0x60 && up.rgba[p + 1] == 0x30 && up.rgba[p + 2] == 0x90);
            dark += up.rgba[p] == 32 && up.rgba[p + 3] == 255;
        }
        // More than 307 of the 1536 pixels must be clear.
        EXPECT_GT(clear, 48u * 32 / 5) << "corners stay transparent";
        EXPECT_GT(fill, 100u);
        EXPECT_GT(dark, 50u);
        // The centre column is the knot or the body; the top corners are empty.
        EXPECT_EQ(up.rgba[3], 0);
        // Pixel (24, 16) is the middle of the 48×32 image, and (16*48+24)*4+3 = 3171 is its alpha
        // byte.
        EXPECT_EQ(up.rgba[(size_t(16) * 48 + 24) * 4 + 3], 255);
    }
    // A zero width gives an empty image, and a null colour is accepted.
    EXPECT_TRUE(titlekit::placeholderFigure("x", 0, 4, titlekit::FigureShape::Bat, 0, nullptr).rgba.empty());

    std::vector<titlekit::RdtResource> resources;
    std::string error;
    // Two sprites, each with two frames and a shape. The second gives its own colour as six hex
    // digits.
    ASSERT_TRUE(titlekit::parseRdtSource("sprite mg/bow\nart 40x24 frames 2 shape bow\n"
                                         "sprite mg/bat\nart 40x24 frames 2 colour 303040 shape bat\n",
                                         resources, error))
        << error;
    ASSERT_EQ(resources.size(), 2u);
    // Each frame is drawn under the sprite name with a 1-based suffix (-1, -2), while the frame
    // index passed is 0-based. With no colour given, the figure is drawn with nullptr.
    EXPECT_EQ(resources[0].sprite.frames[0].image.rgba,
              titlekit::placeholderFigure("mg/bow-1", 40, 24, titlekit::FigureShape::Bow, 0, nullptr).rgba);
    const uint8_t slate[3] = {0x30, 0x30, 0x40};
    EXPECT_EQ(resources[1].sprite.frames[1].image.rgba,
              titlekit::placeholderFigure("mg/bat-2", 40, 24, titlekit::FigureShape::Bat, 1, slate).rgba);
    // An unknown shape name fails the whole parse.
    EXPECT_FALSE(titlekit::parseRdtSource("sprite a\nart 4x4 shape cat\n", resources, error));
    // A figure's shape is a picture of its own: a look, tint or label beside it would be ignored.
    for (const char* line :
         {"art 4x4 shape bow look star", "art 4x4 shape bat tint 102030", "art 4x4 shape bow label Hi"}) {
        EXPECT_FALSE(titlekit::parseRdtSource(std::string("sprite a\n") + line + "\n", resources, error)) << line;
        // Besides failing, the parse must leave an error text that names the conflict.
        EXPECT_NE(error.find("a shape takes no"), std::string::npos) << line << ": " << error;
    }
}

// Sprite records in a table's text source: placeholder frames (numbered for an animation), plain
// squares, parameters, and the listing of the written table.
TEST(TitlekitSprite, TableSourceMakesSpriteRecords) {
    std::vector<titlekit::RdtResource> resources;
    std::string error;
    // This source gives three resources: an animated sprite named Loading with one parameter, a
    // one-frame orange square, and a parameter record named plain.
    ASSERT_TRUE(titlekit::parseRdtSource("sprite ui/loading Loading\n"
                                         "art 32x16 frames 3 time 6\n"
                                         "param looping byte -1 -1 1\n"
                                         "sprite gui/cover\n"
                                         "art 2x2 colour FF8000\n"
                                         "record plain\n",
                                         resources, error))
        << error;
    ASSERT_EQ(resources.size(), 3u);
    const titlekit::SpriteSpec& loading = resources[0].sprite;
    EXPECT_EQ(resources[0].kind, titlekit::RdtRecordKind::Sprite);
    ASSERT_EQ(loading.frames.size(), 3u);
    // The value after 'time' applies to every frame, and the listing below shows 6 6 6.
    EXPECT_EQ(loading.frames[2].time, 6);
    EXPECT_EQ(loading.frames[0].image.width, 32u);
    EXPECT_EQ(loading.frames[0].image.height, 16u);
    EXPECT_NE(loading.frames[0].image.rgba, loading.frames[1].image.rgba) << "the frames of an animation differ";
    EXPECT_EQ(resources[0].params.size(), 1u);
    ASSERT_EQ(resources[1].sprite.frames.size(), 1u);
    Bytes orange;
    // The 2×2 square is four pixels of FF8000 with full alpha.
    for (int i = 0; i < 4; ++i) orange.insert(orange.end(), {0xFF, 0x80, 0, 0xFF});
    EXPECT_EQ(resources[1].sprite.frames[0].image.rgba, orange);
    EXPECT_EQ(resources[2].kind, titlekit::RdtRecordKind::Params);

    Bytes table;
    // The resources are written as a table in Trie form and listed back as text. The checks look
    // only for substrings, so text around them may change.
    ASSERT_TRUE(titlekit::writeRdt(resources, titlekit::RdtForm::Trie, table, error)) << error;
    std::string listing;
    ASSERT_TRUE(titlekit::dumpRdt(table, listing, error)) << error;
    // The writer stores this art as format 3.
    EXPECT_NE(listing.find("sprite, format 3, 3 frames, times 6 6 6"), std::string::npos) << listing;
    EXPECT_NE(listing.find("record 'Loading', 1 parameters"), std::string::npos) << listing;
    // The orange square's single frame is 2×2 at offset 0,0.
    EXPECT_NE(listing.find("frame 0: 2x2 at 0,0"), std::string::npos) << listing;

    // Every source here must be rejected. Besides the marked ones, the list has a zero width, a
    // height of 16384, zero frames, a time of 4096, a three-digit colour, an unknown keyword, a
    // keyword with no value, an unknown look or build, a short tint, a label with no text, a
    // colour together with a look, and a flip of 2.
    const char* bad[] = {
        "art 4x4\n",                          // before any sprite
        "record a\nart 4x4\n",               // on a parameter record
        "sprite a\n",                        // no art
        "sprite a\nart 4x4\nart 4x4\n",      // twice
        "sprite a\nart 0x4\n",
        "sprite a\nart 4x16384\n",
        "sprite a\nart 4x4 frames 0\n",
        "sprite a\nart 4x4 time 4096\n",
        "sprite a\nart 4x4 colour FFF\n",
        "sprite a\nart 4x4 shade 3\n",
        "sprite a\nart 4x4 frames\n",
        "sprite a\nart 4x4 look teapot\n",
        "sprite a\nart 4x4 look figure build cube\n",
        "sprite a\nart 4x4 tint 12\n",
        "sprite a\nart 4x4 label\n",
        "sprite a\nart 4x4 colour FF8000 look button\n",
        "sprite a\nart 4x4 flip 2\n",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(titlekit::parseRdtSource(text, resources, error)) << text;
    }
}

// The looks a person can tell apart: a button shows its label in large letters, a figure stands on a
// clear background in its own colour with its name below, and the frames of an animation differ.
TEST(TitlekitArt, LooksShowLabelsFiguresAndMovingFrames) {
    std::vector<titlekit::RdtResource> resources;
    std::string error;
    // Three styles: a button with a two-word label, a two-frame figure with build, tint and label,
    // and a three-frame bow.
    ASSERT_TRUE(titlekit::parseRdtSource("sprite ui/title/play_up\n"
                                         "art 96x32 look button tint 3C78D8 label Play now\n"
                                         "sprite characters/Pelline/Pelline_Talk1\n"
                                         "art 48x72 frames 2 time 8 look figure build hat tint E05A8C label Pelline\n"
                                         "sprite bows/red\n"
                                         "art 32x32 frames 3 look bow tint E04070\n",
                                         resources, error))
        << error;
    ASSERT_EQ(resources.size(), 3u);
    // Reads pixel (x, y) of a row-major RGBA image. For (4, 24) on the 96-wide button that is byte
    // (24*96+4)*4 = 9232.
    auto pixel = [](const titlekit::Image& img, uint32_t x, uint32_t y) {
        const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    // The button: its tint below the middle, and white letters twice the small size across the middle.
    const titlekit::Image& button = resources[0].sprite.frames[0].image;
    // Pixel (4, 24) lies below the label rows, so it shows the tint at full alpha.
    EXPECT_EQ(pixel(button, 4, 24), (std::array<uint8_t, 4>{0x3C, 0x78, 0xD8, 255}));
    size_t ink = 0;
    for (uint32_t x = 0; x < 96; ++x) {
        // Counts a red of 250 over rows 11 to 20, ten rows in all, across the full width.
        for (uint32_t y = 11; y < 21; ++y) ink += pixel(button, x, y)[0] == 250;
    }
    EXPECT_GT(ink, 60u) << "the label 'Play now' in letters of 6 x 10 pixels";

    // The figure: clear corners, its tint in the body, the name strip at the foot, and two frames that differ.
    const std::vector<titlekit::SpriteFrameSpec>& figure = resources[1].sprite.frames;
    ASSERT_EQ(figure.size(), 2u);
    EXPECT_EQ(figure[0].time, 8);
    EXPECT_EQ(pixel(figure[0].image, 0, 0)[3], 0);
    // Pixel (47, 40) is on the right edge, partway down, outside the figure.
    EXPECT_EQ(pixel(figure[0].image, 47, 40)[3], 0);
    size_t body = 0;
    for (size_t p = 0; p < figure[0].image.rgba.size(); p += 4) {
        // Body pixels are matched by red and green only, so shading that changes blue still
        // counts.
        body += figure[0].image.rgba[p] == 0xE0 && figure[0].image.rgba[p + 1] == 0x5A;
    }
    EXPECT_GT(body, 300u);
    // Pixel (2, 68) lies in the name strip near the foot, which is an off-white of 250, 250, 245.
    EXPECT_EQ(pixel(figure[0].image, 2, 68), (std::array<uint8_t, 4>{250, 250, 245, 255}));
    EXPECT_NE(figure[0].image.rgba, figure[1].image.rgba);

    const std::vector<titlekit::SpriteFrameSpec>& bow = resources[2].sprite.frames;
    ASSERT_EQ(bow.size(), 3u);
    EXPECT_NE(bow[0].image.rgba, bow[2].image.rgba);
    // Pixel (16, 13) is near the middle of the 32×32 bow, where the knot is opaque.
    EXPECT_EQ(pixel(bow[0].image, 16, 13)[3], 255) << "the knot in the middle";

    // A flipped picture is the mirror image, so that a sprite the game shows flipped reads right.
    ASSERT_TRUE(titlekit::parseRdtSource("sprite a\nart 48x72 look figure tint E05A8C label Pelline\n"
                                         "sprite b\nart 48x72 look figure tint E05A8C flip 1 label Pelline\n",
                                         resources, error))
        << error;
    const titlekit::Image& ahead = resources[0].sprite.frames[0].image;
    const titlekit::Image& flipped = resources[1].sprite.frames[0].image;
    // Every seventh row is compared, each pixel against the one at 47 - x in the flipped picture.
    for (uint32_t y = 0; y < 72; y += 7) {
        for (uint32_t x = 0; x < 48; ++x) EXPECT_EQ(pixel(ahead, x, y), pixel(flipped, 47 - x, y)) << x << "," << y;
    }

    // Without a style the art is the plain named panel it always was.
    ASSERT_TRUE(titlekit::parseRdtSource("sprite tools/broken\nart 40x12\n", resources, error)) << error;
    // A bare art line must still give exactly placeholderArt's pixels.
    EXPECT_EQ(resources[0].sprite.frames[0].image.rgba, titlekit::placeholderArt("tools/broken", 40, 12).rgba);
}

}  // namespace
