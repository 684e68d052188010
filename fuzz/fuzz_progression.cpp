// Fuzz target of the progression record: the bytes are a progression record in the backup memory;
// a manager over fixed level and unlockable tables reads it, writes its state back and a second
// manager reads that. Whatever the bytes, the second manager must end in the first one's state.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backup_setup.h"
#include "dslib/core/math/Math.h"
#include "dslib/save/Backup.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "dslib/save/ProgressionManager.h"
#include "dslibi/dslibi.h"
#include "fuzz_target.h"
#include "sdk/sdk.h"

namespace {

using dslib::MasterLevelTable;
using dslib::MasterUnlockTable;
using dslib::ProgressionManager;
using dslib::UnlockEntry;

constexpr uint32_t kEnd = MasterLevelTable::kEndOfTable;
constexpr size_t kMaxRecord = 64 * 1024;

struct Stats12 {
    uint32_t size;
    uint8_t body[8];
};
struct Stats8 {
    uint32_t size;
    uint8_t body[4];
};
const Stats12 kMeadow{12, {1, 2, 3, 4, 5, 6, 7, 8}};
const Stats12 kForest{12, {9, 9, 9, 9, 9, 9, 9, 9}};
const Stats8 kCave{8, {7, 7, 7, 7}};

const MasterLevelTable kLevels[] = {
    {1, "meadow", &kMeadow, 0, 0, 0},
    {2, "forest", &kForest, 0, 0, 1},
    {3, "secret", &kForest, -1, 0, 1},
    {4, "cave", &kCave, 0, 0, 1},
    {kEnd, nullptr, nullptr, 0, 0, 0},
};

void createThree(UnlockEntry* entry) {
    delete[] entry->data;
    entry->data = new uint8_t[3]{10, 20, 30};
    entry->len = 3;
}
void createOne(UnlockEntry* entry) {
    delete[] entry->data;
    entry->data = new uint8_t[1]{42};
    entry->len = 1;
}
void destroyData(UnlockEntry* entry) {
    delete[] entry->data;
    entry->data = nullptr;
    entry->len = 0;
}
void serializeOne(UnlockEntry* entry, dslib::BufferedForwardBackupStream& stream) {
    uint8_t bytes[2] = {0xBB, entry->data[0]};
    stream.serialize(bytes, 2);
    if (stream.isReading()) {
        entry->data[0] = bytes[1];
    }
}

const MasterUnlockTable kUnlockables[] = {
    {10, createThree, nullptr, destroyData, nullptr, nullptr, 1},
    {11, createOne, serializeOne, destroyData, nullptr, nullptr, 0},
    {12, nullptr, nullptr, nullptr, nullptr, nullptr, 1},
    {kEnd, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};

void ignoreError(unsigned, bool) {}

// The cave's record is shorter than the shared statistics size, so the record carries its lock only.
bool sameState(const ProgressionManager& a, const ProgressionManager& b) {
    for (unsigned id : {1u, 2u, 4u}) {
        const UnlockEntry* x = a.getLevelUnlockEntry(id);
        const UnlockEntry* y = b.getLevelUnlockEntry(id);
        if (x->locked != y->locked) return false;
        if (id != 4 && std::memcmp(x->data, y->data, x->len) != 0) return false;
    }
    for (unsigned id : {10u, 11u, 12u}) {
        const UnlockEntry* x = a.getUnlockableUnlockEntry(id);
        const UnlockEntry* y = b.getUnlockableUnlockEntry(id);
        if (x->locked != y->locked || x->len != y->len) return false;
        if (x->len != 0 && std::memcmp(x->data, y->data, x->len) != 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        MATH_CRC32InitTable(dslib::Math::g_crc32Table);
        std::snprintf(g_DOCBASE, sizeof g_DOCBASE, "%s/", backupFolder("fuzz-progression").c_str());
        dslib::Backup::setErrorCallback(&ignoreError);
        return dslib::Backup::init();
    }();
    if (!ready || size > kMaxRecord) return 0;
    const std::string path = backupFolder("fuzz-progression") + "/SAVE.DAT";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    resetPageTable();
    ProgressionManager first;
    first.init(kLevels, kUnlockables);
    {
        dslib::BufferedForwardBackupStreamRead reader(0, static_cast<unsigned>(size));
        first.serialize(reader);
    }
    unsigned written = 0;
    {
        dslib::BufferedForwardBackupStreamWrite writer(0, 4096);
        if (!first.serialize(writer)) std::abort();
        written = writer.getPosition();
        writer.flush();
    }
    resetPageTable();
    ProgressionManager second;
    second.init(kLevels, kUnlockables);
    dslib::BufferedForwardBackupStreamRead reader(0, written);
    if (!second.serialize(reader) || !sameState(first, second)) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    // The record of the tables' own state, laid out by hand.
    const std::vector<uint8_t> valid = {
        3, 8, 0x06,
        1, 1, 2, 3, 4, 5, 6, 7, 8,
        2, 9, 9, 9, 9, 9, 9, 9, 9,
        4, 7, 7, 7, 7, 0, 0, 0, 0,
        3, 0x05,
        10, 3, 10, 20, 30,
        11, 0xBB, 42,
        12, 0,
    };
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(valid);
    seeds.emplace_back(valid.begin(), valid.begin() + 20);  // cut inside the levels
    seeds.emplace_back(valid.begin(), valid.begin() + 38);  // cut inside the badge's own record
    std::vector<uint8_t> other = valid;
    other[1] = 4;       // statistics of another size
    other[3] = 200;     // an unknown level
    other[33] = 7;      // the costume's data of another size
    seeds.push_back(other);
    std::vector<uint8_t> many(2 + 32, 0xFF);  // 255 levels, all locked, then nothing
    many[1] = 0;
    seeds.push_back(many);
    seeds.push_back({0, 0, 0, 255, 0xFF});    // no levels, 255 unlockables announced
    seeds.push_back({});
    return seeds;
}
