// Fuzz target of tile maps: the bytes hold a layer's map size and wrap flag and then the map file,
// which a tile-map layer loads through the resource manager; positions are set and tiles looked up
// over and around the map. Layout of an input: u16 width, u16 height (tiles), u8 wrap, the map.
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/level.h"

namespace {

struct Scene {
    dslib::FileMan files;
    dslib::ResourceManager resources;
    dslib::Background background;
    Scene() {
        theDSLib.m_pFileMan = &files;
        theDSLib.m_pResourceManager = &resources;
        resources.appendFactory(new dslib::FileResourceFactory());
    }
};

std::vector<uint8_t> input(uint16_t w, uint16_t h, uint8_t wrap, const std::vector<uint8_t>& map) {
    std::vector<uint8_t> out = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), wrap};
    out.insert(out.end(), map.begin(), map.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    static Scene scene;
    if (size < 5 || size > 0xFFFFFFFFu) return 0;
    const std::vector<uint8_t> map(data + 5, data + size);
    scene.files.registerRamFile("/maps/fuzz", map.data(), unsigned(map.size()));
    dslib::BGLayerData record{};
    record.mapName = "maps/fuzz";
    record.mapWidth = uint16_t(data[0] | data[1] << 8);
    record.mapHeight = uint16_t(data[2] | data[3] << 8);
    record.wrap = data[4] & 1;
    dslib::Layer& layer = scene.background.getLayer(data[4] >> 1);
    layer.init(data[4] >> 1, &record, true, dslib::basic_uVector<int>());
    volatile unsigned sum = 0;
    for (int y = -16; y < 80; y += 7) {
        for (int x = -16; x < 80; x += 5) sum = sum + scene.background.getTileIndexFrom(data[4] >> 1, x, y, true);
    }
    layer.setPos(dslib::basic_uVector<int>(-(int(data[4]) << 14), int(data[4]) << 13, 0), true);
    sum = sum + scene.background.getTileIndexFromScreen(data[4] >> 1, 3, 3, true);
    // The layer lets go of the map before its bytes do.
    scene.background.deinit();
    scene.resources.clear();
    scene.files.unregisterRamFile("/maps/fuzz");
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<uint16_t> tiles(64 * 32);
    for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = uint16_t(i);
    const std::vector<uint8_t> map = titlekit::writeTileMap(tiles);
    return {input(64, 32, 0, map), input(64, 32, 1, map), input(64, 33, 6, map), input(0, 0, 1, map),
            input(0xFFFF, 0xFFFF, 0, map), input(8, 8, 15, {})};
}
