// Fuzz target of bitmap backgrounds (.ibit): the bytes are a file that the background manager loads
// into a tiled layer, and the header check is run on them directly.
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/BGManager.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/ibit.h"

namespace {

// One configured layer, without GL: the texture cache is left out, so no texture is made.
struct Scene {
    dslib::FileMan files;
    dslib::BGManager manager;
    Scene() {
        theDSLib.m_pFileMan = &files;
        theDSLib.m_pBGManager = &manager;
        manager.init(dslib::BGSpec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED));
    }
};

titlekit::Image picture(uint32_t w, uint32_t h) {
    titlekit::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(size_t(w) * h * 4, 0x80);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    static Scene scene;
    if (size > 0xFFFFFFFFu) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    scene.files.registerRamFile("/bg/fuzz.ibit", bytes.data(), unsigned(bytes.size()));
    scene.manager.setBg(0, "bg/fuzz", false);
    dslib::BGManager::BitmapHeader header{};
    if (dslib::BGManager::readBitmapHeader(bytes.data(), unsigned(bytes.size()), header)) {
        volatile unsigned sum = 0;
        const uint64_t texels = uint64_t(header.textureWidth) * header.textureHeight;
        const uint8_t* pixels = bytes.data() + dslib::BGManager::BitmapHeader::kPixelOffset;
        for (uint64_t i = 0; i < texels; i += 97) sum = sum + pixels[2 * i + 1];
    }
    scene.manager.preFrame();
    scene.files.unregisterRamFile("/bg/fuzz.ibit");
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (uint32_t side : {1u, 5u, 64u}) {
        std::vector<uint8_t> file;
        if (titlekit::writeIbit(picture(side, side + 3), file)) seeds.push_back(file);
    }
    const std::vector<uint8_t> good = seeds.back();
    for (size_t at : {8u, 12u, 16u, 20u}) {
        std::vector<uint8_t> bad = good;
        bad[at + 2] = 0xFF;
        seeds.push_back(bad);
    }
    seeds.emplace_back(good.begin(), good.begin() + 64);
    seeds.emplace_back(good.begin(), good.begin() + 10);
    return seeds;
}
