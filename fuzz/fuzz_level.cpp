// Fuzz target of level files: the blob is loaded as a binary resource, its records read, and every
// record, text and parameter the readers reach is walked; the space partition, the segment collision
// (with a sweep, a box and a ground query) and the spawner are built over the level.
#include <string>
#include <vector>

#include "dslib/collision/SpacePartition.h"
#include "dslib/collision/VectorCollision.h"
#include "dslib/core/file/RamFile.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/BinaryResourceLoader.h"
#include "dslib/scene/GameObjectSpawner.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/level.h"

namespace {

// Builds nothing; records of type 0 claim another length, to walk the stop rules.
class CountingSpawner : public dslib::GameObjectSpawner {
public:
    uint32_t spawnObject(const dslib::SpawnObject& record) override {
        ++count;
        return record.type == 0 ? uint32_t(record.x) & 63 : 16;
    }
    unsigned count = 0;
};

void buildWorld(const dslib::LevelData* level, bool wrap) {
    dslib::SpacePartition grid(128, 128);
    grid.loadLevel(level);
    grid.moveActivation(dslib::basic_uBox<int>(0, 0, 0, 256 << 12, 192 << 12, 0));
    dslib::VectorCollision segments;
    segments.loadLevel(level, wrap);
    dslib::basic_sVector<int> position;
    segments.handleCollision(position, dslib::basic_sBox<int>(40 << 12, 40 << 12, 0, 56 << 12, 64 << 12, 0),
                             dslib::basic_sVector<int>(3 << 12, 20 << 12, 0), true, false, 0xFF);
    segments.checkForCollision(dslib::basic_uBox<int>(0, 0, 0, 100 << 12, 100 << 12, 0), 0xFF);
    segments.findGround(48 << 12, 0, true, true);
    CountingSpawner spawner;
    spawner.loadLevel(level);
}

}  // namespace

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
        buildWorld(level, (size & 1) != 0);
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
        "segment centre=4096,8192 direction=4096,0 half=40960 type=1 flags=1\n"
        "segment centre=819200,819200 direction=2896,2896 half=4096000 type=1 flags=2\n",
        "level main=0 width=256 height=192\n",
        "level width=8 height=8\ncollision\n",
        // Found by fuzzing: a segment whose direction is far from unit length pushes the swept box
        // left of the origin, where rounding its corners down to whole pixels shifted a negative value.
        "level width=640 height=480\n"
        "segment centre=0,84215104 direction=84215045,84215045 half=84215045 type=5 flags=5\n",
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
    for (size_t at : {image, image + 2, image + 4, image + 6, image + 8, image + 12, image + 16, image + 20 + 256}) {
        std::vector<uint8_t> bad = good;
        bad[at] = 0xFF;
        bad[at + 1] = 0xFF;
        seeds.push_back(bad);
    }
    seeds.emplace_back(good.begin(), good.end() - 3);
    seeds.emplace_back(good.begin() + long(image), good.end());
    return seeds;
}
