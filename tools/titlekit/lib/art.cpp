// Placeholder art.
#include "titlekit/art.h"
#include "standin/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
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
    {'!', ".#." ".#." ".#." "..." ".#."}, {'?', "##." "..#" ".#." "..." ".#."},
    {',', "..." "..." "..." ".#." "#.."}, {':', "..." ".#." "..." ".#." "..."},
    {'\'', ".#." ".#." "..." "..." "..."}, {'+', "..." ".#." "###" ".#." "..."},
    {'(', "..#" ".#." ".#." ".#." "..#"}, {')', "#.." ".#." ".#." ".#." "#.."},
    {'&', ".#." "#.#" ".#." "#.#" ".##"}, {'<', "..#" ".#." "#.." ".#." "..#"},
    {'>', "#.." ".#." "..#" ".#." "#.."}, {'=', "..." "###" "..." "###" "..."},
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

bool undrawnCharacters(const std::string& text, std::vector<uint32_t>& undrawn) {
    undrawn.clear();
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        uint32_t code = 0;
        length = standin::utf8Length(text, i, code);
        if (length == 0) return false;
        const bool drawn = code == ' ' || code == '\t' || (code < 0x80 && glyphFor(char(code)) != nullptr);
        if (!drawn && std::find(undrawn.begin(), undrawn.end(), code) == undrawn.end()) undrawn.push_back(code);
    }
    return true;
}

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


// ---- the looks

namespace {

const uint8_t kEdge[4] = {32, 32, 48, 255};
const uint8_t kSkin[4] = {242, 206, 172, 255};
const uint8_t kWhite[4] = {250, 250, 245, 255};

struct Point {
    double x, y;
};

struct Canvas {
    Image& img;
    int w() const { return int(img.width); }
    int h() const { return int(img.height); }
    bool opaque(int x, int y) const {
        return x >= 0 && y >= 0 && x < w() && y < h() && img.rgba[(size_t(y) * img.width + uint32_t(x)) * 4 + 3] != 0;
    }
    void set(int x, int y, const uint8_t c[4]) { put(img, x, y, c); }
    void rect(double x0, double y0, double x1, double y1, const uint8_t c[4]) {
        for (int y = int(std::floor(y0)); y <= int(std::ceil(y1)) - 1; ++y)
            for (int x = int(std::floor(x0)); x <= int(std::ceil(x1)) - 1; ++x) set(x, y, c);
    }
    void ellipse(double cx, double cy, double rx, double ry, const uint8_t c[4]) {
        if (rx <= 0 || ry <= 0) return;
        for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y) {
            for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) set(x, y, c);
            }
        }
    }
    // Even-odd rule at the pixel centres.
    void polygon(const std::vector<Point>& p, const uint8_t c[4]) {
        double minY = 1e9, maxY = -1e9, minX = 1e9, maxX = -1e9;
        for (const Point& q : p) {
            minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
        }
        for (int y = int(std::floor(minY)); y <= int(std::ceil(maxY)); ++y) {
            for (int x = int(std::floor(minX)); x <= int(std::ceil(maxX)); ++x) {
                const double px = x + 0.5, py = y + 0.5;
                bool inside = false;
                for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                    if ((p[i].y > py) != (p[j].y > py) &&
                        px < (p[j].x - p[i].x) * (py - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
                        inside = !inside;
                    }
                }
                if (inside) set(x, y, c);
            }
        }
    }
    void line(double x0, double y0, double x1, double y1, double radius, const uint8_t c[4]) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        const int steps = std::max(1, int(len * 2));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, radius, c);
        }
    }
    // Every opaque pixel next to a clear one (or at the picture's side) becomes the dark edge.
    void outline() {
        std::vector<uint8_t> edge(img.rgba.size() / 4, 0);
        for (int y = 0; y < h(); ++y) {
            for (int x = 0; x < w(); ++x) {
                if (!opaque(x, y)) continue;
                if (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1)) {
                    edge[size_t(y) * img.width + uint32_t(x)] = 1;
                }
            }
        }
        for (size_t i = 0; i < edge.size(); ++i) {
            if (edge[i]) put(img, int(i % img.width), int(i / img.width), kEdge);
        }
    }
};

void shade(const uint8_t in[3], double factor, uint8_t out[4]) {
    for (int i = 0; i < 3; ++i) {
        const double v = factor < 1 ? in[i] * factor : in[i] + (255 - in[i]) * (factor - 1);
        out[i] = uint8_t(std::min(255.0, std::max(0.0, v)));
    }
    out[3] = 255;
}

int textWidth(const std::string& text, int scale) { return text.empty() ? 0 : int(text.size()) * 4 * scale - scale; }

void drawText(Image& img, const std::string& text, int ox, int oy, int scale, const uint8_t c[4]) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char* cells = glyphFor(text[i]);
        if (!cells) continue;
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 3; ++gx)
                if (cells[gy * 3 + gx] == '#')
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            put(img, ox + int(i) * 4 * scale + gx * scale + sx, oy + gy * scale + sy, c);
    }
}

// The text cut to the width, centred in the band [y, y + 5 * scale).
void centredText(Image& img, std::string text, int y, int scale, const uint8_t c[4]) {
    const int room = int(img.width) - 2;
    while (!text.empty() && textWidth(text, scale) > room) text.pop_back();
    drawText(img, text, (int(img.width) - textWidth(text, scale)) / 2, y, scale, c);
}

// The words of the text in lines no wider than the room; a word too long for a line is cut.
std::vector<std::string> wrapText(const std::string& text, int room, int scale) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (textWidth(longer, scale) <= room || line.empty()) {
            line = longer;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The text centred in the box, in large letters when it fits on the lines there is room for, else small.
void boxedText(Image& img, const std::string& text, int x0, int y0, int x1, int y1, const uint8_t c[4]) {
    for (int scale = 2; scale >= 1; --scale) {
        const std::vector<std::string> lines = wrapText(text, x1 - x0, scale);
        const int lineHeight = 6 * scale;
        const int height = int(lines.size()) * lineHeight - scale;
        bool fits = height <= y1 - y0;
        for (const std::string& line : lines) fits = fits && textWidth(line, scale) <= x1 - x0;
        if (!fits && scale > 1) continue;
        int y = y0 + std::max(0, (y1 - y0 - height) / 2);
        for (const std::string& line : lines) {
            if (y + 5 * scale > y1) break;
            std::string shown = line;
            while (!shown.empty() && textWidth(shown, scale) > x1 - x0) shown.pop_back();
            drawText(img, shown, x0 + (x1 - x0 - textWidth(shown, scale)) / 2, y, scale, c);
            y += lineHeight;
        }
        return;
    }
}

std::string lastPart(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool isLight(const uint8_t rgb[3]) { return rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114 > 140000; }

// A light strip with the text at the foot of the picture, for the drawn looks.
void nameStrip(Image& img, const std::string& text, int height) {
    Canvas c{img};
    c.rect(1, c.h() - height, c.w() - 1, c.h(), kWhite);
    centredText(img, text, c.h() - height + (height - 5) / 2, 1, kEdge);
}

void drawFigure(Canvas& c, const ArtStyle& style, const uint8_t body[4], uint32_t frame, uint32_t frames,
                const std::string& text) {
    const int strip = (c.h() >= 32 && c.w() >= 16) ? 7 : 0;
    const double w = c.w(), fh = c.h() - strip;
    const double bob = frames > 1 ? double(frame % 2) : 0;
    const double cx = w / 2;
    const std::string& shape = style.build;
    const bool hatted = shape == "tall" || shape == "hat";
    const double headR = std::max(2.0, std::min(w, fh) * 0.15);
    const double headCy = headR + 1 + bob + (hatted ? headR * 0.9 : 0);
    const double bodyTop = headCy + headR * 0.9;
    const double footY = fh - 1;
    const double bodyBottom = footY - std::max(2.0, fh * 0.12);
    uint8_t hair[4], light[4], accent[4];
    shade(body, 0.55, hair);
    shade(body, 1.45, light);
    shade(body, 0.75, accent);
    if (shape == "wings") {
        const double wy = bodyTop + (bodyBottom - bodyTop) * 0.35;
        c.ellipse(cx - w * 0.27, wy, w * 0.2, (bodyBottom - bodyTop) * 0.38, light);
        c.ellipse(cx + w * 0.27, wy, w * 0.2, (bodyBottom - bodyTop) * 0.38, light);
    }
    c.rect(cx - w * 0.11, bodyBottom - 1, cx - w * 0.03, footY + 1, hair);
    c.rect(cx + w * 0.03, bodyBottom - 1, cx + w * 0.11, footY + 1, hair);
    if (shape == "round") {
        c.ellipse(cx, (bodyTop + bodyBottom) / 2, w * 0.3, (bodyBottom - bodyTop) / 2 + 1, body);
    } else if (shape == "tall") {
        c.rect(cx - w * 0.15, bodyTop, cx + w * 0.15, bodyBottom + 1, body);
    } else {
        c.polygon({{cx - w * 0.1, bodyTop}, {cx + w * 0.1, bodyTop}, {cx + w * 0.36, bodyBottom + 1},
                   {cx - w * 0.36, bodyBottom + 1}},
                  body);
        c.rect(cx - w * 0.2, (bodyTop + bodyBottom) / 2, cx + w * 0.2, (bodyTop + bodyBottom) / 2 + 2, accent);
    }
    // Arms: down, out, up, out again as the frames go.
    static const double kHandRise[4] = {-0.9, 0.0, 0.9, 0.0};
    const double rise = frames > 1 ? kHandRise[frame % 4] : -0.9;
    const double shoulderY = bodyTop + 2;
    const double reach = w * 0.2;
    c.line(cx - w * 0.09, shoulderY, cx - w * 0.09 - reach, shoulderY - rise * reach, std::max(1.0, w * 0.035), kSkin);
    c.line(cx + w * 0.09, shoulderY, cx + w * 0.09 + reach, shoulderY - rise * reach, std::max(1.0, w * 0.035), kSkin);
    c.ellipse(cx, headCy, headR, headR, kSkin);
    for (int y = int(headCy - headR) - 1; y < int(headCy - headR * 0.25); ++y)
        for (int x = int(cx - headR) - 1; x <= int(cx + headR) + 1; ++x)
            if (c.opaque(x, y)) c.set(x, y, hair);
    if (shape == "pigtails") {
        c.ellipse(cx - headR * 1.15, headCy, headR * 0.45, headR * 0.55, hair);
        c.ellipse(cx + headR * 1.15, headCy, headR * 0.45, headR * 0.55, hair);
    }
    if (shape == "tall") {
        c.rect(cx - headR * 0.75, headCy - headR * 2.3, cx + headR * 0.75, headCy - headR * 0.8, accent);
        c.rect(cx - headR * 1.3, headCy - headR * 0.95, cx + headR * 1.3, headCy - headR * 0.7, accent);
    } else if (shape == "hat") {
        c.ellipse(cx, headCy - headR * 0.8, headR * 1.7, headR * 0.35, accent);
        c.ellipse(cx, headCy - headR * 1.2, headR * 0.8, headR * 0.6, accent);
    }
    c.outline();
    // The face: eyes, and a mouth that opens every other frame.
    const int eye = headR >= 6 ? 2 : 1;
    const int ey = int(headCy - headR * 0.05);
    c.rect(int(cx - headR * 0.45), ey, int(cx - headR * 0.45) + eye, ey + eye, kEdge);
    c.rect(int(cx + headR * 0.45) - eye + 1, ey, int(cx + headR * 0.45) + 1, ey + eye, kEdge);
    const int my = int(headCy + headR * 0.5);
    const bool open = frames > 1 && frame % 2 == 1;
    const uint8_t mouth[4] = {170, 40, 60, 255};
    if (open) {
        c.rect(int(cx) - 1, my - 1, int(cx) + 2, my + 1, mouth);
    } else {
        c.rect(int(cx - headR * 0.3), my, int(cx + headR * 0.3) + 1, my + 1, kEdge);
    }
    if (strip) nameStrip(c.img, text, strip);
}

void drawPet(Canvas& c, const uint8_t body[4], uint32_t frame, uint32_t frames, const std::string& text) {
    const int strip = (c.h() >= 24 && c.w() >= 16) ? 7 : 0;
    const double w = c.w(), fh = c.h() - strip;
    const double bob = frames > 1 ? double(frame % 2) : 0;
    uint8_t dark[4], light[4];
    shade(body, 0.6, dark);
    shade(body, 1.4, light);
    const double by = fh * 0.6, bx = w * 0.56, rx = w * 0.3, ry = fh * 0.2;
    // The tail wags with the frames.
    static const double kWag[4] = {-0.8, -0.3, 0.3, -0.3};
    const double wag = frames > 1 ? kWag[frame % 4] : -0.8;
    c.line(bx + rx * 0.9, by - ry * 0.2, bx + rx * 0.9 + w * 0.12, by - ry * 0.2 + wag * fh * 0.25, std::max(1.0, w * 0.04),
           dark);
    for (double lx : {0.35, 0.48, 0.64, 0.78}) c.rect(w * lx - 1, by, w * lx + 2, fh - 1, dark);
    c.ellipse(bx, by, rx, ry, body);
    const double hr = std::min(w, fh) * 0.18, hx = w * 0.24, hy = fh * 0.4 + bob;
    c.polygon({{hx - hr, hy - hr * 0.3}, {hx - hr * 0.6, hy - hr * 1.7}, {hx - hr * 0.1, hy - hr * 0.6}}, dark);
    c.polygon({{hx + hr, hy - hr * 0.3}, {hx + hr * 0.6, hy - hr * 1.7}, {hx + hr * 0.1, hy - hr * 0.6}}, dark);
    c.ellipse(hx, hy, hr, hr, body);
    c.ellipse(bx, by + ry * 0.2, rx * 0.6, ry * 0.5, light);
    c.outline();
    c.rect(int(hx - hr * 0.45), int(hy - hr * 0.2), int(hx - hr * 0.45) + 1, int(hy - hr * 0.2) + 1, kEdge);
    c.rect(int(hx + hr * 0.35), int(hy - hr * 0.2), int(hx + hr * 0.35) + 1, int(hy - hr * 0.2) + 1, kEdge);
    c.rect(int(hx) - 1, int(hy + hr * 0.35), int(hx) + 1, int(hy + hr * 0.35) + 1, kEdge);
    if (strip) nameStrip(c.img, text, strip);
}

void drawBow(Canvas& c, const uint8_t body[4], uint32_t frame, uint32_t frames, const std::string& text) {
    const int strip = c.h() >= 40 ? 7 : 0;
    const double w = c.w(), fh = c.h() - strip;
    // The loops breathe with the frames.
    const double s = frames > 1 ? 0.8 + 0.2 * double(frame % 3) / 2.0 : 1.0;
    const double cx = w / 2, cy = fh * 0.42;
    uint8_t dark[4], light[4];
    shade(body, 0.7, dark);
    shade(body, 1.5, light);
    c.polygon({{cx, cy}, {cx - w * 0.22, fh - 1}, {cx - w * 0.08, fh - 1}}, dark);
    c.polygon({{cx, cy}, {cx + w * 0.22, fh - 1}, {cx + w * 0.08, fh - 1}}, dark);
    const double lx = w * 0.48 * s, ly = fh * 0.36 * s;
    c.polygon({{cx, cy}, {cx - lx, cy - ly}, {cx - lx, cy + ly}}, body);
    c.polygon({{cx, cy}, {cx + lx, cy - ly}, {cx + lx, cy + ly}}, body);
    c.polygon({{cx - lx * 0.25, cy}, {cx - lx * 0.8, cy - ly * 0.5}, {cx - lx * 0.8, cy + ly * 0.2}}, light);
    c.polygon({{cx + lx * 0.25, cy}, {cx + lx * 0.8, cy - ly * 0.5}, {cx + lx * 0.8, cy + ly * 0.2}}, light);
    c.ellipse(cx, cy, std::max(1.5, w * 0.1), std::max(1.5, fh * 0.13), dark);
    c.outline();
    if (strip) nameStrip(c.img, text, strip);
}

void drawStar(Canvas& c, const uint8_t body[4], uint32_t frame, uint32_t frames) {
    const double pi = 3.14159265358979;
    const double turn = frames > 1 ? 2 * pi / 5 * double(frame) / double(frames) : 0;
    const double cx = c.w() / 2.0, cy = c.h() / 2.0;
    const double outer = std::min(c.w(), c.h()) / 2.0 - 0.5, inner = outer * 0.45;
    std::vector<Point> p;
    for (int i = 0; i < 10; ++i) {
        const double a = turn - pi / 2 + i * pi / 5;
        const double r = i % 2 == 0 ? outer : inner;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    c.polygon(p, body);
    uint8_t light[4];
    shade(body, 1.6, light);
    c.ellipse(cx, cy, inner * 0.6, inner * 0.6, light);
    if (c.w() >= 6 && c.h() >= 6) c.outline();
}

void drawArrow(Canvas& c, const uint8_t body[4], bool left, uint32_t frame, uint32_t frames, const std::string& text) {
    const int strip = c.h() >= 40 ? 7 : 0;
    const double w = c.w(), fh = c.h() - strip;
    const double shift = frames > 1 ? double(frame % 3) - 1 : 0;
    c.ellipse(w / 2, fh / 2, w / 2 - 0.5, fh / 2 - 0.5, body);
    c.outline();
    const double tip = left ? w * 0.2 + shift : w * 0.8 + shift, back = left ? w * 0.7 + shift : w * 0.3 + shift;
    c.polygon({{tip, fh / 2}, {back, fh * 0.22}, {back, fh * 0.78}}, kWhite);
    if (strip) nameStrip(c.img, text, strip);
}

void drawButton(Canvas& c, const uint8_t body[4], const std::string& text, uint32_t frame, uint32_t frames) {
    const int w = c.w(), h = c.h();
    const int r = std::max(0, std::min(std::min(w, h) / 4, 6));
    uint8_t light[4];
    shade(body, 1.3, light);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = x < r ? r - x : (x >= w - r ? x - (w - 1 - r) : 0);
            const int dy = y < r ? r - y : (y >= h - r ? y - (h - 1 - r) : 0);
            if (dx * dx + dy * dy > r * r) continue;
            c.set(x, y, y < h / 2 ? light : body);
        }
    }
    c.outline();
    const uint8_t* ink = isLight(body) ? kEdge : kWhite;
    boxedText(c.img, text, 3, 2, w - 3, h - 2, ink);
    // An animated button counts its frames in dots along its foot.
    if (frames > 1 && h >= 8) {
        for (uint32_t i = 0; i <= frame && int(i) * 3 + 4 < w; ++i) c.rect(3 + i * 3, h - 3, 5 + i * 3, h - 2, ink);
    }
}

void drawDoor(Canvas& c, const uint8_t body[4], const std::string& text, uint32_t frame, uint32_t frames) {
    const int w = c.w(), h = c.h();
    uint8_t frameColour[4], light[4];
    shade(body, 0.6, frameColour);
    shade(body, 1.35, light);
    const int arch = std::min(w / 2, h / 3);
    // The frame: an arched outline, then the door inside it.
    c.rect(0, arch, w, h, frameColour);
    c.ellipse(w / 2.0, arch, w / 2.0, arch, frameColour);
    const int inset = std::max(2, w / 12);
    c.rect(inset, arch, w - inset, h, body);
    c.ellipse(w / 2.0, arch, w / 2.0 - inset, arch - inset, body);
    c.outline();
    // A window that glows on every other frame, and a knob.
    c.ellipse(w / 2.0, arch, w / 5.0, arch / 2.0, frames > 1 && frame % 2 ? kWhite : light);
    c.ellipse(w - inset * 2.5, h * 0.62, std::max(1.0, w / 20.0), std::max(1.0, w / 20.0), kEdge);
    const uint8_t* ink = isLight(body) ? kEdge : kWhite;
    boxedText(c.img, text, inset + 1, arch + arch / 2, w - inset - 1, h - 2, ink);
}

void drawRoom(Canvas& c, const uint8_t body[4], const std::string& text) {
    const int w = c.w(), h = c.h();
    uint8_t floor[4], stripe[4], skirting[4];
    shade(body, 0.7, floor);
    shade(body, 0.55, stripe);
    shade(body, 0.45, skirting);
    const int floorTop = h * 72 / 100;
    c.rect(0, 0, w, floorTop, body);
    // Faint wallpaper stripes, a skirting board and floor planks.
    uint8_t paper[4];
    shade(body, 1.12, paper);
    for (int x = 8; x < w; x += 24) c.rect(x, 0, x + 8, floorTop, paper);
    c.rect(0, floorTop, w, h, floor);
    c.rect(0, floorTop, w, floorTop + 3, skirting);
    for (int y = floorTop + 10; y < h; y += 10) c.rect(0, y, w, y + 1, stripe);
    drawText(c.img, text, 3, 3, 1, kEdge);
}

}  // namespace

bool parseArtLook(const std::string& word, ArtLook& look) {
    static const struct {
        const char* name;
        ArtLook look;
    } kLooks[] = {{"panel", ArtLook::Panel}, {"button", ArtLook::Button},       {"figure", ArtLook::Figure},
                  {"pet", ArtLook::Pet},     {"bow", ArtLook::Bow},             {"star", ArtLook::Star},
                  {"arrow-left", ArtLook::ArrowLeft}, {"arrow-right", ArtLook::ArrowRight},
                  {"door", ArtLook::Door},   {"room", ArtLook::Room}};
    for (const auto& entry : kLooks) {
        if (word == entry.name) {
            look = entry.look;
            return true;
        }
    }
    return false;
}

bool isFigureBuild(const std::string& word) {
    for (const char* shape : {"dress", "round", "tall", "hat", "pigtails", "wings"}) {
        if (word == shape) return true;
    }
    return false;
}

namespace {

void flipLeftRight(Image& img) {
    for (uint32_t y = 0; y < img.height; ++y) {
        for (uint32_t x = 0; x < img.width / 2; ++x) {
            uint8_t* a = &img.rgba[(size_t(y) * img.width + x) * 4];
            uint8_t* b = &img.rgba[(size_t(y) * img.width + (img.width - 1 - x)) * 4];
            for (int i = 0; i < 4; ++i) std::swap(a[i], b[i]);
        }
    }
}

}  // namespace

Image placeholderArt(const std::string& name, uint32_t width, uint32_t height, const ArtStyle& style, uint32_t frame,
                     uint32_t frames) {
    if (style.flipped) {
        ArtStyle plain = style;
        plain.flipped = false;
        Image img = placeholderArt(name, width, height, plain, frame, frames);
        flipLeftRight(img);
        return img;
    }
    if (style.look == ArtLook::Panel) {
        // The plain panel shows the last path part of what it is given, numbered in an animation.
        std::string shown = style.label.empty() ? name : style.label;
        if (frames > 1) shown += "-" + std::to_string(frame + 1);
        Image img = placeholderArt(shown, width, height);
        if (style.tinted) {
            uint8_t named[3];
            placeholderColour(shown, named);
            for (size_t p = 0; p + 3 < img.rgba.size(); p += 4) {
                if (img.rgba[p] == named[0] && img.rgba[p + 1] == named[1] && img.rgba[p + 2] == named[2]) {
                    img.rgba[p] = style.tint[0], img.rgba[p + 1] = style.tint[1], img.rgba[p + 2] = style.tint[2];
                }
            }
        }
        return img;
    }
    const std::string text = style.label.empty() ? lastPart(name) : style.label;
    Image img;
    if (width == 0 || height == 0) return img;
    img.width = width;
    img.height = height;
    img.rgba.assign(size_t(width) * height * 4, 0);
    uint8_t body[4] = {0, 0, 0, 255};
    if (style.tinted) {
        body[0] = style.tint[0], body[1] = style.tint[1], body[2] = style.tint[2];
    } else {
        placeholderColour(name, body);
    }
    Canvas canvas{img};
    switch (style.look) {
    case ArtLook::Button: drawButton(canvas, body, text, frame, frames); break;
    case ArtLook::Figure: drawFigure(canvas, style, body, frame, frames, text); break;
    case ArtLook::Pet: drawPet(canvas, body, frame, frames, text); break;
    case ArtLook::Bow: drawBow(canvas, body, frame, frames, text); break;
    case ArtLook::Star: drawStar(canvas, body, frame, frames); break;
    case ArtLook::ArrowLeft: drawArrow(canvas, body, true, frame, frames, text); break;
    case ArtLook::ArrowRight: drawArrow(canvas, body, false, frame, frames, text); break;
    case ArtLook::Door: drawDoor(canvas, body, text, frame, frames); break;
    case ArtLook::Room: drawRoom(canvas, body, text); break;
    case ArtLook::Panel: break;
    }
    return img;
}

}  // namespace titlekit
