// Fonts (.fnt). Little-endian; offsets count from the start of the file.
//
//   0  u32  palette section offset (sprite-table kinds; 0 otherwise)
//   4  u32  glyph image section offset
//   8  u32  glyph image section size
//  12  u16  N, character map entries
//  14  u8   renderer kind: 10 / 11 sprite-table tiles (16-colour / 256-colour), 95 streaming, 187 quads
//  15  u8   advance of a space
//  16  u8   line height
//  17  u8   glyph texture width code w (the texture is 8 << w texels wide)
//  18  u8   glyph texture height code h
//  19  u8   0
//  20  N x {u16 code, u16 glyph index}, ascending codes
//  then, from the next multiple of 4, 16-byte glyph records by glyph index (0 is the missing glyph):
//      u8 x bearing, u8 top (y offset in the line), u8 width, u8 height, u8 advance, u8 0,
//      u16 texel column | sprite shape, u16 texel row | sprite size, u16 tile bytes, u32 tile offset
//
// Quads and streaming fonts keep every glyph in one texture of 16-bit RGBA 4:4:4:4 texels (the
// glyph image section); sprite-table fonts keep each glyph as 8 x 8 tiles of palette indices (4 or
// 8 bits) in the image section, after the palette (16 or 256 15-bit colours).
//
// The font source (titlekit font write) is a text of "key value" lines, '#' starting a comment:
//   kind 187    renderer kind (default 187)
//   scale 1     whole-pixel magnification of the built-in glyph set (1 to 4)
//   bold 0      1: every glyph drawn twice, one pixel apart
//   space N     advance of a space (default 4 x scale + bold)
//   line N      line height (default 11 x scale)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "titlekit/archive.h"
#include "titlekit/sprite.h"

namespace titlekit {

enum FontKind : uint8_t {
    kFontSprite16 = 10,
    kFontSprite256 = 11,
    kFontStreaming = 95,
    kFontQuads = 187,
};

constexpr uint32_t kFontHeaderSize = 20;
constexpr uint32_t kFontRecordSize = 16;
// The largest glyph texture side code (8 << 8 = 2048 texels).
constexpr uint8_t kFontMaxTextureCode = 8;

struct FontGlyph {
    uint16_t code = 0;
    uint8_t bearing = 0;  // added to the pen before the glyph is placed
    uint8_t top = 0;      // rows from the top of the line to the glyph's first row
    uint8_t advance = 0;
    // The glyph's pixels; their size is the glyph's width and height (at most 255 each). Quads and
    // streaming fonts keep the colours and alpha (as 4 bits each); sprite-table fonts keep the alpha
    // as palette index (alpha >> 4 for 16 colours, alpha for 256).
    Image image;
};

struct FontSpec {
    uint8_t kind = kFontQuads;
    uint8_t space = 4;
    uint8_t lineHeight = 11;
    FontGlyph missing;              // glyph index 0 (its code is not mapped)
    std::vector<FontGlyph> glyphs;  // any order; one per code
    // Sprite-table kinds: the palette (16 or 256 15-bit colours); empty gives a grey ramp.
    std::vector<uint16_t> palette;
};

// The built-in glyph set: printable ASCII and Latin-1 letters and signs drawn on an 11-row line
// (two rows for capital accents, seven for capitals, two for descenders), white on clear.
struct FontStyle {
    uint8_t kind = kFontQuads;
    uint8_t scale = 1;  // 1 to 4
    bool bold = false;
    int space = -1;     // -1: 4 x scale (+1 when bold)
    int line = -1;      // -1: 11 x scale
};

FontSpec builtinFont(const FontStyle& style);

// Reads a font source (see above). On failure returns false and says why (with the line).
bool parseFontSource(const std::string& source, FontStyle& style, std::string& error);

// parseFontSource, builtinFont and writeFont in one step.
bool fontFromSource(const std::string& source, Bytes& out, std::string& error);

// The font's bytes. Fails (false, with the reason) on two glyphs of one code, a glyph larger than
// 255 pixels, glyphs that do not fit a 2048 x 2048 texture, or an unknown kind.
bool writeFont(const FontSpec& spec, Bytes& out, std::string* error = nullptr);

// A font as stored, every count, size and offset checked against the file.
struct FontRecord {
    uint8_t bearing = 0, top = 0, width = 0, height = 0, advance = 0;
    uint16_t column = 0, row = 0, tileBytes = 0;
    uint32_t tileOffset = 0;
};

struct FontInfo {
    uint32_t paletteOffset = 0;
    uint32_t imageOffset = 0;
    uint32_t imageSize = 0;
    uint8_t kind = 0;
    uint8_t space = 0;
    uint8_t lineHeight = 0;
    uint8_t widthCode = 0;
    uint8_t heightCode = 0;
    std::vector<std::pair<uint16_t, uint16_t>> map;  // code, glyph index
    std::vector<FontRecord> records;                 // glyph 0 up to the highest mapped index
};

bool readFont(const Bytes& file, FontInfo& info, std::string* error = nullptr);

// The glyph texture of a quads or streaming font as RGBA (empty for sprite-table fonts).
Image fontTexture(const Bytes& file, const FontInfo& info);

}  // namespace titlekit
