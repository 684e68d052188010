// The player's save slot: everything the game remembers, 1780 bytes stored as they lie in memory at
// offset 1024 of the save file. Field order, widths and the padding bytes are the file format, so
// every structure here is plain data with its padding spelt out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/bowdesigner/BowDesignerDefs.h"
#include "game/shell/AchievementsInterface.h"

namespace save {

// A finished bow of one customer.
struct BowData {
    static constexpr uint32_t kNoRibbon = 24;
    static constexpr uint32_t kNoGlitter = 4;
    static constexpr unsigned kDecoSlots = 20;

    uint32_t ribbon;   // ribbon type 0..23; 24: no bow made
    uint32_t glitter;  // 0..3; 4: none
    game::BowDesignerDefs::DecoSlot decoSlots[kDecoSlots];

    // No bow: no ribbon, no glitter, every decoration slot empty.
    void clear();
};

// One section (head, torso or feet) of the assistant's outfit.
struct OutfitItemData {
    int32_t category;  // stored unsigned; 0..2, 3: none (compared signed)
    int32_t color;     // 0..4, 5: none
    uint8_t variant;   // 1..9, 255: none
    uint8_t special;   // 1 for a special bonus item
    uint8_t pad[2];
};

struct OrletCustomOutfitData {
    OutfitItemData items[3];  // by item category: head, torso, feet

    bool isSectionValid(unsigned category) const;
    bool isHeadSectionValid() const { return isSectionValid(0); }
    bool isTorsoSectionValid() const { return isSectionValid(1); }
    bool isFootSectionValid() const { return isSectionValid(2); }
    bool isOutfitValid() const;
    // Every section {3, 5, 255, 0}: no outfit.
    void clear();
};

// The counters of one minigame type.
struct MinigameData {
    uint8_t questionsSinceEval;
    uint8_t correctAnswers;
    uint8_t playthroughs;
    uint8_t subLevel;
    uint8_t level;
};

struct HomeAreaData {
    // Bits of areasPlayed.
    enum AreasPlayedId : uint32_t {
        AREA_NONE = 0,
        AREA_RIBBON_ROUNDUP = 1,
        AREA_BUTTERFLY_BOWS = 2,
        AREA_DRESS_UP = 3,
        AREA_BOW_DESIGNER = 4,
        AREA_CLOCK_BIRD = 5,
        AREA_PARTY_TIME = 6,
        AREA_COUNT = 7,
    };

    uint8_t visitedHome;
    uint8_t phoneHeard;
    uint8_t petTaps;
    uint8_t clockBirdFinds;
    uint8_t charactersTouched;
    uint8_t interactablesTouched;
    uint8_t areaButtonsTouched;
    uint8_t areasPlayed;
};

struct AnswerStreakData {
    uint8_t streaks[2];
};

struct StickerData {
    uint16_t stickerId;
    uint16_t x;  // whole screen pixels of the sticker's absolute position
    uint16_t y;
};

// The party part at the start of the slot; the party goals read it through a pointer to the slot.
struct PartyData {
    static constexpr unsigned kOrders = 4;
    static constexpr unsigned kClickables = 20;
    static constexpr unsigned kStickers = 50;

    uint8_t visitedPartyDeco;
    uint8_t customersServed;  // also the index of the current order
    uint8_t orderCustomers[kOrders];
    uint8_t pad0[2];
    BowData bows[kOrders];  // by customer id
    uint8_t bannerTheme;
    uint8_t wallpaperTheme;
    uint8_t clickableThemes[kClickables];
    uint8_t variantBits;  // bit (type - 5): party interactable type 5..12 shows variant 1
    uint8_t pad1;
    StickerData stickers[kStickers];
    uint8_t numStickersPlaced;
    uint8_t pad2[3];
};

struct Slot {
    static constexpr unsigned kColors = 5;
    static constexpr uint32_t kNoColor = 5;

    // The in-memory defaults until the first load replaces or resets the record.
    Slot();

    PartyData party;
    OrletCustomOutfitData orletOutfit;
    MinigameData minigames[4];  // by minigame type
    game::achievements::BadgeInfo badgeInfo;
    uint8_t singleFireEvents;  // bit (event - 25): that single-fire track event has fired
    uint8_t pad3[3];
    uint32_t trinkletBits;  // bit n: downloaded bonus item n is switched on
    uint32_t reserved0;
    uint8_t ribbonJustUnlocked;
    uint8_t pad4[3];
    uint32_t maxUnlockedRibbonId;
    uint8_t stickerJustUnlocked;
    uint8_t pad5[3];
    uint32_t numStickersUnlocked;
    HomeAreaData homeArea;
    uint32_t colorPermutation[kColors];  // the colour ids 0..4 in drawing order; 5: unset
    uint8_t colorsTaken;
    uint8_t colorListResumed;
    uint8_t pad6[2];
    uint32_t reserved1;
    AnswerStreakData answerStreaks;
    uint8_t storyCutscenesPlayed;  // bit n: story cutscene n has played
    uint8_t pad7;
};

// The slot manager's global settings; this game keeps none in the file.
struct CentralGameSettings {};

// The file format, checked where the compiler can see it. The record is stored as its memory image,
// which is the file's little-endian layout on every target we build for.
static_assert(sizeof(BowData) == 328, "bow record");
static_assert(sizeof(OutfitItemData) == 12 && sizeof(OrletCustomOutfitData) == 36, "outfit record");
static_assert(sizeof(MinigameData) == 5 && sizeof(HomeAreaData) == 8 && sizeof(AnswerStreakData) == 2,
              "small records");
static_assert(sizeof(PartyData) == 1648, "party part");
static_assert(sizeof(Slot) == 1780, "slot record");
static_assert(offsetof(PartyData, bows) == 8 && offsetof(PartyData, bannerTheme) == 1320 &&
                  offsetof(PartyData, variantBits) == 1342 && offsetof(PartyData, stickers) == 1344 &&
                  offsetof(PartyData, numStickersPlaced) == 1644,
              "party offsets");
static_assert(offsetof(Slot, orletOutfit) == 1648 && offsetof(Slot, minigames) == 1684 &&
                  offsetof(Slot, badgeInfo) == 1704 && offsetof(Slot, trinkletBits) == 1716 &&
                  offsetof(Slot, maxUnlockedRibbonId) == 1728 && offsetof(Slot, homeArea) == 1740 &&
                  offsetof(Slot, colorPermutation) == 1748 && offsetof(Slot, reserved1) == 1772 &&
                  offsetof(Slot, answerStreaks) == 1776 && offsetof(Slot, storyCutscenesPlayed) == 1778,
              "slot offsets");

}  // namespace save
