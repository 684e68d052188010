#include "titlekit/tiledbg.h"

#include <algorithm>
#include <map>

namespace titlekit {

namespace {

constexpr uint32_t kTileBytes = 64;

uint16_t entryAt(const std::vector<uint8_t>& screen, size_t cell) {
    return uint16_t(screen[2 * cell] | screen[2 * cell + 1] << 8);
}

}  // namespace

bool writeTiledBackground(const Image& image, TiledBackground& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (image.width == 0 || image.height == 0 || image.width % 8 || image.height % 8 ||
        image.rgba.size() != size_t(image.width) * image.height * 4)
        return fail("a " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                    " picture; a tiled background needs one whose sides are multiples of 8");
    std::vector<Rgb> colours;
    std::map<uint16_t, uint8_t> index;  // packed colour to palette index
    std::map<std::vector<uint8_t>, uint16_t> tiles;
    TiledBackground result;
    for (uint32_t ty = 0; ty < image.height / 8; ++ty) {
        for (uint32_t tx = 0; tx < image.width / 8; ++tx) {
            std::vector<uint8_t> tile(kTileBytes);
            for (uint32_t p = 0; p < kTileBytes; ++p) {
                const uint8_t* px = &image.rgba[(size_t(ty * 8 + p / 8) * image.width + tx * 8 + p % 8) * 4];
                const Rgb colour{px[0], px[1], px[2]};
                auto it = index.find(packColour(colour));
                if (it == index.end()) {
                    if (colours.size() == 256) return fail("more than 256 colours");
                    it = index.emplace(packColour(colour), uint8_t(colours.size())).first;
                    colours.push_back(colour);
                }
                tile[p] = it->second;
            }
            auto found = tiles.find(tile);
            if (found == tiles.end()) {
                if (tiles.size() == 1024) return fail("more than 1024 different tiles");
                found = tiles.emplace(tile, uint16_t(tiles.size())).first;
                result.character.insert(result.character.end(), tile.begin(), tile.end());
            }
            result.screen.push_back(uint8_t(found->second));
            result.screen.push_back(uint8_t(found->second >> 8));
        }
    }
    result.palette = writePalette(colours);
    out = std::move(result);
    return true;
}

bool readTiledBackground(const TiledBackground& files, uint32_t widthInTiles, Image& image, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::vector<Rgb> palette;
    if (!readPalette(files.palette, palette, error)) return false;
    const size_t cells = files.screen.size() / 2;
    if (files.screen.size() % 2 || widthInTiles == 0 || cells % widthInTiles)
        return fail("the screen file is not whole rows of " + std::to_string(widthInTiles) + " cells");
    const size_t tileCount = files.character.size() / kTileBytes;
    image.width = widthInTiles * 8;
    image.height = uint32_t(cells / widthInTiles) * 8;
    image.rgba.assign(size_t(image.width) * image.height * 4, 0);
    for (size_t cell = 0; cell < cells; ++cell) {
        const uint16_t entry = entryAt(files.screen, cell);
        const size_t tile = entry & 0x3FFu;
        if (tile >= tileCount) return fail("cell " + std::to_string(cell) + " names a tile past the character file");
        for (uint32_t p = 0; p < kTileBytes; ++p) {
            const uint32_t sx = (entry & 0x400u) ? 7 - p % 8 : p % 8;
            const uint32_t sy = (entry & 0x800u) ? 7 - p / 8 : p / 8;
            const size_t colour = files.character[tile * kTileBytes + sy * 8 + sx];
            if (colour >= palette.size()) return fail("a pixel names a colour past the palette");
            const size_t y = cell / widthInTiles * 8 + p / 8, x = cell % widthInTiles * 8 + p % 8;
            uint8_t* px = &image.rgba[(y * image.width + x) * 4];
            px[0] = palette[colour].r;
            px[1] = palette[colour].g;
            px[2] = palette[colour].b;
            px[3] = 255;
        }
    }
    return true;
}

std::string describeTiledBackground(const TiledBackground& files) {
    unsigned largest = 0;
    for (size_t cell = 0; cell < files.screen.size() / 2; ++cell)
        largest = std::max(largest, unsigned(entryAt(files.screen, cell) & 0x3FFu));
    return std::to_string(files.screen.size() / 2) + " cells, " + std::to_string(files.character.size() / kTileBytes) +
           " tiles, " + std::to_string(files.palette.size() / 2) + " colours, largest tile index " +
           std::to_string(largest) + "\n";
}

}  // namespace titlekit
