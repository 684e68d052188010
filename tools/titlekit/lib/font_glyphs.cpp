// The built-in glyph set of titlekit's fonts and the font source.
#include "titlekit/font.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace titlekit {

namespace {

// Rows of a glyph from the capital line down, '|' between rows, '#' set: rows 0 to 6 hold the
// capitals (row 6 sits on the baseline), rows 7 and 8 the descenders. Lower-case letters start at
// row 2. Every row of a glyph has the same width.
struct GlyphRows {
    uint16_t code;
    const char* rows;
};

const GlyphRows kGlyphs[] = {
    {'!', "#|#|#|#|#|.|#"},
    {'"', "#.#|#.#"},
    {'#', ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#."},
    {'$', "..#..|.####|#.#..|.###.|..#.#|####.|..#.."},
    {'%', "##...|##..#|...#.|..#..|.#...|#..##|...##"},
    {'&', ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#"},
    {'\'', "#|#"},
    {'(', ".#|#.|#.|#.|#.|#.|.#"},
    {')', "#.|.#|.#|.#|.#|.#|#."},
    {'*', ".....|..#..|#.#.#|.###.|#.#.#|..#.."},
    {'+', ".....|..#..|..#..|#####|..#..|..#.."},
    {',', "..|..|..|..|..|.#|.#|#."},
    {'-', "....|....|....|####"},
    {'.', ".|.|.|.|.|.|#"},
    {'/', "....#|...#.|...#.|..#..|.#...|.#...|#...."},
    {'0', ".###.|#...#|#..##|#.#.#|##..#|#...#|.###."},
    {'1', "..#..|.##..|..#..|..#..|..#..|..#..|.###."},
    {'2', ".###.|#...#|....#|...#.|..#..|.#...|#####"},
    {'3', "#####|...#.|..#..|...#.|....#|#...#|.###."},
    {'4', "...#.|..##.|.#.#.|#..#.|#####|...#.|...#."},
    {'5', "#####|#....|####.|....#|....#|#...#|.###."},
    {'6', "..##.|.#...|#....|####.|#...#|#...#|.###."},
    {'7', "#####|....#|...#.|..#..|.#...|.#...|.#..."},
    {'8', ".###.|#...#|#...#|.###.|#...#|#...#|.###."},
    {'9', ".###.|#...#|#...#|.####|....#|...#.|.##.."},
    {':', ".|.|#|.|.|#"},
    {';', "..|..|.#|..|..|.#|.#|#."},
    {'<', "...#|..#.|.#..|#...|.#..|..#.|...#"},
    {'=', "....|....|####|....|####"},
    {'>', "#...|.#..|..#.|...#|..#.|.#..|#..."},
    {'?', ".###.|#...#|....#|...#.|..#..|.....|..#.."},
    {'@', ".###.|#...#|#.###|#.#.#|#.###|#....|.###."},
    {'A', ".###.|#...#|#...#|#####|#...#|#...#|#...#"},
    {'B', "####.|#...#|#...#|####.|#...#|#...#|####."},
    {'C', ".###.|#...#|#....|#....|#....|#...#|.###."},
    {'D', "###..|#..#.|#...#|#...#|#...#|#..#.|###.."},
    {'E', "#####|#....|#....|####.|#....|#....|#####"},
    {'F', "#####|#....|#....|####.|#....|#....|#...."},
    {'G', ".###.|#...#|#....|#.###|#...#|#...#|.####"},
    {'H', "#...#|#...#|#...#|#####|#...#|#...#|#...#"},
    {'I', "###|.#.|.#.|.#.|.#.|.#.|###"},
    {'J', "..###|...#.|...#.|...#.|...#.|#..#.|.##.."},
    {'K', "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#"},
    {'L', "#....|#....|#....|#....|#....|#....|#####"},
    {'M', "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#"},
    {'N', "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#"},
    {'O', ".###.|#...#|#...#|#...#|#...#|#...#|.###."},
    {'P', "####.|#...#|#...#|####.|#....|#....|#...."},
    {'Q', ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#"},
    {'R', "####.|#...#|#...#|####.|#.#..|#..#.|#...#"},
    {'S', ".####|#....|#....|.###.|....#|....#|####."},
    {'T', "#####|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'U', "#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'V', "#...#|#...#|#...#|#...#|#...#|.#.#.|..#.."},
    {'W', "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#."},
    {'X', "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#"},
    {'Y', "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."},
    {'Z', "#####|....#|...#.|..#..|.#...|#....|#####"},
    {'[', "##|#.|#.|#.|#.|#.|##"},
    {'\\', "#....|.#...|.#...|..#..|...#.|...#.|....#"},
    {']', "##|.#|.#|.#|.#|.#|##"},
    {'^', "..#..|.#.#.|#...#"},
    {'_', ".....|.....|.....|.....|.....|.....|.....|#####"},
    {'`', "#.|.#"},
    {'a', "....|....|.##.|...#|.###|#..#|.###"},
    {'b', "#...|#...|###.|#..#|#..#|#..#|###."},
    {'c', "....|....|.###|#...|#...|#...|.###"},
    {'d', "...#|...#|.###|#..#|#..#|#..#|.###"},
    {'e', "....|....|.##.|#..#|####|#...|.###"},
    {'f', "..##|.#..|###.|.#..|.#..|.#..|.#.."},
    {'g', "....|....|.###|#..#|#..#|#..#|.###|...#|.##."},
    {'h', "#...|#...|###.|#..#|#..#|#..#|#..#"},
    {'i', "#|.|#|#|#|#|#"},
    {'j', "..#|...|..#|..#|..#|..#|..#|..#|##."},
    {'k', "#...|#...|#..#|#.#.|##..|#.#.|#..#"},
    {'l', "#.|#.|#.|#.|#.|#.|.#"},
    {'m', ".....|.....|####.|#.#.#|#.#.#|#.#.#|#.#.#"},
    {'n', "....|....|###.|#..#|#..#|#..#|#..#"},
    {'o', "....|....|.##.|#..#|#..#|#..#|.##."},
    {'p', "....|....|###.|#..#|#..#|#..#|###.|#...|#..."},
    {'q', "....|....|.###|#..#|#..#|#..#|.###|...#|...#"},
    {'r', "....|....|#.##|##..|#...|#...|#..."},
    {'s', "....|....|.###|#...|.##.|...#|###."},
    {'t', ".#..|.#..|###.|.#..|.#..|.#..|..##"},
    {'u', "....|....|#..#|#..#|#..#|#..#|.###"},
    {'v', ".....|.....|#...#|#...#|#...#|.#.#.|..#.."},
    {'w', ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#."},
    {'x', "....|....|#..#|#..#|.##.|#..#|#..#"},
    {'y', "....|....|#..#|#..#|#..#|#..#|.###|...#|.##."},
    {'z', "....|....|####|...#|.##.|#...|####"},
    {'{', "..#|.#.|.#.|#..|.#.|.#.|..#"},
    {'|', "#|#|#|#|#|#|#|#"},
    {'}', "#..|.#.|.#.|..#|.#.|.#.|#.."},
    {'~', ".....|.....|.#...|#.#.#|...#."},
    // Latin-1 signs.
    {0xA1, ".|#|.|#|#|#|#|#"},
    {0xA2, "..#.|.###|#.#.|#.#.|#.#.|.###|..#."},
    {0xA3, "..##.|.#..#|.#...|###..|.#...|.#...|#####"},
    {0xA4, ".....|#...#|.###.|.#.#.|.###.|#...#"},
    {0xA5, "#...#|.#.#.|..#..|#####|..#..|#####|..#.."},
    {0xA6, "#|#|#|.|#|#|#"},
    {0xA7, ".###|#...|.##.|#..#|.##.|...#|###."},
    {0xA8, "#.#"},
    {0xA9, ".#####.|#.....#|#..##.#|#.#...#|#..##.#|#.....#|.#####."},
    {0xAA, ".##.|...#|.###|#..#|.###|....|####"},
    {0xAB, ".....|.....|..#.#|.#.#.|#.#..|.#.#.|..#.#"},
    {0xAC, "....|....|....|####|...#"},
    {0xAE, ".#####.|#.....#|#.##..#|#.#.#.#|#.##..#|#.#.#.#|.#####."},
    {0xAF, "###"},
    {0xB0, ".#.|#.#|.#."},
    {0xB1, ".....|..#..|..#..|#####|..#..|..#..|#####"},
    {0xB2, "##.|..#|.#.|###"},
    {0xB3, "##.|..#|.#.|..#|##."},
    {0xB4, ".#|#."},
    {0xB5, "....|....|#..#|#..#|#..#|#..#|###.|#...|#..."},
    {0xB6, ".####|###.#|###.#|.##.#|..#.#|..#.#|..#.#"},
    {0xB7, ".|.|.|#"},
    {0xB8, "..|..|..|..|..|..|..|.#|#."},
    {0xB9, ".#|##|.#|.#"},
    {0xBA, ".##.|#..#|#..#|.##.|....|####"},
    {0xBB, ".....|.....|#.#..|.#.#.|..#.#|.#.#.|#.#.."},
    {0xBF, "..#..|.....|..#..|.#...|#....|#...#|.###."},
    // Latin-1 letters without a plain base letter.
    {0xC6, ".####|#.#..|#.#..|#####|#.#..|#.#..|#.###"},
    {0xD0, "####.|.#..#|.#..#|###.#|.#..#|.#..#|####."},
    {0xD7, ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#"},
    {0xD8, ".####|#..##|#.#.#|#.#.#|#.#.#|##..#|####."},
    {0xDE, "#....|####.|#...#|#...#|####.|#....|#...."},
    {0xDF, ".##.|#..#|#..#|#.#.|#..#|#..#|#.#."},
    {0xE6, ".....|.....|##.#.|..#.#|#####|#.#..|.#.##"},
    {0xF0, ".#.#|..#.|.#.#|.###|#..#|#..#|.##."},
    {0xF7, ".....|..#..|.....|#####|.....|..#.."},
    {0xF8, "....|....|.###|#.##|#.##|##.#|###."},
    {0xFE, "#...|#...|###.|#..#|#..#|#..#|###.|#...|#..."},
};

enum Accent { GRAVE, ACUTE, CIRCUMFLEX, TILDE, DIAERESIS, RING, CEDILLA };

const char* const kAccentRows[] = {
    "#..|.#.", "..#|.#.", ".#.|#.#", ".#.#|#.#.", "...|#.#", "##|##", ".#|#.",
};

// Accented Latin-1 letters: the base letter with a mark above it (or a cedilla below).
struct Composed {
    uint16_t code;
    uint16_t base;  // 0x131: a dotless i
    Accent accent;
};

const Composed kComposed[] = {
    {0xC0, 'A', GRAVE},  {0xC1, 'A', ACUTE},  {0xC2, 'A', CIRCUMFLEX}, {0xC3, 'A', TILDE},
    {0xC4, 'A', DIAERESIS}, {0xC5, 'A', RING}, {0xC7, 'C', CEDILLA},   {0xC8, 'E', GRAVE},
    {0xC9, 'E', ACUTE},  {0xCA, 'E', CIRCUMFLEX}, {0xCB, 'E', DIAERESIS}, {0xCC, 'I', GRAVE},
    {0xCD, 'I', ACUTE},  {0xCE, 'I', CIRCUMFLEX}, {0xCF, 'I', DIAERESIS}, {0xD1, 'N', TILDE},
    {0xD2, 'O', GRAVE},  {0xD3, 'O', ACUTE},  {0xD4, 'O', CIRCUMFLEX}, {0xD5, 'O', TILDE},
    {0xD6, 'O', DIAERESIS}, {0xD9, 'U', GRAVE}, {0xDA, 'U', ACUTE},    {0xDB, 'U', CIRCUMFLEX},
    {0xDC, 'U', DIAERESIS}, {0xDD, 'Y', ACUTE}, {0xE0, 'a', GRAVE},    {0xE1, 'a', ACUTE},
    {0xE2, 'a', CIRCUMFLEX}, {0xE3, 'a', TILDE}, {0xE4, 'a', DIAERESIS}, {0xE5, 'a', RING},
    {0xE7, 'c', CEDILLA}, {0xE8, 'e', GRAVE},  {0xE9, 'e', ACUTE},      {0xEA, 'e', CIRCUMFLEX},
    {0xEB, 'e', DIAERESIS}, {0xEC, 0x131, GRAVE}, {0xED, 0x131, ACUTE}, {0xEE, 0x131, CIRCUMFLEX},
    {0xEF, 0x131, DIAERESIS}, {0xF1, 'n', TILDE}, {0xF2, 'o', GRAVE},   {0xF3, 'o', ACUTE},
    {0xF4, 'o', CIRCUMFLEX}, {0xF5, 'o', TILDE}, {0xF6, 'o', DIAERESIS}, {0xF9, 'u', GRAVE},
    {0xFA, 'u', ACUTE},  {0xFB, 'u', CIRCUMFLEX}, {0xFC, 'u', DIAERESIS}, {0xFD, 'y', ACUTE},
    {0xFF, 'y', DIAERESIS},
};

// The line's rows: two above the capitals, then rows 0 to 8 of the glyph tables.
constexpr int kAbove = 2;
constexpr int kLineRows = 11;

// A glyph as a grid of the line's rows.
struct Cell {
    int width = 0;
    std::vector<std::string> rows = std::vector<std::string>(kLineRows);
};

std::vector<std::string> splitRows(const char* rows)
{
    std::vector<std::string> out;
    std::string row;
    for (const char* p = rows;; ++p) {
        if (*p == '|' || *p == '\0') {
            out.push_back(row);
            row.clear();
            if (*p == '\0')
                break;
        } else {
            row.push_back(*p);
        }
    }
    return out;
}

// Rows placed from line row `first` on.
void place(Cell& cell, const std::vector<std::string>& rows, int first, int column)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        const int line = first + static_cast<int>(r);
        if (line < 0 || line >= kLineRows)
            continue;
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == '#')
                cell.rows[size_t(line)][size_t(column) + c] = '#';
        }
    }
}

Cell cellOf(const std::vector<std::string>& rows)
{
    Cell cell;
    cell.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (std::string& row : cell.rows)
        row.assign(size_t(cell.width), '.');
    place(cell, rows, kAbove, 0);
    return cell;
}

const char* rowsOf(uint16_t code)
{
    if (code == 0x131)
        return ".|.|#|#|#|#|#";  // i without its dot, the base of the accented i
    for (const GlyphRows& g : kGlyphs) {
        if (g.code == code)
            return g.rows;
    }
    return nullptr;
}

Cell composedCell(const Composed& c)
{
    const std::vector<std::string> base = splitRows(rowsOf(c.base));
    const std::vector<std::string> mark = splitRows(kAccentRows[c.accent]);
    const int baseWidth = static_cast<int>(base[0].size());
    const int markWidth = static_cast<int>(mark[0].size());
    Cell cell;
    cell.width = std::max(baseWidth, markWidth);
    for (std::string& row : cell.rows)
        row.assign(size_t(cell.width), '.');
    place(cell, base, kAbove, (cell.width - baseWidth) / 2);
    // Capitals take their marks in the rows above the line's capitals, small letters just above
    // their own top; the cedilla hangs in the descender rows.
    const bool capital = c.base >= 'A' && c.base <= 'Z';
    const int markRow = c.accent == CEDILLA ? kAbove + 7 : (capital ? 0 : kAbove);
    place(cell, mark, markRow, (cell.width - markWidth) / 2);
    return cell;
}

const uint8_t kWhite[4] = {255, 255, 255, 255};

FontGlyph glyphOf(uint16_t code, const Cell& cell, const FontStyle& style)
{
    int first = kLineRows, last = -1;
    for (int r = 0; r < kLineRows; ++r) {
        if (cell.rows[size_t(r)].find('#') != std::string::npos) {
            first = std::min(first, r);
            last = r;
        }
    }
    const int scale = style.scale;
    const int bold = style.bold ? 1 : 0;
    FontGlyph glyph;
    glyph.code = code;
    glyph.advance = static_cast<uint8_t>((cell.width + 1) * scale + bold);
    if (last < 0)
        return glyph;
    glyph.top = static_cast<uint8_t>(first * scale);
    Image& image = glyph.image;
    image.width = static_cast<uint32_t>(cell.width * scale + bold);
    image.height = static_cast<uint32_t>((last - first + 1) * scale);
    image.rgba.assign(size_t(image.width) * image.height * 4, 0);
    for (int r = first; r <= last; ++r) {
        for (int c = 0; c < cell.width; ++c) {
            if (cell.rows[size_t(r)][size_t(c)] != '#')
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale + bold; ++dx) {
                    const size_t x = size_t(c * scale + dx);
                    const size_t y = size_t((r - first) * scale + dy);
                    std::copy(kWhite, kWhite + 4, &image.rgba[(y * image.width + x) * 4]);
                }
            }
        }
    }
    return glyph;
}

}  // namespace

FontSpec builtinFont(const FontStyle& style)
{
    FontStyle s = style;
    s.scale = static_cast<uint8_t>(std::clamp<int>(s.scale, 1, 4));
    FontSpec spec;
    spec.kind = s.kind;
    spec.space = static_cast<uint8_t>(s.space >= 0 ? s.space : 4 * s.scale + (s.bold ? 1 : 0));
    spec.lineHeight = static_cast<uint8_t>(s.line >= 0 ? s.line : kLineRows * s.scale);
    for (const GlyphRows& g : kGlyphs)
        spec.glyphs.push_back(glyphOf(g.code, cellOf(splitRows(g.rows)), s));
    for (const Composed& c : kComposed)
        spec.glyphs.push_back(glyphOf(c.code, composedCell(c), s));
    // The missing glyph: an open box the size of a capital.
    spec.missing = glyphOf(0, cellOf(splitRows("####|#..#|#..#|#..#|#..#|#..#|####")), s);
    return spec;
}

bool parseFontSource(const std::string& source, FontStyle& style, std::string& error)
{
    std::istringstream in(source);
    std::string line;
    int number = 0;
    FontStyle parsed;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string key, extra;
        long value = 0;
        if (!(words >> key))
            continue;
        if (!(words >> value) || (words >> extra)) {
            error = "line " + std::to_string(number) + ": expected '" + key + " <number>'";
            return false;
        }
        auto inRange = [&](long low, long high) {
            if (value >= low && value <= high)
                return true;
            error = "line " + std::to_string(number) + ": " + key + " must be " + std::to_string(low) + " to " +
                    std::to_string(high);
            return false;
        };
        if (key == "kind") {
            if (value != kFontSprite16 && value != kFontSprite256 && value != kFontStreaming && value != kFontQuads) {
                error = "line " + std::to_string(number) + ": kind must be 10, 11, 95 or 187";
                return false;
            }
            parsed.kind = static_cast<uint8_t>(value);
        } else if (key == "scale") {
            if (!inRange(1, 4))
                return false;
            parsed.scale = static_cast<uint8_t>(value);
        } else if (key == "bold") {
            if (!inRange(0, 1))
                return false;
            parsed.bold = value != 0;
        } else if (key == "space") {
            if (!inRange(0, 255))
                return false;
            parsed.space = static_cast<int>(value);
        } else if (key == "line") {
            if (!inRange(1, 255))
                return false;
            parsed.line = static_cast<int>(value);
        } else {
            error = "line " + std::to_string(number) + ": unknown key '" + key + "'";
            return false;
        }
    }
    style = parsed;
    return true;
}

bool fontFromSource(const std::string& source, Bytes& out, std::string& error)
{
    FontStyle style;
    return parseFontSource(source, style, error) && writeFont(builtinFont(style), out, &error);
}

}  // namespace titlekit
