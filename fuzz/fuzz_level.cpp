// Fuzz target of level files: the level record, its spawn groups and its collision block, read by the
// space partition, the vector collision (with a sweep, a box and a ground query) and the spawner.
#include <string>
#include <vector>

#include "dslib/collision/SpacePartition.h"
#include "dslib/collision/VectorCollision.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/resource/BlobView.h"
#include "dslib/scene/GameObjectSpawner.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/level.h"

namespace {

// Reads each record as a 16-byte spawn record and follows its parameter pointers; builds nothing.
class ReadingSpawner : public dslib::GameObjectSpawner {
public:
    uint32_t spawnObject(const dslib::BlobView& level, uint32_t record, uint32_t available) override {
        uint32_t type = 0;
        level.readU32(record, type);
        uint32_t params = 0;
        if (level.resolveOffset(record + 12, 4, params)) {
            const uint8_t* first = level.resolve(params, 1);
            sum += first != nullptr ? first[0] : 0;
        }
        // Records of type 0 claim another length, to walk the stop rules.
        return type == 0 ? (available & 7) : 16;
    }
    unsigned sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    const std::vector<uint8_t> bytes(data, data + size);
    dslib::BlobView view;
    if (view.open(bytes.data(), uint32_t(bytes.size())) == dslib::BlobView::BAD) {
        return 0;
    }
    const dslib::LevelData level(view);

    dslib::SpacePartition grid(128, 128);
    grid.loadLevel(&level);
    grid.moveActivation(dslib::basic_uBox<int>(0, 0, 0, 256 << 12, 192 << 12, 0));

    dslib::VectorCollision segments;
    segments.loadLevel(&level, size > 0 && (data[0] & 1) != 0);
    dslib::basic_sVector<int> position;
    segments.handleCollision(position, dslib::basic_sBox<int>(40 << 12, 40 << 12, 0, 56 << 12, 64 << 12, 0),
                             dslib::basic_sVector<int>(3 << 12, 20 << 12, 0), true, false, 0xFF);
    segments.checkForCollision(dslib::basic_uBox<int>(0, 0, 0, 100 << 12, 100 << 12, 0), 0xFF);
    segments.findGround(48 << 12, 0, true, true);

    ReadingSpawner spawner;
    spawner.loadLevel(&level);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    titlekit::LevelDescription level;
    level.width = 640;
    level.height = 480;
    level.spawnGroups = {{{1, 10, 20, {"hero"}}, {2, 30, 40, {}}}, {{0, 5, 5, {"a", "b"}}}};
    level.segments = {titlekit::segmentBetween(0, 100, 600, 100, 0x01), titlekit::segmentBetween(0, 300, 640, 460, 0x01, 0x02),
                      titlekit::segmentBetween(300, 400, 300, 0, 0x08), titlekit::segmentBetween(200, 90, 100, 90, 0x02, 0x01)};
    std::string error;
    const std::vector<uint8_t> blob = titlekit::buildLevel(level, error);
    std::vector<std::vector<uint8_t>> seeds{blob};
    titlekit::LevelDescription bare;
    bare.hasCollision = false;
    seeds.push_back(titlekit::buildLevel(bare, error));
    std::vector<uint8_t> cut = blob;
    cut.resize(cut.size() - 30);  // the last segment runs past the end
    seeds.push_back(cut);
    std::vector<uint8_t> huge = blob;
    const uint32_t dataStart = huge[4] | huge[5] << 8;
    huge[dataStart + 2] = huge[dataStart + 3] = 0xFF;  // a level of 65535 pixels square
    huge[dataStart + 4] = huge[dataStart + 5] = 0xFF;
    huge[dataStart + 6] = 0xFF;  // more spawn groups than the file holds
    seeds.push_back(huge);
    seeds.push_back(std::vector<uint8_t>(blob.begin(), blob.begin() + 20));
    return seeds;
}
