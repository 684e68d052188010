// Placeholder art.
#include "titlekit/art.h"

#include <cctype>

namespace titlekit {

namespace {

// 3 x 5 glyphs, one string of 15 cells per character, rows top to bottom.
struct Glyph {
    char c;
    const char* cells;
};

const Glyph kGlyphs[] = {
    {'0', "###" "#.#" "#.#" "#.#" "###"}, {'1', ".#." "##." ".#." ".#." "###"},
    {'2', "##." "..#" ".#." "#.." "###"}, {'3', "##." "..#" ".#." "..#" "##."},
    {'4', "#.#" "#.#" "###" "..#" "..#"}, {'5', "###" "#.." "##." "..#" "##."},
    {'6', ".##" "#.." "###" "#.#" "###"}, {'7', "###" "..#" ".#." ".#." ".#."},
    {'8', "###" "#.#" "###" "#.#" "###"}, {'9', "###" "#.#" "###" "..#" "##."},
    {'a', ".#." "#.#" "###" "#.#" "#.#"}, {'b', "##." "#.#" "##." "#.#" "##."},
    {'c', ".##" "#.." "#.." "#.." ".##"}, {'d', "##." "#.#" "#.#" "#.#" "##."},
    {'e', "###" "#.." "##." "#.." "###"}, {'f', "###" "#.." "##." "#.." "#.."},
    {'g', ".##" "#.." "#.#" "#.#" ".##"}, {'h', "#.#" "#.#" "###" "#.#" "#.#"},
    {'i', "###" ".#." ".#." ".#." "###"}, {'j', "..#" "..#" "..#" "#.#" ".#."},
    {'k', "#.#" "#.#" "##." "#.#" "#.#"}, {'l', "#.." "#.." "#.." "#.." "###"},
    {'m', "#.#" "###" "###" "#.#" "#.#"}, {'n', "##." "#.#" "#.#" "#.#" "#.#"},
    {'o', ".#." "#.#" "#.#" "#.#" ".#."}, {'p', "##." "#.#" "##." "#.." "#.."},
    {'q', ".#." "#.#" "#.#" "##." ".##"}, {'r', "##." "#.#" "##." "#.#" "#.#"},
    {'s', ".##" "#.." ".#." "..#" "##."}, {'t', "###" ".#." ".#." ".#." ".#."},
    {'u', "#.#" "#.#" "#.#" "#.#" "###"}, {'v', "#.#" "#.#" "#.#" "#.#" ".#."},
    {'w', "#.#" "#.#" "###" "###" "#.#"}, {'x', "#.#" "#.#" ".#." "#.#" "#.#"},
    {'y', "#.#" "#.#" ".#." ".#." ".#."}, {'z', "###" "..#" ".#." "#.." "###"},
    {'_', "..." "..." "..." "..." "###"}, {'-', "..." "..." "###" "..." "..."},
    {'.', "..." "..." "..." "..." ".#."}, {'/', "..#" "..#" ".#." "#.." "#.."},
};

const char* glyphFor(char c) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs) {
        if (g.c == lower) return g.cells;
    }
    return nullptr;  // drawn as a gap
}

void put(Image& img, int x, int y, const uint8_t rgba[4]) {
    if (x < 0 || y < 0 || uint32_t(x) >= img.width || uint32_t(y) >= img.height) return;
    uint8_t* d = &img.rgba[(size_t(y) * img.width + uint32_t(x)) * 4];
    for (int i = 0; i < 4; ++i) d[i] = rgba[i];
}

}  // namespace

void placeholderColour(const std::string& name, uint8_t rgb[3]) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Light, saturated colours keep the dark text readable.
    rgb[0] = static_cast<uint8_t>(128 + (h & 0x7F));
    rgb[1] = static_cast<uint8_t>(128 + ((h >> 8) & 0x7F));
    rgb[2] = static_cast<uint8_t>(128 + ((h >> 16) & 0x7F));
}

Image placeholderArt(const std::string& name, uint32_t width, uint32_t height) {
    Image img;
    if (width == 0 || height == 0) return img;
    img.width = width;
    img.height = height;
    img.rgba.assign(size_t(width) * height * 4, 0);
    uint8_t fill[4] = {0, 0, 0, 255};
    placeholderColour(name, fill);
    const uint8_t edge[4] = {32, 32, 48, 255};
    const int w = int(width), h = int(height);
    const int corner = (w >= 8 && h >= 8) ? 2 : 0;  // cut corners give the panel its shape
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = x < corner ? corner - x : (x >= w - corner ? x - (w - 1 - corner) : 0);
            const int dy = y < corner ? corner - y : (y >= h - corner ? y - (h - 1 - corner) : 0);
            if (dx + dy > corner) continue;
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1 || dx + dy == corner;
            put(img, x, y, border && corner ? edge : fill);
        }
    }
    // The last path part of the name, wrapped at the width.
    const size_t slash = name.find_last_of('/');
    const std::string label = slash == std::string::npos ? name : name.substr(slash + 1);
    const int perLine = (w - 4) / 4;
    if (perLine <= 0) return img;
    for (size_t i = 0; i < label.size(); ++i) {
        const int col = int(i) % perLine, row = int(i) / perLine;
        const int ox = 2 + 4 * col, oy = 2 + 6 * row;
        if (oy + 5 > h - 1) break;
        const char* cells = glyphFor(label[i]);
        if (!cells) continue;
        for (int gy = 0; gy < 5; ++gy) {
            for (int gx = 0; gx < 3; ++gx) {
                if (cells[gy * 3 + gx] == '#') put(img, ox + gx, oy + gy, edge);
            }
        }
    }
    return img;
}

}  // namespace titlekit
