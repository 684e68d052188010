// The save slot's byte layout, its in-memory defaults and the outfit validity rules.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "game/save/Slot.h"

namespace {

using save::Slot;

// One row of the layout table: a label for failure messages, the offset and size the compiler gave
// the member, and the offset and size the saved file expects.
struct Field {
    const char* name;
    size_t offset;
    size_t size;
    size_t expectedOffset;
    size_t expectedSize;
};

// Stringizes type and member into a "Type.member" label and takes offsetof and sizeof of the real
// member, so every row is checked against the compiled struct and not against hand-written
// numbers; offsetof is only guaranteed for standard-layout types, so the listed types must stay
// standard-layout for these rows to be defined.
#define FIELD(Type, member, offset, size) \
    Field { #Type "." #member, offsetof(Type, member), sizeof(Type::member), offset, size }

// Any reordered, resized or newly padded member shifts the bytes the file is read into, and this
// test names the first member affected; for example bows starts at 8 and takes 4 records of 328
// bytes, so it ends at 8 + 1312 = 1320, which is exactly where bannerTheme must start.
TEST(SlotLayout, EveryFieldSitsWhereTheFileHasIt)
{
    // Offsets of nested records (BowData, DecoSlot, StickerData and the rest) are relative to
    // their own start; the padN rows hold the gaps explicitly, such as pad0 filling bytes 6 and 7
    // so that bows begins on a 4-byte boundary at 8.
    const Field fields[] = {
        // The party part at the slot's start.
        FIELD(save::PartyData, visitedPartyDeco, 0, 1),
        FIELD(save::PartyData, customersServed, 1, 1),
        FIELD(save::PartyData, orderCustomers, 2, 4),
        FIELD(save::PartyData, pad0, 6, 2),
        FIELD(save::PartyData, bows, 8, 4 * 328),
        FIELD(save::PartyData, bannerTheme, 1320, 1),
        FIELD(save::PartyData, wallpaperTheme, 1321, 1),
        FIELD(save::PartyData, clickableThemes, 1322, 20),
        FIELD(save::PartyData, variantBits, 1342, 1),
        FIELD(save::PartyData, pad1, 1343, 1),
        FIELD(save::PartyData, stickers, 1344, 300),
        FIELD(save::PartyData, numStickersPlaced, 1644, 1),
        FIELD(save::PartyData, pad2, 1645, 3),
        // The rest of the slot.
        FIELD(Slot, party, 0, 1648),
        FIELD(Slot, orletOutfit, 1648, 36),
        FIELD(Slot, minigames, 1684, 20),
        FIELD(Slot, badgeInfo, 1704, 8),
        FIELD(Slot, singleFireEvents, 1712, 1),
        FIELD(Slot, pad3, 1713, 3),
        FIELD(Slot, trinkletBits, 1716, 4),
        FIELD(Slot, reserved0, 1720, 4),
        FIELD(Slot, ribbonJustUnlocked, 1724, 1),
        FIELD(Slot, pad4, 1725, 3),
        FIELD(Slot, maxUnlockedRibbonId, 1728, 4),
        FIELD(Slot, stickerJustUnlocked, 1732, 1),
        FIELD(Slot, pad5, 1733, 3),
        FIELD(Slot, numStickersUnlocked, 1736, 4),
        FIELD(Slot, homeArea, 1740, 8),
        FIELD(Slot, colorPermutation, 1748, 20),
        FIELD(Slot, colorsTaken, 1768, 1),
        FIELD(Slot, colorListResumed, 1769, 1),
        FIELD(Slot, pad6, 1770, 2),
        FIELD(Slot, reserved1, 1772, 4),
        FIELD(Slot, answerStreaks, 1776, 2),
        FIELD(Slot, storyCutscenesPlayed, 1778, 1),
        FIELD(Slot, pad7, 1779, 1),
        // The records inside it.
        FIELD(save::BowData, ribbon, 0, 4),
        FIELD(save::BowData, glitter, 4, 4),
        FIELD(save::BowData, decoSlots, 8, 320),
        FIELD(game::BowDesignerDefs::DecoSlot, x, 0, 4),
        FIELD(game::BowDesignerDefs::DecoSlot, y, 4, 4),
        FIELD(game::BowDesignerDefs::DecoSlot, deco, 8, 4),
        FIELD(game::BowDesignerDefs::DecoSlot, order, 12, 4),
        FIELD(save::StickerData, stickerId, 0, 2),
        FIELD(save::StickerData, x, 2, 2),
        FIELD(save::StickerData, y, 4, 2),
        FIELD(save::OutfitItemData, category, 0, 4),
        FIELD(save::OutfitItemData, color, 4, 4),
        FIELD(save::OutfitItemData, variant, 8, 1),
        FIELD(save::OutfitItemData, special, 9, 1),
        FIELD(save::OutfitItemData, pad, 10, 2),
        FIELD(save::MinigameData, questionsSinceEval, 0, 1),
        FIELD(save::MinigameData, correctAnswers, 1, 1),
        FIELD(save::MinigameData, playthroughs, 2, 1),
        FIELD(save::MinigameData, subLevel, 3, 1),
        FIELD(save::MinigameData, level, 4, 1),
        FIELD(save::HomeAreaData, visitedHome, 0, 1),
        FIELD(save::HomeAreaData, phoneHeard, 1, 1),
        FIELD(save::HomeAreaData, petTaps, 2, 1),
        FIELD(save::HomeAreaData, clockBirdFinds, 3, 1),
        FIELD(save::HomeAreaData, charactersTouched, 4, 1),
        FIELD(save::HomeAreaData, interactablesTouched, 5, 1),
        FIELD(save::HomeAreaData, areaButtonsTouched, 6, 1),
        FIELD(save::HomeAreaData, areasPlayed, 7, 1),
        FIELD(game::achievements::BadgeInfo, unlocked, 0, 4),
        FIELD(game::achievements::BadgeInfo, shown, 4, 4),
    };
    // Both checks are EXPECT and not ASSERT, so one run reports every mismatched row, each tagged
    // with its label, instead of stopping at the first.
    for (const Field& field : fields) {
        EXPECT_EQ(field.offset, field.expectedOffset) << field.name;
        EXPECT_EQ(field.size, field.expectedSize) << field.name;
    }
    // 1780 is where pad7 ends (1779 + 1), so any trailing padding the compiler added to Slot would
    // fail here; the other sizes pin the element strides that the array rows above depend on.
    EXPECT_EQ(sizeof(Slot), 1780u);
    EXPECT_EQ(sizeof(save::BowData), 328u);
    EXPECT_EQ(sizeof(save::OrletCustomOutfitData), 36u);
    EXPECT_EQ(sizeof(save::MinigameData), 5u);
}

// A default-constructed Slot has to come out with each bow set to the non-zero presets 24, 4 and 7
// and with progress fields at zero, so construction must set these values and cannot rely on
// zeroed memory.
TEST(SlotLayout, ANewRecordHasEmptyBowsAndNoProgress)
{
    const Slot slot;
    // Walks all bows and all of their deco slots, so a default applied only to the first entry
    // would fail.
    for (const save::BowData& bow : slot.party.bows) {
        EXPECT_EQ(bow.ribbon, 24u);
        EXPECT_EQ(bow.glitter, 4u);
        for (const game::BowDesignerDefs::DecoSlot& deco : bow.decoSlots) {
            EXPECT_EQ(deco.x, 0);
            EXPECT_EQ(deco.y, 0);
            EXPECT_EQ(deco.deco, 7u);
            EXPECT_EQ(deco.order, 0u);
        }
    }
    EXPECT_EQ(slot.party.variantBits, 0u);
    EXPECT_EQ(slot.badgeInfo.unlocked, 0u);
    EXPECT_EQ(slot.badgeInfo.shown, 0u);
    EXPECT_EQ(slot.singleFireEvents, 0u);
    EXPECT_EQ(slot.trinkletBits, 0u);
    EXPECT_EQ(slot.homeArea.areasPlayed, 0u);
    EXPECT_EQ(slot.reserved1, 0u);
    EXPECT_EQ(slot.storyCutscenesPlayed, 0u);
}

// Each row gives category, colour, variant and special in that order; the rows expect category 3
// to be rejected while 2 passes, colour 5 to be rejected unless special is set, and variant 255 to
// be rejected.
TEST(SlotLayout, OutfitSectionsNeedACategoryAVariantAndAColourOrTheSpecialFlag)
{
    struct Case {
        const char* what;
        save::OutfitItemData item;
        bool valid;
    };
    const Case cases[] = {
        {"plain item", {2, 4, 1, 0, {0, 0}}, true},
        {"no category", {3, 4, 1, 0, {0, 0}}, false},
        {"no variant", {0, 0, 255, 0, {0, 0}}, false},
        {"no colour", {0, 5, 1, 0, {0, 0}}, false},
        {"special item without colour", {0, 5, 9, 1, {0, 0}}, true},
        // Compared signed, as the record stores them.
        {"negative category", {-1, 0, 1, 0, {0, 0}}, true},
        {"negative colour", {0, -3, 1, 0, {0, 0}}, true},
    };
    // A cleared outfit must be invalid, which makes clear() a valid starting point for the loops
    // below.
    save::OrletCustomOutfitData outfit;
    outfit.clear();
    EXPECT_FALSE(outfit.isOutfitValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is first placed alone in a section to check that section's own result, and is
        // then copied into all three so that the whole-outfit result has to equal the
        // single-section result.
        for (unsigned section = 0; section < 3; ++section) {
            outfit.clear();
            outfit.items[section] = c.item;
            EXPECT_EQ(outfit.isSectionValid(section), c.valid);
            for (unsigned other = 0; other < 3; ++other) {
                outfit.items[other] = c.item;
            }
            EXPECT_EQ(outfit.isOutfitValid(), c.valid);
        }
    }
    // One bad section spoils the whole outfit, wherever it is.
    const save::OutfitItemData good{1, 2, 3, 0, {0, 0}};
    // For each section in turn, that section is left as clear() made it and the other two hold the
    // good item; the head, torso and foot accessors must track sections 0, 1 and 2 respectively.
    for (unsigned bad = 0; bad < 3; ++bad) {
        outfit.clear();
        for (unsigned section = 0; section < 3; ++section) {
            if (section != bad) {
                outfit.items[section] = good;
            }
        }
        EXPECT_FALSE(outfit.isOutfitValid()) << bad;
        EXPECT_EQ(outfit.isHeadSectionValid(), bad != 0);
        EXPECT_EQ(outfit.isTorsoSectionValid(), bad != 1);
        EXPECT_EQ(outfit.isFootSectionValid(), bad != 2);
    }
    // Index 3 is one past the last section, and the call must report invalid for it.
    EXPECT_FALSE(outfit.isSectionValid(3));
}

}  // namespace
