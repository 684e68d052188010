// Fuzz target of tiled backgrounds (.nbfs, .nbfc, .nbfp): the bytes hold a palette number and the
// three files, which the background manager loads into a tiled layer and a BGSpec sizes itself from.
// Layout of an input: u8 palette number, u16 screen size, u16 character size, the screen file, the
// character file, then the palette file.
#include <algorithm>
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/BGManager.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/tiledbg.h"

namespace {

struct Scene {
    dslib::FileMan files;
    dslib::BGManager manager;
    Scene() {
        theDSLib.m_pFileMan = &files;
        theDSLib.m_pBGManager = &manager;
        manager.init(dslib::BGSpec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED));
    }
};

const char* const kNames[3] = {"/bg/fuzz.nbfs", "/bg/fuzz.nbfc", "/bg/fuzz.nbfp"};

std::vector<uint8_t> input(uint8_t palette, const titlekit::TiledBackground& files) {
    std::vector<uint8_t> out = {palette, uint8_t(files.screen.size()), uint8_t(files.screen.size() >> 8),
                                uint8_t(files.character.size()), uint8_t(files.character.size() >> 8)};
    for (const auto* part : {&files.screen, &files.character, &files.palette}) {
        out.insert(out.end(), part->begin(), part->end());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    static Scene scene;
    if (size < 5 || size > 0xFFFFFFFFu) return 0;
    const size_t sizes[2] = {size_t(data[1] | data[2] << 8), size_t(data[3] | data[4] << 8)};
    std::vector<uint8_t> parts[3];
    size_t at = 5;
    for (int i = 0; i < 2; ++i) {
        const size_t n = std::min(sizes[i], size - at);
        parts[i].assign(data + at, data + at + n);
        at += n;
    }
    parts[2].assign(data + at, data + size);
    for (int i = 0; i < 3; ++i) scene.files.registerRamFile(kNames[i], parts[i].data(), unsigned(parts[i].size()));
    scene.manager.getEntry(0)->layer.m_paletteNumber = uint8_t(data[0] & 15);
    scene.manager.setBg(0, "bg/fuzz", false);
    dslib::BGSpec spec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED);
    spec.load(std::string("bg/fuzz"));
    scene.manager.preFrame();
    for (const char* name : kNames) scene.files.unregisterRamFile(name);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    titlekit::Image image;
    image.width = 16;
    image.height = 8;
    for (uint32_t i = 0; i < 16 * 8; ++i) image.rgba.insert(image.rgba.end(), {uint8_t(i * 7), uint8_t(i), 0, 255});
    titlekit::TiledBackground files;
    titlekit::writeTiledBackground(image, files);
    std::vector<std::vector<uint8_t>> seeds{input(0, files), input(5, files)};
    titlekit::TiledBackground odd = files;
    odd.screen.pop_back();
    seeds.push_back(input(3, odd));
    titlekit::TiledBackground empty = files;
    empty.palette.clear();
    seeds.push_back(input(0, empty));
    seeds.push_back({1, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3});
    return seeds;
}
