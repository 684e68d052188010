// Fuzz target of the save file: the bytes are the player's SAVE.DAT; the save manager loads it
// (header, slot pages, CRC), then saves and loads again. Whatever the bytes, the second load must
// find a valid save.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backup_setup.h"
#include "dslib/core/math/Math.h"
#include "dslib/save/Backup.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "dslib/save/Persistence.h"
#include "dslibi/dslibi.h"
#include "fuzz_target.h"
#include "sdk/sdk.h"

namespace {

constexpr unsigned kSlotSize = 1780;
constexpr uint32_t kMagic = 0x4E4C4550;  // "PELN"

// Registers one area, the 1780-byte slot buffer, with the Persistence base.
class FuzzSave : public dslib::Persistence {
public:
    FuzzSave() : dslib::Persistence(256, 1), slot(kSlotSize, 0) {
        registerMemAreaHelper(slot.data(), kSlotSize, 0xFFFFFFFFu, true);
    }
    // A cleared area is filled with 0x42, so its defaults differ from an all-zero slot.
    void initializeDefaultsOfClearedSlots() override {
        if (isAreaCleared(0)) std::memset(slot.data(), 0x42, kSlotSize);
    }
    // Version 36 and the magic must match the header words that the seeds write at bytes 0 to 11.
    unsigned getBackupVersion() const override { return 36; }
    unsigned getMagicNumber() const override { return kMagic; }
    std::string getLoadingSpriteLocation() const override { return "ui/loading"; }
    std::vector<uint8_t> slot;
};

void ignoreError(unsigned, bool) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static lambda runs once per process: it builds the CRC table and points g_DOCBASE at
    // this target's folder.
    static const bool ready = [] {
        MATH_CRC32InitTable(dslib::Math::g_crc32Table);
        std::snprintf(g_DOCBASE, sizeof g_DOCBASE, "%s/", backupFolder("fuzz-save").c_str());
        return true;
    }();
    (void)ready;
    // Inputs larger than the backup memory are skipped; the rest are written as the SAVE.DAT file
    // that the load reads.
    if (size > dslib::Backup::kSize) return 0;
    const std::string path = backupFolder("fuzz-save") + "/SAVE.DAT";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    resetPageTable();
    {
        FuzzSave save;
        dslib::Backup::setErrorCallback(&ignoreError);
        save.loadGame();
        // Flipping one bit of byte 3 makes the saved slot differ from the one loaded.
        save.slot[3] ^= 1;
        save.saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    }
    resetPageTable();
    FuzzSave again;
    dslib::Backup::setErrorCallback(&ignoreError);
    if (!again.loadGame()) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<uint8_t> valid(1024 + kSlotSize, 0);
    for (unsigned i = 0; i < kSlotSize; ++i) valid[1024 + i] = static_cast<uint8_t>(i * 3);
    // The second word is 36 XOR 1780 << 9. 1780 * 512 = 911360, whose low nine bits are zero, so
    // the word is 911396.
    const uint32_t words[3] = {kMagic, 36u ^ (kSlotSize << 9),
                               static_cast<uint32_t>(crc32(0, &valid[1024], kSlotSize))};
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 4; ++b) valid[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
    seeds.push_back(valid);
    seeds.push_back(std::vector<uint8_t>(1024, 0));
    // 1500 bytes end inside the slot, which starts at 1024; 8 bytes end before the checksum word.
    seeds.emplace_back(valid.begin(), valid.begin() + 1500);
    seeds.emplace_back(valid.begin(), valid.begin() + 8);
    std::vector<uint8_t> bad = valid;
    // Byte 5 lies in the version word at bytes 4 to 7.
    bad[5] ^= 0xFF;
    seeds.push_back(bad);
    bad = valid;
    // Byte 2000 lies in the slot (bytes 1024 to 2803), so the stored checksum no longer matches.
    bad[2000] ^= 0xFF;
    seeds.push_back(bad);
    seeds.push_back({});
    return seeds;
}
