// The save file as the game writes it: header values, a new player's defaults, round trips through a
// data folder, and damaged or foreign files reset to defaults.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "GameTestSupport.h"

namespace gametest {
namespace {

using game::MinigamesEnum::GameType;

// Checks the half-open byte range [from, to); an empty range passes. The casts turn the size_t
// offsets into iterator differences.
bool allBytes(const std::vector<uint8_t>& bytes, size_t from, size_t to, uint8_t value)
{
    return std::all_of(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to),
                       [value](uint8_t b) { return b == value; });
}

std::vector<uint8_t> slotBytes(const save::Slot& slot)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&slot);
    return std::vector<uint8_t>(bytes, bytes + sizeof slot);
}

// Every default a new or reset slot must hold, for a player whose butterfly-bows game starts at
// startingLevel.
void expectDefaults(const save::Slot& slot, unsigned startingLevel)
{
    const save::PartyData& party = slot.party;
    EXPECT_EQ(party.visitedPartyDeco, 0u);
    EXPECT_EQ(party.customersServed, 0u);
    // Only the first three order positions may come in any order; the fourth is always customer 3.
    std::set<unsigned> firstThree(party.orderCustomers, party.orderCustomers + 3);
    EXPECT_EQ(firstThree, (std::set<unsigned>{0, 1, 2}));
    EXPECT_EQ(party.orderCustomers[3], 3u);
    for (const save::BowData& bow : party.bows) {
        EXPECT_EQ(bow.ribbon, 24u);
        EXPECT_EQ(bow.glitter, 4u);
        EXPECT_EQ(bow.decoSlots[19].deco, 7u);
    }
    // Only the bound is checked, so a banner theme of 0, 1 or 2 passes. The wallpaper and every
    // clickable theme must repeat that same value.
    EXPECT_LT(party.bannerTheme, 3u);
    EXPECT_EQ(party.wallpaperTheme, party.bannerTheme);
    for (uint8_t theme : party.clickableThemes) {
        EXPECT_EQ(theme, party.bannerTheme);
    }
    // Only an upper bound is checked here; the exact variant bits are not fixed.
    EXPECT_LT(party.variantBits, 63u);
    for (const save::StickerData& sticker : party.stickers) {
        // An unused sticker record holds 0xFFFF in all three fields.
        EXPECT_EQ(sticker.stickerId, 0xFFFFu);
        EXPECT_EQ(sticker.x, 0xFFFFu);
        EXPECT_EQ(sticker.y, 0xFFFFu);
    }
    EXPECT_EQ(party.numStickersPlaced, 0u);
    EXPECT_FALSE(slot.orletOutfit.isOutfitValid());
    for (const save::OutfitItemData& item : slot.orletOutfit.items) {
        EXPECT_EQ(item.category, 3);
        EXPECT_EQ(item.color, 5);
        EXPECT_EQ(item.variant, 255u);
        EXPECT_EQ(item.special, 0u);
    }
    for (unsigned game = 0; game < 4; ++game) {
        const save::MinigameData& data = slot.minigames[game];
        // Only game index 1 depends on the player's starting level; the others always start at 1.
        // Streaming the index labels any failure with its game.
        EXPECT_EQ(data.level, game == 1 ? startingLevel : 1u) << game;
        EXPECT_EQ(data.subLevel, 1u) << game;
        EXPECT_EQ(data.playthroughs, 0u) << game;
        EXPECT_EQ(data.questionsSinceEval, 0u) << game;
        EXPECT_EQ(data.correctAnswers, 0u) << game;
    }
    EXPECT_EQ(slot.badgeInfo.unlocked, 0u);
    EXPECT_EQ(slot.badgeInfo.shown, 0u);
    EXPECT_EQ(slot.singleFireEvents, 0u);
    EXPECT_EQ(slot.trinkletBits, 0u);
    EXPECT_EQ(slot.reserved0, 0u);
    EXPECT_EQ(slot.reserved1, 0u);
    EXPECT_EQ(slot.ribbonJustUnlocked, 0u);
    EXPECT_EQ(slot.maxUnlockedRibbonId, 2u);
    EXPECT_EQ(slot.stickerJustUnlocked, 0u);
    EXPECT_EQ(slot.numStickersUnlocked, 3u);
    // Checks the home area as raw bytes, so every one of its first eight bytes must be zero,
    // whatever fields they hold.
    const uint8_t* home = reinterpret_cast<const uint8_t*>(&slot.homeArea);
    EXPECT_TRUE(std::all_of(home, home + 8, [](uint8_t b) { return b == 0; }));
    // The stored colour order must hold each of 0..4 exactly once.
    std::set<unsigned> colors(slot.colorPermutation, slot.colorPermutation + 5);
    EXPECT_EQ(colors, (std::set<unsigned>{0, 1, 2, 3, 4}));
    EXPECT_EQ(slot.colorsTaken, 0u);
    EXPECT_EQ(slot.colorListResumed, 0u);
    EXPECT_EQ(slot.answerStreaks.streaks[0], 0u);
    EXPECT_EQ(slot.answerStreaks.streaks[1], 0u);
    EXPECT_EQ(slot.storyCutscenesPlayed, 0u);
}

// Offsets of the padding bytes inside the slot.
const std::vector<std::pair<size_t, size_t>> kPadding = {
    {6, 2}, {1343, 1}, {1645, 3}, {1713, 3}, {1725, 3}, {1733, 3}, {1770, 2}, {1779, 1},
};

TEST_F(SaveFixture, ANewPlayerGetsAFormattedFileOfDefaults)
{
    createSave();
    EXPECT_EQ(save().getAlignment(), 1024u);
    EXPECT_EQ(save().getHeaderSize(), 12u);
    EXPECT_EQ(save().getArea(0).offset, kSlotOffset);
    EXPECT_EQ(save().getArea(0).size, 1780u);
    EXPECT_EQ(save().getMungedBackupVersion(), 0x000DE824u);
    EXPECT_EQ(save().getLoadingSpriteLocation(), "ui/loading");
    dslib::basic_sVector<int> okPosition;
    EXPECT_TRUE(save().getDialogButtonOkPosition(okPosition));
    // The position is shifted by 12 bits, so 78 is stored as 78 × 4096 = 319488.
    EXPECT_EQ(okPosition.x, 78 << 12);
    EXPECT_EQ(okPosition.y, 96 << 12);
    EXPECT_EQ(okPosition.z, 0);
    // Asking for slot 7 still leaves index 0 current.
    save().setCurrentSlot(7);
    EXPECT_EQ(save().getCurrentSlotIndex(), 0u);
    EXPECT_EQ(readSave(), std::vector<uint8_t>(1024, 0));

    // loadGame answers false for an unformatted file, and it writes a full formatted file, which
    // the next lines inspect.
    EXPECT_FALSE(save().loadGame());
    const std::vector<uint8_t> file = readSave();
    ASSERT_EQ(file.size(), kFileSize);
    // Header layout: a 4-byte magic, the version word at 4, and at 8 the CRC32 of the 1780 slot
    // bytes. Only the 12 bytes that getHeaderSize reports are used; the rest of the area up to
    // kSlotOffset is zero.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "PELN");
    EXPECT_EQ(wordAt(file, 4), 0x000DE824u);
    EXPECT_EQ(wordAt(file, 8), crc32Of(&file[kSlotOffset], 1780));
    EXPECT_TRUE(allBytes(file, 12, kSlotOffset, 0));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + kSlotOffset, file.end()), slotBytes(slot()));
    // Each padding run inside the written slot must be zero, so uninitialised memory never reaches
    // the file.
    for (auto [offset, size] : kPadding) {
        EXPECT_TRUE(allBytes(file, kSlotOffset + offset, kSlotOffset + offset + size, 0)) << offset;
    }
    // Default settings give butterfly bows starting level 2.
    expectDefaults(slot(), 2);
    // The colour queue was dealt from the stored permutation.
    EXPECT_EQ(save().getColorQueue(),
              std::vector<unsigned>(slot().colorPermutation, slot().colorPermutation + 5));
}

TEST_F(SaveFixture, ButterflyBowsStartsLowerForGuestsAndFlaggedGrades)
{
    struct Case {
        uint32_t playerId;
        uint32_t grade;
        unsigned level;
    };
    // Only the low bytes count: player 0x103 is the guest and grade 0x180 carries bit 7.
    for (const Case& c : {Case{1, 1, 2}, Case{3, 1, 1}, Case{2, 0x80, 1}, Case{2, 0x7F, 2}, Case{0x103, 5, 1},
                          Case{1, 0x180, 1}, Case{1, 0x100, 2}}) {
        SCOPED_TRACE(std::to_string(c.playerId) + "/" + std::to_string(c.grade));
        // The static rule is checked directly, then through a real start. This shows that what
        // startGame stores agrees with the rule.
        EXPECT_EQ(save::Save::getStartingLevel(static_cast<unsigned char>(c.grade),
                                               static_cast<unsigned char>(c.playerId)),
                  c.level);
        // The old file is removed so startGame builds a new slot from the new settings. Otherwise
        // the previous case's stored level would simply load.
        endGame();
        std::remove(savePath().c_str());
        useSettings(c.playerId, c.grade, false);
        startGame();
        EXPECT_EQ(save().getMinigameLevel(game::MinigamesEnum::BUTTERFLY_BOWS), c.level);
        // Ribbon roundup starts at 1 in every case; only butterfly bows depends on the settings.
        EXPECT_EQ(save().getMinigameLevel(game::MinigamesEnum::RIBBON_ROUNDUP), 1u);
    }
}

TEST_F(SaveFixture, WhatIsSavedComesBackByteForByte)
{
    startGame();
    // Touches many different fields so the round trip covers party, minigame, story and badge data
    // at once.
    save().advanceBowOrder();
    save().incrementNumRibbonsUnlocked();
    save().setStickerData(49, 7, 100, 20);
    save().setClickableTheme(19, game::ClickableDefs::THEME_DISCO);
    save().levelUp(game::MinigamesEnum::RIBBON_ROUNDUP);
    save().incrementNumMinigamePlaythroughs(game::MinigamesEnum::DRESS_UP);
    save().setHasStoryCSPlayed(2);
    slot().badgeInfo.unlocked = 0x1000001;
    slot().trinkletBits = 0x81;
    // Fields no operation touches are carried through as found.
    slot().reserved0 = 0xA1B2C3D4;
    slot().reserved1 = 0x01020304;
    save().saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    // Captured after the save, so it is exactly the image that was written.
    const std::vector<uint8_t> before = slotBytes(slot());

    // Starting again reads the slot back from the file; every byte must match, including the
    // reserved words.
    startGame();
    EXPECT_EQ(slotBytes(slot()), before);
    // One levelUp from 1.1 gives sub-level 2.
    EXPECT_EQ(save().getMinigameSubLevel(game::MinigamesEnum::RIBBON_ROUNDUP), 2u);
    EXPECT_EQ(save().getNumCustomersServed(), 1u);
    // A second save after one more change shows the reserved words survive again. The words at
    // slot offsets 1720 and 1772 are the two reserved fields, and the byte at 1741 holds the phone
    // flag.
    save().setPhoneWasHeard();
    save().saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    const std::vector<uint8_t> file = readSave();
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(wordAt(file, kSlotOffset + 1720), 0xA1B2C3D4u);
    EXPECT_EQ(wordAt(file, kSlotOffset + 1772), 0x01020304u);
    EXPECT_EQ(file[kSlotOffset + 1741], 1u);
    EXPECT_EQ(wordAt(file, 8), crc32Of(&file[kSlotOffset], 1780));
}

TEST_F(SaveFixture, ADamagedOrForeignFileStartsOverFromDefaults)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool loads;  // loadGame's answer: only a checked file with a bad slot counts as loaded
    };
    const Case cases[] = {
        {"one slot byte changed", [](std::vector<uint8_t>& f) { f[kSlotOffset + 1728] ^= 0x01; }, true},
        {"file cut short", [](std::vector<uint8_t>& f) { f.resize(2000); }, true},
        {"another version", [](std::vector<uint8_t>& f) { f[5] ^= 0x02; }, false},
        {"another magic", [](std::vector<uint8_t>& f) { f[0] = 'X'; }, false},
    };
    // Each case writes a fresh save with non-default values, damages the file, then loads it. This
    // way a reset to defaults is visible.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        endGame();
        std::remove(savePath().c_str());
        startGame();
        // Values that differ from the defaults, so a reset can be told apart from a load.
        slot().badgeInfo.unlocked = 0x3;
        slot().maxUnlockedRibbonId = 12;
        slot().trinkletBits = 0xFF;
        slot().minigames[0].level = 3;
        save().saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
        endGame();

        std::vector<uint8_t> file = readSave();
        c.damage(file);
        writeSave(file);
        // createSave plus loadGame is the path under test; every case must end in defaults
        // whatever loadGame answers.
        createSave();
        EXPECT_EQ(save().loadGame(), c.loads);
        expectDefaults(slot(), 2);

        // The file was rewritten whole and the next start takes it as it is.
        const std::vector<uint8_t> repaired = readSave();
        ASSERT_EQ(repaired.size(), kFileSize);
        EXPECT_EQ(wordAt(repaired, 0), save::Save::kMagicNumber);
        EXPECT_EQ(wordAt(repaired, 8), crc32Of(&repaired[kSlotOffset], 1780));
        const std::vector<uint8_t> defaults = slotBytes(slot());
        // A further start must change neither the slot nor the file, so the repaired file passes
        // the checks unchanged.
        startGame();
        EXPECT_EQ(slotBytes(slot()), defaults);
        EXPECT_EQ(readSave(), repaired);
    }
}

}  // namespace
}  // namespace gametest
