// Font files: writer, reader and the glyph texture.
#include "titlekit/font.h"

#include <algorithm>

namespace titlekit {

namespace {

void put16(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void set16(Bytes& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void set32(Bytes& out, size_t at, uint32_t v)
{
    set16(out, at, v & 0xFFFF);
    set16(out, at + 2, v >> 16);
}

uint32_t get16(const Bytes& in, size_t at) { return uint32_t(in[at]) | uint32_t(in[at + 1]) << 8; }
uint32_t get32(const Bytes& in, size_t at) { return get16(in, at) | get16(in, at + 2) << 16; }

bool fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

bool isSpriteKind(uint8_t kind) { return kind == kFontSprite16 || kind == kFontSprite256; }

// Handheld sprite sizes by shape (square, wide, tall) and size code.
const uint8_t kSpriteSides[3][4][2] = {
    {{8, 8}, {16, 16}, {32, 32}, {64, 64}},
    {{16, 8}, {32, 8}, {32, 16}, {64, 32}},
    {{8, 16}, {8, 32}, {16, 32}, {32, 64}},
};

// Where each glyph lies in the texture; false when they do not fit 2048 x 2048.
struct Packing {
    uint8_t widthCode = 0;
    uint8_t heightCode = 0;
    std::vector<std::pair<uint32_t, uint32_t>> at;  // per glyph: column, row
};

// Rows of glyphs one texel apart, so that filtering never blends a neighbour in; of the texture
// widths that fit, the one with the smallest area, and among those the squarest.
bool pack(const std::vector<const FontGlyph*>& glyphs, Packing& best)
{
    bool found = false;
    uint64_t bestArea = 0;
    for (uint8_t w = 0; w <= kFontMaxTextureCode; ++w) {
        const uint32_t side = 8u << w;
        Packing p;
        p.widthCode = w;
        uint32_t x = 0, y = 0, shelf = 0;
        bool fits = true;
        for (const FontGlyph* g : glyphs) {
            const uint32_t gw = g->image.width, gh = g->image.height;
            if (gw > side) {
                fits = false;
                break;
            }
            if (x + gw > side) {
                y += shelf + 1;
                x = 0;
                shelf = 0;
            }
            p.at.emplace_back(x, y);
            x += gw + 1;
            shelf = std::max(shelf, gh);
        }
        const uint32_t used = y + shelf;
        while (fits && (8u << p.heightCode) < used)
            ++p.heightCode;
        if (!fits || p.heightCode > kFontMaxTextureCode)
            continue;
        const uint64_t area = uint64_t(side) << (3 + p.heightCode);
        const auto longSide = [](const Packing& q) { return std::max(q.widthCode, q.heightCode); };
        if (!found || area < bestArea || (area == bestArea && longSide(p) < longSide(best))) {
            best = p;
            bestArea = area;
            found = true;
        }
    }
    return found;
}

uint16_t texel(const uint8_t* rgba)
{
    const uint32_t a = rgba[3] >> 4;
    // Clear texels stay white, so that filtering at a glyph's edge does not darken it.
    if (a == 0)
        return 0xFFF0;
    return uint16_t((rgba[0] >> 4) << 12 | (rgba[1] >> 4) << 8 | (rgba[2] >> 4) << 4 | a);
}

// The glyph's pixels as 8 x 8 tiles of palette indices, for the smallest sprite that holds it.
bool spriteTiles(const FontGlyph& g, uint8_t kind, Bytes& tiles, uint16_t& shape, uint16_t& size)
{
    const uint32_t w = g.image.width, h = g.image.height;
    int bestShape = -1, bestSize = 0;
    for (int s = 0; s < 3; ++s) {
        for (int z = 0; z < 4; ++z) {
            const uint32_t sw = kSpriteSides[s][z][0], sh = kSpriteSides[s][z][1];
            if (sw < w || sh < h)
                continue;
            if (bestShape < 0 || sw * sh < uint32_t(kSpriteSides[bestShape][bestSize][0]) * kSpriteSides[bestShape][bestSize][1]) {
                bestShape = s;
                bestSize = z;
            }
        }
    }
    if (bestShape < 0)
        return false;
    shape = uint16_t(bestShape);
    size = uint16_t(bestSize);
    const uint32_t sw = kSpriteSides[bestShape][bestSize][0], sh = kSpriteSides[bestShape][bestSize][1];
    for (uint32_t ty = 0; ty < sh / 8; ++ty) {
        for (uint32_t tx = 0; tx < sw / 8; ++tx) {
            for (uint32_t y = 0; y < 8; ++y) {
                for (uint32_t x = 0; x < 8; ++x) {
                    const uint32_t px = tx * 8 + x, py = ty * 8 + y;
                    const uint8_t alpha = (px < w && py < h) ? g.image.rgba[(size_t(py) * w + px) * 4 + 3] : 0;
                    if (kind == kFontSprite256) {
                        tiles.push_back(alpha);
                    } else if (x % 2 == 0) {
                        tiles.push_back(alpha >> 4);
                    } else {
                        tiles.back() = uint8_t(tiles.back() | (alpha >> 4) << 4);
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace

bool writeFont(const FontSpec& spec, Bytes& out, std::string* error)
{
    if (spec.kind != kFontSprite16 && spec.kind != kFontSprite256 && spec.kind != kFontStreaming &&
        spec.kind != kFontQuads)
        return fail(error, "unknown font kind " + std::to_string(spec.kind));
    std::vector<const FontGlyph*> glyphs{&spec.missing};
    for (const FontGlyph& g : spec.glyphs)
        glyphs.push_back(&g);
    std::sort(glyphs.begin() + 1, glyphs.end(),
              [](const FontGlyph* a, const FontGlyph* b) { return a->code < b->code; });
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Image& image = glyphs[i]->image;
        if (i > 1 && glyphs[i]->code == glyphs[i - 1]->code)
            return fail(error, "two glyphs for code " + std::to_string(glyphs[i]->code));
        if (image.width > 255 || image.height > 255 || image.rgba.size() != size_t(image.width) * image.height * 4)
            return fail(error, "glyph " + std::to_string(glyphs[i]->code) + ": bad picture size");
    }
    const size_t count = spec.glyphs.size();
    if (count > 0xFFFF)
        return fail(error, "too many glyphs");
    const bool sprites = isSpriteKind(spec.kind);
    std::vector<uint16_t> palette = spec.palette;
    const size_t colours = spec.kind == kFontSprite256 ? 256 : 16;
    if (sprites && palette.empty()) {
        for (size_t i = 0; i < colours; ++i)
            palette.push_back(uint16_t((i * 31 / (colours - 1)) * 0x421));
    }
    if (sprites && palette.size() != colours)
        return fail(error, "the palette needs " + std::to_string(colours) + " colours");

    out.clear();
    out.resize(kFontHeaderSize, 0);
    set16(out, 12, uint32_t(count));
    out[14] = spec.kind;
    out[15] = spec.space;
    out[16] = spec.lineHeight;
    for (size_t i = 1; i < glyphs.size(); ++i) {
        put16(out, glyphs[i]->code);
        put16(out, uint32_t(i));
    }
    while (out.size() % 4 != 0)
        out.push_back(0);
    const size_t records = out.size();
    out.resize(records + glyphs.size() * kFontRecordSize, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const FontGlyph& g = *glyphs[i];
        uint8_t* r = &out[records + i * kFontRecordSize];
        r[0] = g.bearing;
        r[1] = g.top;
        r[2] = uint8_t(g.image.width);
        r[3] = uint8_t(g.image.height);
        r[4] = g.advance;
    }

    if (sprites) {
        set32(out, 0, uint32_t(out.size()));
        for (uint16_t c : palette)
            put16(out, c);
        const size_t image = out.size();
        set32(out, 4, uint32_t(image));
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const size_t r = records + i * kFontRecordSize;
            if (glyphs[i]->image.width == 0 || glyphs[i]->image.height == 0)
                continue;
            Bytes tiles;
            uint16_t shape = 0, size = 0;
            if (!spriteTiles(*glyphs[i], spec.kind, tiles, shape, size))
                return fail(error, "glyph " + std::to_string(glyphs[i]->code) + " is larger than a sprite");
            set16(out, r + 6, shape);
            set16(out, r + 8, size);
            set16(out, r + 10, uint32_t(tiles.size()));
            set32(out, r + 12, uint32_t(out.size()));
            out.insert(out.end(), tiles.begin(), tiles.end());
        }
        set32(out, 8, uint32_t(out.size() - image));
        return true;
    }

    Packing packing;
    if (!pack(glyphs, packing))
        return fail(error, "the glyphs do not fit a 2048 x 2048 texture");
    out[17] = packing.widthCode;
    out[18] = packing.heightCode;
    const uint32_t width = 8u << packing.widthCode, height = 8u << packing.heightCode;
    std::vector<uint16_t> texture(size_t(width) * height, 0xFFF0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Image& image = glyphs[i]->image;
        const auto [column, row] = packing.at[i];
        set16(out, records + i * kFontRecordSize + 6, column);
        set16(out, records + i * kFontRecordSize + 8, row);
        for (uint32_t y = 0; y < image.height; ++y) {
            for (uint32_t x = 0; x < image.width; ++x)
                texture[size_t(row + y) * width + column + x] = texel(&image.rgba[(size_t(y) * image.width + x) * 4]);
        }
    }
    set32(out, 4, uint32_t(out.size()));
    set32(out, 8, uint32_t(texture.size() * 2));
    for (uint16_t t : texture)
        put16(out, t);
    return true;
}

bool readFont(const Bytes& file, FontInfo& info, std::string* error)
{
    const uint64_t size = file.size();
    if (size < kFontHeaderSize)
        return fail(error, "shorter than the font header");
    FontInfo f;
    f.paletteOffset = get32(file, 0);
    f.imageOffset = get32(file, 4);
    f.imageSize = get32(file, 8);
    const uint32_t count = get16(file, 12);
    f.kind = file[14];
    f.space = file[15];
    f.lineHeight = file[16];
    f.widthCode = file[17];
    f.heightCode = file[18];
    if (f.kind != kFontSprite16 && f.kind != kFontSprite256 && f.kind != kFontStreaming && f.kind != kFontQuads)
        return fail(error, "unknown renderer kind " + std::to_string(f.kind));
    if (kFontHeaderSize + uint64_t(count) * 4 > size)
        return fail(error, "the character map passes the end of the file");
    uint32_t glyphs = 1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t code = uint16_t(get16(file, kFontHeaderSize + i * 4));
        const uint16_t glyph = uint16_t(get16(file, kFontHeaderSize + i * 4 + 2));
        if (i > 0 && code < f.map.back().first)
            return fail(error, "the character map is not in ascending order");
        f.map.emplace_back(code, glyph);
        glyphs = std::max<uint32_t>(glyphs, uint32_t(glyph) + 1);
    }
    const uint64_t records = (kFontHeaderSize + uint64_t(count) * 4 + 3) & ~uint64_t(3);
    if (records + uint64_t(glyphs) * kFontRecordSize > size)
        return fail(error, "the glyph records pass the end of the file");
    if (uint64_t(f.imageOffset) + f.imageSize > size)
        return fail(error, "the glyph image section passes the end of the file");
    const bool textured = f.kind == kFontQuads || f.kind == kFontStreaming;
    if (textured) {
        if (f.widthCode > kFontMaxTextureCode || f.heightCode > kFontMaxTextureCode)
            return fail(error, "the glyph texture is larger than 2048 texels");
        if ((uint64_t(8) << f.widthCode) * (uint64_t(8) << f.heightCode) * 2 > f.imageSize)
            return fail(error, "the glyph image section is smaller than its texture");
    } else {
        const uint64_t paletteBytes = f.kind == kFontSprite256 ? 512 : 32;
        if (uint64_t(f.paletteOffset) + paletteBytes > size)
            return fail(error, "the palette passes the end of the file");
    }
    for (uint32_t i = 0; i < glyphs; ++i) {
        const size_t at = size_t(records) + size_t(i) * kFontRecordSize;
        FontRecord r;
        r.bearing = file[at];
        r.top = file[at + 1];
        r.width = file[at + 2];
        r.height = file[at + 3];
        r.advance = file[at + 4];
        r.column = uint16_t(get16(file, at + 6));
        r.row = uint16_t(get16(file, at + 8));
        r.tileBytes = uint16_t(get16(file, at + 10));
        r.tileOffset = get32(file, at + 12);
        if (textured && (uint32_t(r.column) + r.width > (8u << f.widthCode) ||
                         uint32_t(r.row) + r.height > (8u << f.heightCode)))
            return fail(error, "glyph " + std::to_string(i) + " lies outside the glyph texture");
        if (!textured && uint64_t(r.tileOffset) + r.tileBytes > size)
            return fail(error, "the tiles of glyph " + std::to_string(i) + " pass the end of the file");
        f.records.push_back(r);
    }
    info = f;
    return true;
}

Image fontTexture(const Bytes& file, const FontInfo& info)
{
    Image image;
    if (info.kind != kFontQuads && info.kind != kFontStreaming)
        return image;
    image.width = 8u << info.widthCode;
    image.height = 8u << info.heightCode;
    image.rgba.reserve(size_t(image.width) * image.height * 4);
    for (size_t i = 0; i < size_t(image.width) * image.height; ++i) {
        const uint32_t t = get16(file, info.imageOffset + i * 2);
        for (int shift : {12, 8, 4, 0})
            image.rgba.push_back(uint8_t(((t >> shift) & 0xF) * 17));
    }
    return image;
}

}  // namespace titlekit
