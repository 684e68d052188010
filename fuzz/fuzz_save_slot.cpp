// Fuzz target of the game's save slot: the bytes are the 1780-byte slot record, stored behind a
// valid header and checksum so that the game takes it as the player's save. Every typed operation
// then runs over it, including the walks callers make with the counts and ids the slot holds; none
// may read or write outside the record.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dslib/save/Backup.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "game/save/Save.h"

namespace {

constexpr unsigned kSlotSize = sizeof(save::Slot);

void ignoreError(unsigned, bool) {}

// A save file that the load accepts: the game's magic and version and the slot's checksum.
std::vector<uint8_t> fileAround(const uint8_t* slot, size_t size) {
    std::vector<uint8_t> file(1024 + kSlotSize, 0);
    if (size > 0) std::memcpy(&file[1024], slot, size < kSlotSize ? size : kSlotSize);
    const uint32_t words[3] = {save::Save::kMagicNumber, save::Save::kBackupVersion ^ (kSlotSize << 9),
                               static_cast<uint32_t>(crc32(0, &file[1024], kSlotSize))};
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 4; ++b) file[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
    return file;
}

void exercise(save::Save& s) {
    using game::MinigamesEnum::GameType;
    volatile unsigned sink = 0;
    for (unsigned i = 0; i < s.getNumStickersPlaced(); ++i) {
        const save::StickerData* sticker = s.getStickerData(i);
        if (sticker == nullptr) std::abort();
        sink = sink + sticker->stickerId;
    }
    for (unsigned order = 0; order < 5; ++order) {
        if (const save::BowData* bow = s.getBow(s.getCustomerFor(order))) sink = sink + bow->ribbon;
    }
    if (const save::BowData* bow = s.getBow(s.getCurrentCustomer())) sink = sink + bow->glitter;
    for (unsigned i = 0; i < 22; ++i) sink = sink + s.getClickableTheme(i);
    for (unsigned type = 0; type < 14; ++type) {
        const auto t = static_cast<game::InteractableDefs::Type>(type);
        sink = sink + s.getVariant(t);
        s.setVariant(t, s.getVariant(t));
    }
    for (unsigned game = 0; game < 5; ++game) {
        const auto g = static_cast<GameType>(game);
        s.levelUp(g);
        s.levelDown(g);
        s.incrementNumMinigamePlaythroughs(g);
        sink = sink + s.incrementNumQuestionsSinceLastEval(g, 1) + s.incrementNumCorrectAnswersFor(g, 1);
    }
    std::vector<unsigned> colours;
    for (int draw = 0; draw < 4; ++draw) {
        s.requestRandColorSampleForODCurriculum(draw, colours);
        for (unsigned colour : colours) {
            if (colour > 4) std::abort();
        }
    }
    for (unsigned i = 0; i < 4; ++i) {
        s.incrementStreak(i, 1);
        sink = sink + s.getCurStreak(i) + s.getHasStoryCSPlayed(i);
    }
    if (s.getNumHomeScreenInteractions() > 18) std::abort();
    s.incrementNumRibbonsUnlocked();
    s.incrementNumStickersUnlocked();
    s.incrementTobbleTaps();
    s.incrementWhirranixFinds();
    s.advanceBowOrder();
    s.skipBowOrders();
    s.initPartyData();
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes = fileAround(data, size);
    const std::string path = prepareSaveFolderOnce() + "/SAVE.DAT";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    dslib::BufferedForwardBackupStream::initCRCArray();
    dslib::BufferedForwardBackupStream::ms_isCRCValid.assign(dslib::BufferedForwardBackupStream::kPageCount, false);
    save::Save s;
    dslib::Backup::setErrorCallback(&ignoreError);
    s.loadGame();
    exercise(s);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    // A new player's slot, as the game writes it.
    {
        std::remove((prepareSaveFolderOnce() + "/SAVE.DAT").c_str());
        save::Save s;
        s.loadGame();
        const auto* slot = reinterpret_cast<const uint8_t*>(s.getCurrentSlot());
        seeds.emplace_back(slot, slot + kSlotSize);
    }
    // Counts, ids and levels past everything the game writes.
    std::vector<uint8_t> wild = seeds.front();
    for (size_t offset : {1u, 2u, 3u, 4u, 5u, 1644u, 1688u, 1692u, 1703u, 1728u, 1748u, 1752u, 1768u, 1769u}) {
        wild[offset] = 0xFF;
    }
    seeds.push_back(wild);
    seeds.push_back(std::vector<uint8_t>(kSlotSize, 0));
    seeds.push_back(std::vector<uint8_t>(kSlotSize, 0xFF));
    seeds.push_back({});
    return seeds;
}
