// Palette files (.nbfp of a tiled background, .ntfp handed to buttons and sprites): 16-bit
// little-endian colours, red in bits 0-4, green in bits 5-9, blue in bits 10-14, bit 15 clear.
// The plain source is one colour a line, "#rrggbb"; blank lines and lines starting with "#" followed
// by a space are skipped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The 15-bit colour of an 8-bit one (each channel's top five bits) and back ((c << 3) | (c >> 2)).
uint16_t packColour(const Rgb& colour);
Rgb unpackColour(uint16_t colour);

std::vector<uint8_t> writePalette(const std::vector<Rgb>& colours);
// False for a file of an odd length.
bool readPalette(const std::vector<uint8_t>& file, std::vector<Rgb>& colours, std::string* error = nullptr);

bool parsePaletteSource(const std::string& source, std::vector<Rgb>& colours, std::string& error);
std::string formatPaletteSource(const std::vector<Rgb>& colours);

}  // namespace titlekit
