// Tiled backgrounds: the trio of a screen file (.nbfs: one little-endian 16-bit entry per 8 x 8 cell,
// row by row: tile index bits 0-9, horizontal flip bit 10, vertical flip bit 11, palette bits 12-15,
// which 8-bit tiles do not use),
// a character file (.nbfc: 8 x 8 tiles of 64 bytes, one palette index per pixel) and a palette file
// (.nbfp, see palette.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "titlekit/palette.h"
#include "titlekit/sprite.h"

namespace titlekit {

struct TiledBackground {
    std::vector<uint8_t> screen;
    std::vector<uint8_t> character;
    std::vector<uint8_t> palette;
};

// A picture whose sides are multiples of 8 with at most 256 colours (alpha is dropped); identical
// tiles are stored once. The palette holds the colours in the order they are met.
bool writeTiledBackground(const Image& image, TiledBackground& out, std::string* error = nullptr);

// The picture of a screen `widthInTiles` cells wide; every tile and palette index is checked.
bool readTiledBackground(const TiledBackground& files, uint32_t widthInTiles, Image& image,
                         std::string* error = nullptr);

// Cells, tiles, colours and the largest tile index used, one line.
std::string describeTiledBackground(const TiledBackground& files);

}  // namespace titlekit
