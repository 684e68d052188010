// Placeholder art.
#include "titlekit/art.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// The last path part of the name in the 3 x 5 font, wrapped at the width and clipped to the height.
void writeLabel(Image& img, const std::string& name, const uint8_t colour[4]) {
    const int w = int(img.width), h = int(img.height);
    const size_t slash = name.find_last_of('/');
    const std::string label = slash == std::string::npos ? name : name.substr(slash + 1);
    const int perLine = (w - 4) / 4;
    if (perLine <= 0) return;
    for (size_t i = 0; i < label.size(); ++i) {
        const int col = int(i) % perLine, row = int(i) / perLine;
        const int ox = 2 + 4 * col, oy = 2 + 6 * row;
        if (oy + 5 > h - 1) break;
        const char* cells = glyphFor(label[i]);
        if (!cells) continue;
        for (int gy = 0; gy < 5; ++gy) {
            for (int gx = 0; gx < 3; ++gx) {
                if (cells[gy * 3 + gx] == '#') put(img, ox + gx, oy + gy, colour);
            }
        }
    }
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
    writeLabel(img, name, edge);
    return img;
}

Image placeholderFigure(const std::string& name, uint32_t width, uint32_t height, FigureShape shape, unsigned frame,
                        const uint8_t* rgb) {
    Image img;
    if (width == 0 || height == 0) return img;
    img.width = width;
    img.height = height;
    img.rgba.assign(size_t(width) * height * 4, 0);
    uint8_t fill[4] = {0, 0, 0, 255};
    if (rgb != nullptr) {
        for (int i = 0; i < 3; ++i) fill[i] = rgb[i];
    } else {
        placeholderColour(name, fill);
    }
    const uint8_t knot[4] = {uint8_t(fill[0] * 3 / 4), uint8_t(fill[1] * 3 / 4), uint8_t(fill[2] * 3 / 4), 255};
    const uint8_t edge[4] = {32, 32, 48, 255};
    const int w = int(width), h = int(height);
    // 0 outside, 1 the fill, 2 the knot or body (a darker fill).
    std::vector<uint8_t> inside(size_t(w) * h, 0);
    const double a = w / 2.0, b = h / 2.0;
    const bool spread = frame % 2 == 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - a) / a, dy = (y + 0.5 - b) / b;  // -1 .. 1 across the picture
            const double ax = std::fabs(dx);
            uint8_t part = 0;
            if (shape == FigureShape::Bow) {
                // Loops widen outwards from the knot; folded wings are flatter.
                const double span = spread ? 0.9 : 0.6;
                const bool loop = ax <= 0.95 && std::fabs(dy) <= span * (0.3 + 0.7 * ax) && dx * dx + dy * dy <= 1.1;
                const bool tail = dy >= 0.1 && dy <= 0.95 && std::fabs(ax - 0.45 * dy) <= 0.09;
                const bool centre = ax <= 0.16 && std::fabs(dy) <= 0.35;
                part = centre ? 2 : (loop || tail ? 1 : 0);
            } else {
                const bool body = (dx / 0.2) * (dx / 0.2) + (dy / 0.5) * (dy / 0.5) <= 1.0;
                const bool ear = dy >= -0.75 && dy <= -0.3 && ax >= 0.04 && ax <= 0.18 && ax - 0.04 <= (dy + 0.75) * 0.5;
                // Wing tips up when spread, down when folded; the lower edge is scalloped.
                const double tip = spread ? -0.85 : 0.45;
                const double t = (ax - 0.15) / 0.8;
                const double top = -0.2 + (tip + 0.2) * t;
                const double bottom = 0.35 + (tip + 0.25 - 0.35) * t - 0.25 * std::fabs(std::sin(3.14159265 * 3 * t));
                const bool wing = ax >= 0.1 && ax <= 0.95 && dy >= top && dy <= bottom;
                part = body || ear ? 2 : (wing ? 1 : 0);
            }
            inside[size_t(y) * w + x] = part;
        }
    }
    auto filled = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && inside[size_t(y) * w + x] != 0; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t part = inside[size_t(y) * w + x];
            if (part == 0) continue;
            const bool border = !filled(x - 1, y) || !filled(x + 1, y) || !filled(x, y - 1) || !filled(x, y + 1);
            put(img, x, y, border ? edge : (part == 2 ? knot : fill));
        }
    }
    writeLabel(img, name, edge);
    return img;
}

}  // namespace titlekit
