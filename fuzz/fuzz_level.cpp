// Fuzz target of level files: the blob is loaded as a binary resource, its records read, and every
// record, text and parameter the readers reach is walked.
#include <string>
#include <vector>

#include "dslib/core/file/RamFile.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/BinaryResourceLoader.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    if (size > 0xFFFFFFFFu) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    Ref<dslib::File> file(new dslib::RamFile(bytes.data(), unsigned(bytes.size())));
    dslib::BinaryResourceLoader loader(file, 4, -1);
    loader.load();
    const auto* binary = dynamic_cast<const dslib::BinaryResourceData*>(loader.getData());
    dslib::LevelResource resource;
    if (binary != nullptr && resource.read(*binary)) {
        const dslib::LevelData* level = resource.getLevelData();
        volatile unsigned sum = level->width + level->height;
        for (unsigned i = 0; i < level->layerCount; ++i) {
            const dslib::BGLayerData& layer = level->layers[i];
            for (const char* p = layer.mapName; *p; ++p) sum = sum + uint8_t(*p);
            for (const char* p = dslib::TileVramManager::pathOf(layer.tileset); *p; ++p) sum = sum + uint8_t(*p);
        }
        for (uint32_t i = 0; i < resource.getSpawnCount(); ++i) {
            const dslib::SpawnObject& spawn = resource.getSpawns()[i];
            for (uint32_t k = 0; k < 4; ++k) {
                if (const char* text = spawn.params.getString(k)) sum = sum + uint8_t(text[0]);
            }
            uint8_t flag = 0;
            if (spawn.params.read(8, flag)) sum = sum + flag;
        }
        if (level->collision != nullptr) {
            for (unsigned i = 0; i < level->collision->count; ++i) {
                sum = sum + unsigned(level->collision->vectors[i].type);
            }
        }
    }
    loader.unload();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    const char* sources[] = {
        "level main=1 width=640 height=480\n"
        "layer map=maps/home0 tileset=tiles/home width=64 height=32 tiles=300 priority=1\n"
        "layer map=maps/home1 tileset=tiles/home width=64 height=32 wrap=1\n"
        "spawn type=41 x=32 y=240 params=npc/orlet|base bytes=1\n"
        "spawn type=7 x=5 y=6\n"
        "group\n"
        "spawn type=9 x=1 y=2 params=door\n"
        "segment centre=4096,8192 direction=4096,0 half=40960 type=1 flags=1\n",
        "level main=0 width=256 height=192\n",
        "level width=8 height=8\ncollision\n",
    };
    for (const char* source : sources) {
        titlekit::LevelSpec level;
        std::string error;
        std::vector<uint8_t> blob;
        if (titlekit::parseLevelSource(source, level, error) && titlekit::writeLevel(level, blob, &error))
            seeds.push_back(blob);
    }
    // Damaged forms of the first: counts and pointers sent away, the end cut off.
    const std::vector<uint8_t> good = seeds.front();
    const size_t image = good[4] | good[5] << 8;
    for (size_t at : {image, image + 6, image + 8, image + 12, image + 16, image + 20 + 256}) {
        std::vector<uint8_t> bad = good;
        bad[at] = 0xFF;
        bad[at + 1] = 0xFF;
        seeds.push_back(bad);
    }
    seeds.emplace_back(good.begin(), good.end() - 3);
    seeds.emplace_back(good.begin() + long(image), good.end());
    return seeds;
}
