// Font files: what titlekit writes (the built-in glyph set, the font source, the layout of the
// sections) read back by titlekit's own reader and accepted by the engine; damaged files rejected by
// both; the compiled-in small font.
#include "BuildPaths.h"
#include "TextTestSupport.h"

#include "dslib/text/FontOverlays.h"
#include "platform/frame/SmallUIFont.h"

#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

using text_test::fontBytes;
using text_test::metricFont;

// Writes the low 16 bits of v little-endian at at and at + 1; both must already lie inside b,
// since plain indexing is used.
void set16(titlekit::Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// Writes v as two little-endian halves, low half first, so 0x12345678 becomes the bytes 78 56 34
// 12 starting at at.
void set32(titlekit::Bytes& b, size_t at, uint32_t v)
{
    set16(b, at, v & 0xFFFF);
    set16(b, at + 2, v >> 16);
}

// The engine's validator takes a raw pointer and a 32-bit length, so the vector's size is narrowed
// here.
bool engineAccepts(const titlekit::Bytes& b)
{
    return dslib::FontOverlay::isValidFont(b.data(), static_cast<uint32_t>(b.size()));
}

TEST(FontFile, TheBuiltInGlyphSetCoversAsciiAndLatinLettersOnAnElevenRowLine)
{
    for (uint8_t scale : {1, 2, 3}) {
        SCOPED_TRACE(int(scale));
        titlekit::FontStyle style;
        style.scale = scale;
        const titlekit::FontSpec spec = titlekit::builtinFont(style);
        EXPECT_EQ(spec.space, 4 * scale);
        EXPECT_EQ(spec.lineHeight, 11 * scale);
        const titlekit::Bytes bytes = fontBytes(spec);
        titlekit::FontInfo info;
        std::string error;
        ASSERT_TRUE(titlekit::readFont(bytes, info, &error)) << error;
        ASSERT_TRUE(engineAccepts(bytes));
        // info.map pairs each code with an index into info.records; at() fails the test on an
        // index without a record instead of reading past the vector.
        std::map<uint16_t, titlekit::FontRecord> byCode;
        for (const auto& [code, glyph] : info.map)
            byCode[code] = info.records.at(glyph);
        // Printable ASCII from '!' to '~'; the space (32) is not looked for here, its width being
        // checked through spec.space above.
        for (uint16_t c = 33; c < 127; ++c)
            EXPECT_EQ(byCode.count(c), 1u) << c;
        for (uint16_t c : {0xC0, 0xC9, 0xD1, 0xDF, 0xE7, 0xEF, 0xF6, 0xFF})
            EXPECT_EQ(byCode.count(c), 1u) << c;
        // Capitals fill rows 2 to 8 of the line, descenders reach row 10, capital accents row 0.
        EXPECT_EQ(byCode['A'].top, 2 * scale);
        EXPECT_EQ(byCode['A'].height, 7 * scale);
        EXPECT_EQ(byCode['A'].width, 5 * scale);
        EXPECT_EQ(byCode['A'].advance, 6 * scale);
        // The bottom of 'g' is the line's last row: 11 rows at scale 2 end at 22.
        EXPECT_EQ(byCode['g'].top + byCode['g'].height, 11 * scale);
        // The accent starts at row 0 at every scale, while the letter still ends on the capital
        // baseline: at scale 2, top 0 plus height 18 gives 9 * 2.
        EXPECT_EQ(byCode[0xC9].top, 0);
        EXPECT_EQ(byCode[0xC9].top + byCode[0xC9].height, 9 * scale);
    }
}

TEST(FontFile, GlyphPixelsLandInTheTextureAtTheirRecord)
{
    titlekit::FontStyle style;
    style.scale = 2;
    const titlekit::Bytes bytes = fontBytes(titlekit::builtinFont(style));
    titlekit::FontInfo info;
    ASSERT_TRUE(titlekit::readFont(bytes, info));
    // The texture is square-wide by a power of two: a widthCode of 5 gives 8 << 5 = 256 texels a
    // row.
    const titlekit::Image texture = titlekit::fontTexture(bytes, info);
    ASSERT_EQ(texture.width, 8u << info.widthCode);
    titlekit::FontRecord i{};
    for (const auto& [code, glyph] : info.map) {
        if (code == 'I')
            i = info.records[glyph];
    }
    // 'I' is "###" over ".#.": at scale 2 its first two rows are set across, the next rows only in
    // the middle two columns.
    auto alpha = [&](uint32_t x, uint32_t y) {
        // Byte 3 of each RGBA texel is alpha; the glyph's record gives its column and row, to
        // which x and y are added.
        return texture.rgba[((i.row + y) * texture.width + i.column + x) * 4 + 3];
    };
    // Six columns cover the three source columns of 'I' at scale 2.
    for (uint32_t x = 0; x < 6; ++x) {
        EXPECT_EQ(alpha(x, 0), 255) << x;
        EXPECT_EQ(alpha(x, 1), 255) << x;
        EXPECT_EQ(alpha(x, 2), (x == 2 || x == 3) ? 255 : 0) << x;
    }
    // Texels around glyphs are clear white, so that filtering does not darken the glyphs' edges.
    EXPECT_EQ(texture.rgba[((i.row + 2) * texture.width + i.column) * 4], 255);
}

TEST(FontFile, SourcesGiveTheirStyleAndBadLinesSayWhy)
{
    titlekit::FontStyle style;
    std::string error;
    // Comments after '#' are ignored, on their own line or after a value, and kind 95 must come
    // back as the streaming kind.
    ASSERT_TRUE(titlekit::parseFontSource("# big\nkind 95\nscale 2  # doubled\nbold 1\nspace 9\nline 30\n", style, error))
        << error;
    EXPECT_EQ(style.kind, titlekit::kFontStreaming);
    EXPECT_EQ(style.scale, 2);
    EXPECT_TRUE(style.bold);
    const titlekit::FontSpec spec = titlekit::builtinFont(style);
    // Explicit space and line values replace the ones the built-in set would derive from the
    // scale.
    EXPECT_EQ(spec.space, 9);
    EXPECT_EQ(spec.lineHeight, 30);
    for (const titlekit::FontGlyph& g : spec.glyphs) {
        if (g.code == 'A') {
            EXPECT_EQ(g.image.width, 11u);  // 5 columns doubled, one more for bold
            // The 6-pixel advance doubled to 12, plus one for bold.
            EXPECT_EQ(g.advance, 13);
        }
    }

    const struct {
        const char* source;
        const char* why;
    } bad[] = {
        {"kind 12\n", "line 1: kind must be"},
        {"\nscale 5\n", "line 2: scale must be 1 to 4"},
        {"bold\n", "expected 'bold <number>'"},
        {"line 0\n", "line must be 1 to 255"},
        {"colour 3\n", "unknown key 'colour'"},
        {"space 4 5\n", "expected 'space <number>'"},
    };
    // style and error are reused across cases; only the refusal and the message are checked.
    for (const auto& b : bad) {
        EXPECT_FALSE(titlekit::parseFontSource(b.source, style, error)) << b.source;
        EXPECT_NE(error.find(b.why), std::string::npos) << error;
    }

    // The sample title's fonts are what its code names.
    for (const char* name : {"smallUI", "bigUI", "foreverFriends14", "hugestUI_white"}) {
        // The font sources are read from the source tree, so this depends on BOWSHOP_SOURCE_DIR
        // naming it.
        std::ifstream in(std::string(BOWSHOP_SOURCE_DIR) + "/sample-title/fonts/" + name + ".txt");
        std::ostringstream text;
        text << in.rdbuf();
        titlekit::Bytes bytes;
        EXPECT_TRUE(titlekit::fontFromSource(text.str(), bytes, error)) << name << ": " << error;
        EXPECT_TRUE(engineAccepts(bytes)) << name;
    }
}

TEST(FontFile, TheWriterRefusesWhatTheFormatCannotHold)
{
    std::string error;
    titlekit::Bytes out;
    titlekit::FontSpec twice = metricFont();
    // A second glyph for 'a' is appended; the message names the code in decimal, 97.
    twice.glyphs.push_back(text_test::block('a', 2, 2, 0, 3));
    EXPECT_FALSE(titlekit::writeFont(twice, out, &error));
    EXPECT_NE(error.find("two glyphs for code 97"), std::string::npos) << error;

    titlekit::FontSpec sprites = metricFont(titlekit::kFontSprite16);
    // A sprite font refuses a glyph whose image does not fit in a sprite.
    sprites.glyphs.push_back(text_test::block(0x100, 65, 8, 0, 66));
    EXPECT_FALSE(titlekit::writeFont(sprites, out, &error));
    EXPECT_NE(error.find("larger than a sprite"), std::string::npos) << error;

    titlekit::FontSpec kind = metricFont();
    // An unknown kind is refused; only the result is checked, not the message.
    kind.kind = 42;
    EXPECT_FALSE(titlekit::writeFont(kind, out, &error));
}

TEST(FontFile, SpriteTableFontsKeepTilesAndPalette)
{
    for (uint8_t kind : {titlekit::kFontSprite16, titlekit::kFontSprite256}) {
        SCOPED_TRACE(int(kind));
        const titlekit::Bytes bytes = fontBytes(metricFont(kind));
        titlekit::FontInfo info;
        std::string error;
        ASSERT_TRUE(titlekit::readFont(bytes, info, &error)) << error;
        EXPECT_TRUE(engineAccepts(bytes));
        // A 5 x 7 block needs an 8 x 8 sprite (square, size 0): one tile of 4 or 8 bits a pixel.
        const titlekit::FontRecord& a = info.records[info.map[0].second];
        EXPECT_EQ(a.column, 0);
        EXPECT_EQ(a.row, 0);
        // One 8 x 8 tile is 64 pixels: 32 bytes at 4 bits a pixel, 64 at 8.
        EXPECT_EQ(a.tileBytes, kind == titlekit::kFontSprite16 ? 32 : 64);
        EXPECT_GE(a.tileOffset, info.imageOffset);
        // The palette comes right before the image: 16 or 256 entries of two bytes each.
        EXPECT_EQ(info.imageOffset, info.paletteOffset + (kind == titlekit::kFontSprite16 ? 32u : 512u));
        // Its first pixel is opaque: palette index 15 (or 255).
        EXPECT_EQ(bytes[a.tileOffset] & (kind == titlekit::kFontSprite16 ? 0x0F : 0xFF),
                  kind == titlekit::kFontSprite16 ? 0x0F : 0xFF);
    }
}

// Each damage must make both readers refuse the file; none may read outside it.
TEST(FontFile, DamagedFilesAreRefused)
{
    const titlekit::Bytes quads = fontBytes(metricFont());
    const titlekit::Bytes tiles = fontBytes(metricFont(titlekit::kFontSprite16));
    // The map count is the 16-bit little-endian field at byte 12 of the header.
    const uint32_t mapCount = uint32_t(quads[12] | quads[13] << 8);
    // The records follow the 20-byte header and 4 bytes per map entry, rounded up to a multiple of
    // 4: three entries give (20 + 12 + 3) & ~3 = 32.
    const size_t records = (20 + mapCount * 4 + 3) & ~size_t(3);
    const struct {
        const char* what;
        const titlekit::Bytes& base;
        std::function<void(titlekit::Bytes&)> damage;
    } cases[] = {
        {"shorter than its header", quads, [](titlekit::Bytes& b) { b.resize(19); }},
        {"map count past the end", quads, [](titlekit::Bytes& b) { set16(b, 12, 0xFFFF); }},
        {"map out of order", quads, [](titlekit::Bytes& b) { set16(b, 20, 0x7E); }},
        {"glyph index without a record", quads, [](titlekit::Bytes& b) { set16(b, 22, 0xFFFF); }},
        {"image section past the end", quads, [](titlekit::Bytes& b) { set32(b, 8, uint32_t(b.size())); }},
        {"image offset wraps", quads, [](titlekit::Bytes& b) { set32(b, 4, 0xFFFFFFF0u); }},
        {"texture larger than the image", quads, [](titlekit::Bytes& b) { b[17] = uint8_t(b[17] + 1); }},
        {"glyph outside the texture", quads, [records](titlekit::Bytes& b) { set16(b, records + 16 + 6, 0xFFF0); }},
        {"cut inside the texture", quads, [](titlekit::Bytes& b) { b.resize(b.size() - 1); }},
        {"tiles past the end", tiles, [records](titlekit::Bytes& b) { set32(b, records + 16 + 12, uint32_t(b.size())); }},
        {"palette past the end", tiles, [](titlekit::Bytes& b) { set32(b, 0, uint32_t(b.size()) - 16); }},
    };
    // Each case damages a fresh copy of its base, so damages never add up.
    for (const auto& c : cases) {
        titlekit::Bytes bytes = c.base;
        c.damage(bytes);
        titlekit::FontInfo info;
        EXPECT_FALSE(titlekit::readFont(bytes, info)) << c.what;
        EXPECT_FALSE(engineAccepts(bytes)) << c.what;
    }
    // The undamaged files are accepted, so each refusal above comes from its damage alone.
    EXPECT_TRUE(engineAccepts(quads));
    EXPECT_TRUE(engineAccepts(tiles));
}

TEST(FontFile, TheCompiledInSmallFontIsAStreamingFontWithAFourPixelSpaceAndElevenPixelLine)
{
    // The embedded font must be longer than a 20-byte header before it is read.
    ASSERT_GT(smallUI_size, 20u);
    const titlekit::Bytes bytes(smallUI_begin, smallUI_begin + smallUI_size);
    titlekit::FontInfo info;
    std::string error;
    ASSERT_TRUE(titlekit::readFont(bytes, info, &error)) << error;
    EXPECT_EQ(info.kind, titlekit::kFontStreaming);
    EXPECT_EQ(info.space, 4);
    EXPECT_EQ(info.lineHeight, 11);
    // The map runs from '!' upward, and no code in it passes 255.
    EXPECT_EQ(info.map.front().first, 33);
    EXPECT_LE(info.map.back().first, 255);
    EXPECT_TRUE(dslib::FontOverlay::isValidFont(smallUI_begin, static_cast<uint32_t>(smallUI_size)));
}

}  // namespace
