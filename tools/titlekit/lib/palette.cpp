/*
 * Converts colours between 8-bit RGB, packed 15-bit words and "#rrggbb" text lines. A packed word
 * is stored little-endian with red in bits 0 to 4, green in 5 to 9 and blue in 10 to 14; packing
 * keeps each channel's top five bits, and unpacking widens them back.
 */
#include "titlekit/palette.h"

#include <cstdio>
#include <sstream>

namespace titlekit {

namespace {

// Repeats the top bits in the low three, so 31 maps to 255 and 0 to 0; 16 gives 132, so #808080
// reads back as #848484.
uint8_t expand5(unsigned c) { return uint8_t((c << 3) | (c >> 2)); }

}  // namespace

uint16_t packColour(const Rgb& colour) {
    return uint16_t((colour.r >> 3) | (colour.g >> 3) << 5 | (colour.b >> 3) << 10);
}

Rgb unpackColour(uint16_t colour) {
    return Rgb{expand5(colour & 31u), expand5((colour >> 5) & 31u), expand5((colour >> 10) & 31u)};
}

std::vector<uint8_t> writePalette(const std::vector<Rgb>& colours) {
    std::vector<uint8_t> out;
    for (const Rgb& c : colours) {
        const uint16_t v = packColour(c);
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
    return out;
}

bool readPalette(const std::vector<uint8_t>& file, std::vector<Rgb>& colours, std::string* error) {
    // An odd size is refused before colours is touched.
    if (file.size() % 2 != 0) {
        if (error) *error = "a palette of " + std::to_string(file.size()) + " bytes is not whole colours";
        return false;
    }
    colours.clear();
    for (size_t i = 0; i < file.size(); i += 2) colours.push_back(unpackColour(uint16_t(file[i] | file[i + 1] << 8)));
    return true;
}

bool parsePaletteSource(const std::string& source, std::vector<Rgb>& colours, std::string& error) {
    std::istringstream lines(source);
    std::string line;
    colours.clear();
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line);
        std::string word, rest;
        // Blank lines and lines whose first word is a lone '#' are skipped. On a bad line, colours
        // keeps what was read before it.
        if (!(in >> word) || (word == "#")) continue;
        unsigned r = 0, g = 0, b = 0;
        char tail = 0;
        if (word.size() != 7 || std::sscanf(word.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &tail) != 3 || (in >> rest)) {
            error = "line " + std::to_string(number) + ": '" + line + "' is not a #rrggbb colour";
            return false;
        }
        colours.push_back(Rgb{uint8_t(r), uint8_t(g), uint8_t(b)});
    }
    return true;
}

std::string formatPaletteSource(const std::vector<Rgb>& colours) {
    std::string out;
    char line[16];
    for (const Rgb& c : colours) {
        std::snprintf(line, sizeof line, "#%02x%02x%02x\n", c.r, c.g, c.b);
        out += line;
    }
    return out;
}

}  // namespace titlekit
