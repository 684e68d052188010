// The save object's typed operations: their rules, their bounds and what they log and save.
#include <algorithm>
#include <cstring>
#include <set>

#include "GameTestSupport.h"
#include "game/shell/Globals.h"
#include "game/shell/LevelNotifier.h"

namespace gametest {
namespace {

// Each test starts a game in setup and then tracks the usage log, so only lines written by the
// test itself are compared.
class SaveOperations : public SaveFixture {
protected:
    void SetUp() override
    {
        SaveFixture::SetUp();
        startGame();
        // Lines logged while starting the game are skipped.
        m_logStart = usageLog().size();
    }

    // Log lines written since the last call.
    std::vector<std::string> newLogLines()
    {
        std::vector<std::string> lines = usageLog();
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(m_logStart));
        m_logStart += lines.size();
        return lines;
    }

    // The slot as the file holds it now.
    std::vector<uint8_t> fileSlot() const
    {
        // Answers an empty vector when the file is shorter than a full save; otherwise it answers
        // the bytes from kSlotOffset to the end.
        std::vector<uint8_t> file = readSave();
        return file.size() >= kFileSize ? std::vector<uint8_t>(file.begin() + kSlotOffset, file.end())
                                         : std::vector<uint8_t>();
    }

    size_t m_logStart = 0;
};

// Builds the exact JSON log line. For example, levelLine("LevelUp", "1.5") gives
// {"record":"LevelUp","level":"1.5"}.
std::string levelLine(const char* kind, const char* level)
{
    return std::string("{\"record\":\"") + kind + "\",\"level\":\"" + level + "\"}";
}

TEST_F(SaveOperations, RibbonsUnlockOneByOneSkippingTheBonusRibbons)
{
    // The flag is cleared before each increment, so it shows whether that step unlocked anything.
    // The loop stops at the first step that does not. The expected sequence starts after the
    // default 2 and has no 6 or 7.
    std::vector<unsigned> seen;
    for (int step = 0; step < 30; ++step) {
        save().setWasRibbonUnlocked(false);
        save().incrementNumRibbonsUnlocked();
        if (!save().getWasRibbonUnlocked()) {
            break;
        }
        seen.push_back(save().getMaxUnlockedRibbonId());
    }
    EXPECT_EQ(seen, (std::vector<unsigned>{3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
    // At 23 nothing moves and the flag stays as it was.
    EXPECT_EQ(save().getMaxUnlockedRibbonId(), 23u);
    // Here the count is one more than the highest id: 23 gives 24.
    EXPECT_EQ(save().getNumRibbonsUnlocked(), 24u);
    EXPECT_FALSE(save().getWasRibbonUnlocked());
    // A stored 6 (never reached by unlocking) moves on to 8 as well.
    slot().maxUnlockedRibbonId = 6;
    save().incrementNumRibbonsUnlocked();
    EXPECT_EQ(save().getMaxUnlockedRibbonId(), 8u);
    // Resetting returns to the default highest id of 2.
    save().resetNumRibbonsUnlocked();
    EXPECT_EQ(save().getMaxUnlockedRibbonId(), 2u);
}

TEST_F(SaveOperations, StickersUnlockUpToThirtySix)
{
    // The default count is 3. One increment gives 4 and raises the just-unlocked flag. At 36,
    // canUnlockSticker answers false, and an increment changes neither the count nor the flag.
    EXPECT_EQ(save().getNumStickersUnlocked(), 3u);
    EXPECT_FALSE(save().getWasStickerUnlocked());
    save().incrementNumStickersUnlocked();
    EXPECT_EQ(save().getNumStickersUnlocked(), 4u);
    EXPECT_TRUE(save().getWasStickerUnlocked());
    slot().numStickersUnlocked = 36;
    save().setWasStickerUnlocked(false);
    EXPECT_FALSE(save().canUnlockSticker());
    save().incrementNumStickersUnlocked();
    EXPECT_EQ(save().getNumStickersUnlocked(), 36u);
    EXPECT_FALSE(save().getWasStickerUnlocked());
    save().resetNumStickersUnlocked();
    EXPECT_EQ(save().getNumStickersUnlocked(), 3u);
    EXPECT_TRUE(save().canUnlockSticker());
}

TEST_F(SaveOperations, BowOrdersRunThroughFourCustomers)
{
    // The current customer is the one in order position 0. Position 4, past the four orders, names
    // no customer.
    const unsigned first = save().getCustomerFor(0);
    EXPECT_EQ(save().getCurrentCustomer(), first);
    EXPECT_EQ(save().getCustomerFor(4), game::CustomerDefs::CUSTOMER_NONE);
    EXPECT_TRUE(save().getOrderSetToggle());
    // Each advance serves one more customer. The toggle stays true for the first three and turns
    // false on the fourth.
    for (unsigned served = 1; served <= 4; ++served) {
        save().advanceBowOrder();
        EXPECT_EQ(save().getNumCustomersServed(), served);
        // Only the step from 3 to 4 flips the toggle.
        EXPECT_EQ(save().getOrderSetToggle(), served != 4);
    }
    EXPECT_EQ(save().getCurrentCustomer(), game::CustomerDefs::CUSTOMER_NONE);
    // A fifth advance is ignored: the count stays at 4 and the toggle stays false.
    save().advanceBowOrder();
    EXPECT_EQ(save().getNumCustomersServed(), 4u);
    EXPECT_FALSE(save().getOrderSetToggle());

    save::BowData bow;
    bow.clear();
    bow.ribbon = 9;
    bow.glitter = 2;
    bow.decoSlots[3] = game::BowDesignerDefs::DecoSlot{-5, 12, 4, 1};
    const std::vector<uint8_t> fileBefore = readSave();
    // memcmp compares the whole stored record with the local one, so every field and byte of the
    // copy is checked.
    save().saveBow(game::CustomerDefs::CUSTOMER_ROSALT, bow);
    EXPECT_EQ(readSave(), fileBefore);  // no save of its own
    const save::BowData* stored = save().getBow(game::CustomerDefs::CUSTOMER_ROSALT);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::memcmp(stored, &bow, sizeof bow), 0);
    // CUSTOMER_NONE has no record: the getter answers null and storing to it is ignored.
    EXPECT_EQ(save().getBow(game::CustomerDefs::CUSTOMER_NONE), nullptr);
    save().saveBow(game::CustomerDefs::CUSTOMER_NONE, bow);  // refused

    // A new set of orders.
    save().initPartyData();
    EXPECT_EQ(save().getNumCustomersServed(), 0u);
    EXPECT_EQ(save().getCustomerFor(3), game::CustomerDefs::CUSTOMER_TIBBET);
    EXPECT_EQ(save().getBow(game::CustomerDefs::CUSTOMER_ROSALT)->ribbon, 24u);
}

TEST_F(SaveOperations, SkippingOrdersIsForDevelopersOnly)
{
    // Without the third useSettings flag, skipping does nothing and the count stays at 1.
    save().advanceBowOrder();
    save().skipBowOrders();
    EXPECT_EQ(save().getNumCustomersServed(), 1u);

    useSettings(1, 1, true);
    startGame();
    // The highest unlocked ribbon, here 5, bounds the ribbon of every bow that skipping fills in.
    // The customer served before the skip keeps the default ribbon 24.
    slot().maxUnlockedRibbonId = 5;
    save().advanceBowOrder();
    const unsigned servedFirst = save().getCustomerFor(0);
    save().skipBowOrders();
    EXPECT_EQ(save().getNumCustomersServed(), 4u);
    EXPECT_EQ(save().getBow(static_cast<game::CustomerDefs::CustomerId>(servedFirst))->ribbon, 24u);
    for (unsigned order = 1; order < 4; ++order) {
        const save::BowData* bow = save().getBow(save().getCustomerFor(order));
        EXPECT_LT(bow->ribbon, 5u);
        EXPECT_EQ(bow->glitter, 4u);
    }
}

TEST_F(SaveOperations, PartyDecorationKeepsItsBounds)
{
    save().setBannerTheme(game::ClickableDefs::THEME_FLOWER);
    save().setWallpaperTheme(game::ClickableDefs::THEME_DISCO);
    EXPECT_EQ(save().getBannerTheme(), game::ClickableDefs::THEME_FLOWER);
    EXPECT_EQ(save().getWallpaperTheme(), game::ClickableDefs::THEME_DISCO);
    save().setClickableTheme(19, game::ClickableDefs::THEME_PRINCESS);
    EXPECT_EQ(save().getClickableTheme(19), game::ClickableDefs::THEME_PRINCESS);
    // Index 20 is past the last clickable: setting it is ignored and reading it answers
    // THEME_NONE.
    save().setClickableTheme(20, game::ClickableDefs::THEME_PRINCESS);
    EXPECT_EQ(save().getClickableTheme(20), game::ClickableDefs::THEME_NONE);

    struct VariantCase {
        unsigned type;
        unsigned variant;
        unsigned expected;  // getVariant afterwards
    };
    // The cases run in order against the same byte, so each expectation depends on the ones before
    // it. After all seven, the stored byte is exactly 0x80.
    slot().party.variantBits = 0;
    for (const VariantCase& c : {VariantCase{5, 1, 1}, VariantCase{5, 0, 0}, VariantCase{12, 2, 1},
                                 VariantCase{12, 3, 1}, VariantCase{8, 3, 0}, VariantCase{4, 1, 2},
                                 VariantCase{13, 1, 2}}) {
        save().setVariant(static_cast<game::InteractableDefs::Type>(c.type),
                          static_cast<game::InteractableDefs::Variant>(c.variant));
        EXPECT_EQ(save().getVariant(static_cast<game::InteractableDefs::Type>(c.type)), c.expected)
            << c.type << "/" << c.variant;
    }
    EXPECT_EQ(slot().party.variantBits, 0x80u);

    // Index 49 is the last of fifty records. Index 50 answers null, and writing to it is ignored.
    save().setStickerData(49, 36, 500, 191);
    const save::StickerData* sticker = save().getStickerData(49);
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(sticker->stickerId, 36u);
    EXPECT_EQ(sticker->x, 500u);
    EXPECT_EQ(sticker->y, 191u);
    EXPECT_EQ(save().getStickerData(50), nullptr);
    save().setStickerData(50, 1, 1, 1);
    EXPECT_EQ(slot().party.numStickersPlaced, 0u);  // the byte after the records is untouched

    // Placing stickers updates the sticker goals, which write the save at once.
    save().setNumStickersPlaced(4);
    EXPECT_EQ(save().getNumStickersPlaced(), 4u);
    EXPECT_EQ(fileSlot()[1644], 4u);
    EXPECT_EQ(fileSlot()[1344 + 49 * 6], 36u);
    // A count past the fifty records never names records that do not exist.
    save().setNumStickersPlaced(300);
    EXPECT_EQ(slot().party.numStickersPlaced, 300u & 0xFF);
    EXPECT_EQ(save().getNumStickersPlaced(), 44u);
    save().setNumStickersPlaced(200);
    EXPECT_EQ(save().getNumStickersPlaced(), 50u);

    // Entering the decorating room is remembered but not written by itself.
    const std::vector<uint8_t> before = readSave();
    EXPECT_FALSE(save().getHasVisitedPartyDeco());
    save().setHasVisitedPartyDeco();
    EXPECT_TRUE(save().getHasVisitedPartyDeco());
    EXPECT_EQ(readSave(), before);
}

TEST_F(SaveOperations, TheOutfitIsWrittenAtOnce)
{
    save::OrletCustomOutfitData outfit;
    outfit.items[0] = save::OutfitItemData{0, 1, 2, 0, {0, 0}};
    outfit.items[1] = save::OutfitItemData{1, 5, 3, 1, {0, 0}};
    outfit.items[2] = save::OutfitItemData{2, 4, 9, 0, {0, 0}};
    // Setting the outfit writes the file at once; the outfit image sits at slot offset 1648.
    save().setOrletOutfit(outfit);
    EXPECT_TRUE(save().getOrletOutfit()->isOutfitValid());
    const std::vector<uint8_t> stored = fileSlot();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(std::memcmp(&stored[1648], &outfit, sizeof outfit), 0);
}

TEST_F(SaveOperations, MinigameCountersWrapSaturateAndRefuseUnknownGames)
{
    EXPECT_FALSE(save().getHasPlayed(RR));
    save().incrementNumMinigamePlaythroughs(RR);
    EXPECT_TRUE(save().getHasPlayed(RR));
    // Playthroughs saturate: 254 plus one gives 255, and a further increment stays at 255.
    slot().minigames[BD].playthroughs = 254;
    save().incrementNumMinigamePlaythroughs(BD);
    save().incrementNumMinigamePlaythroughs(BD);
    EXPECT_EQ(save().getNumMinigamePlaythroughs(BD), 255u);

    // The question counter wraps as a byte: 250 + 10 = 260, stored as 260 − 256 = 4.
    EXPECT_EQ(save().incrementNumQuestionsSinceLastEval(DU, 250), 250u);
    EXPECT_EQ(save().incrementNumQuestionsSinceLastEval(DU, 10), 4u);
    EXPECT_EQ(save().incrementNumCorrectAnswersFor(DU, 3), 3u);
    EXPECT_EQ(save().getNumCorrectAnswersFor(DU), 3u);
    save().resetNumQuestionsSinceLastEval(DU);
    save().resetNumCorrectAnswersFor(DU);
    EXPECT_EQ(save().getNumQuestionsSinceLastEval(DU), 0u);
    EXPECT_EQ(save().getNumCorrectAnswersFor(DU), 0u);

    // Game types past the four minigames change nothing and answer 0.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(&slot()),
                                      reinterpret_cast<uint8_t*>(&slot()) + sizeof(save::Slot));
    for (unsigned type : {4u, 5u, 0xFFFFFFFFu}) {
        const auto game = static_cast<GameType>(type);
        save().incrementNumMinigamePlaythroughs(game);
        EXPECT_EQ(save().incrementNumQuestionsSinceLastEval(game, 1), 0u);
        EXPECT_EQ(save().incrementNumCorrectAnswersFor(game, 1), 0u);
        save().resetNumQuestionsSinceLastEval(game);
        save().resetNumCorrectAnswersFor(game);
        save().levelUp(game);
        save().levelDown(game);
        EXPECT_FALSE(save().getHasPlayed(game));
        EXPECT_EQ(save().getMinigameLevel(game), 0u);
        EXPECT_EQ(save().getMinigameSubLevel(game), 0u);
        EXPECT_EQ(save().getNumMinigamePlaythroughs(game), 0u);
    }
    const std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(&slot()),
                                     reinterpret_cast<uint8_t*>(&slot()) + sizeof(save::Slot));
    EXPECT_EQ(after, before);
    // Out-of-range game types also write nothing to the usage log.
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(SaveOperations, LevelChangesMoveTrackLogAndAnnounce)
{
    struct Case {
        const char* what;
        GameType game;
        unsigned level, subLevel;
        bool up;
        unsigned expectedLevel, expectedSubLevel;
        std::vector<std::string> log;
        bool announced;          // the level-up banner is raised
        uint8_t singleFireAfter; // the slot's single-fire bits afterwards
        // Defaults to 0 for cases that leave it out.
        uint8_t singleFireBefore = 0;
    };
    // Worked cases: RR 1.5 up gives 2.1, while 2.9 up gives 2.10 because level 2 does not roll
    // over at 5. BB at 3.3 up stays there, logs achievement 28 once and sets bit 0x4; a second try
    // with the bit set logs nothing. Going down from 3.3 clears the bit, and going down from 3.2
    // keeps it. BD only steps its sub-level byte, wrapping 255 to 0, and never logs.
    const Case cases[] = {
        {"ribbon roundup within a level", RR, 1, 4, true, 1, 5, {levelLine("LevelUp", "1.5")}, true, 0},
        {"ribbon roundup to the next level", RR, 1, 5, true, 2, 1, {levelLine("LevelUp", "2.1")}, true, 0},
        {"two-digit sub-level", RR, 2, 9, true, 2, 10, {levelLine("LevelUp", "2.10")}, true, 0},
        // The top sub-level tracks event 28 (achievement 29) and the level-3.5 milestone once.
        {"ribbon roundup past 3.5", RR, 3, 5, true, 3, 6, {achievementLine(29), levelLine("LevelUp", "3.6")}, true,
         0x2},
        {"milestone already fired", RR, 3, 5, true, 3, 6, {achievementLine(29), levelLine("LevelUp", "3.6")}, true,
         0x2, 0x2},
        {"ribbon roundup at the top", RR, 3, 6, true, 3, 6, {}, false, 0},
        {"butterfly bows to its top", BB, 3, 2, true, 3, 3, {achievementLine(30), levelLine("LevelUp", "3.3")}, true,
         0},
        {"butterfly bows past its top", BB, 3, 3, true, 3, 3, {achievementLine(28)}, false, 0x4},
        {"butterfly bows past its top again", BB, 3, 3, true, 3, 3, {}, false, 0x4, 0x4},
        {"dress-up to its top", DU, 3, 2, true, 3, 3, {achievementLine(31), levelLine("LevelUp", "3.3")}, true, 0},
        {"bow designer counts sub-levels only", BD, 1, 1, true, 1, 2, {}, false, 0},
        {"bow designer wraps its byte", BD, 1, 255, true, 1, 0, {}, false, 0},
        {"down within a level", RR, 2, 2, false, 2, 1, {levelLine("LevelDown", "2.1")}, false, 0},
        {"down to the last sub-level below", RR, 2, 1, false, 1, 5, {levelLine("LevelDown", "1.5")}, false, 0},
        {"down at the bottom", RR, 1, 1, false, 1, 1, {}, false, 0},
        {"butterfly bows re-arms its top event", BB, 3, 3, false, 3, 2, {levelLine("LevelDown", "3.2")}, false, 0,
         0x4},
        {"butterfly bows from 3.2 keeps it", BB, 3, 2, false, 3, 1, {levelLine("LevelDown", "3.1")}, false, 0x4,
         0x4},
        {"bow designer down", BD, 1, 2, false, 1, 1, {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets its own level, sub-level and single-fire bits directly, so no case
        // depends on the one before.
        slot().minigames[c.game].level = static_cast<uint8_t>(c.level);
        slot().minigames[c.game].subLevel = static_cast<uint8_t>(c.subLevel);
        slot().singleFireEvents = c.singleFireBefore;
        // The banner flag is static and is only ever set by the calls, so it must be cleared
        // before each case.
        game::LevelNotifier::ms_userJustLeveledUp = false;
        newLogLines();
        if (c.up) {
            save().levelUp(c.game);
        } else {
            save().levelDown(c.game);
        }
        EXPECT_EQ(save().getMinigameLevel(c.game), c.expectedLevel);
        EXPECT_EQ(save().getMinigameSubLevel(c.game), c.expectedSubLevel);
        EXPECT_EQ(newLogLines(), c.log);
        EXPECT_EQ(game::LevelNotifier::ms_userJustLeveledUp, c.announced);
        EXPECT_EQ(slot().singleFireEvents, c.singleFireAfter);
    }
    // Clears the static flag so later tests do not start with it set.
    game::LevelNotifier::ms_userJustLeveledUp = false;
}

TEST_F(SaveOperations, StreaksStoriesAndAreasKeepTheirBounds)
{
    // A streak is one byte: 200 + 100 = 300 wraps to 44. Index 2 is out of range, so incrementing
    // it changes nothing and reading it answers 0.
    save().incrementStreak(0, 200);
    save().incrementStreak(0, 100);
    save().incrementStreak(1, 3);
    save().incrementStreak(2, 3);
    EXPECT_EQ(save().getCurStreak(0), 44u);
    EXPECT_EQ(save().getCurStreak(1), 3u);
    EXPECT_EQ(save().getCurStreak(2), 0u);
    save().resetStreak(1);
    save().resetStreak(2);
    EXPECT_EQ(save().getCurStreak(1), 0u);
    EXPECT_EQ(slot().storyCutscenesPlayed, 0u);  // the byte after the streaks is untouched

    // Only indices 0 and 2 set bits here (0x5); indices 3 and 8 leave the byte unchanged.
    for (unsigned index : {0u, 2u, 3u, 8u}) {
        save().setHasStoryCSPlayed(index);
    }
    EXPECT_EQ(slot().storyCutscenesPlayed, 0x5u);
    EXPECT_TRUE(save().getHasStoryCSPlayed(2));
    EXPECT_FALSE(save().getHasStoryCSPlayed(1));
    EXPECT_FALSE(save().getHasStoryCSPlayed(3));

    // Ids 1 through 5 set bits 1–5. The final 0x7E shows that id 7 set nothing and that
    // AREA_PARTY_TIME supplied bit 6, which completes the set.
    for (unsigned id = 1; id <= 5; ++id) {
        save().noteAreaPlaythrough(static_cast<save::HomeAreaData::AreasPlayedId>(id));
        EXPECT_FALSE(save().haveAllAreasBeenPlayed());
    }
    save().noteAreaPlaythrough(static_cast<save::HomeAreaData::AreasPlayedId>(7));
    EXPECT_FALSE(save().haveAllAreasBeenPlayed());
    save().noteAreaPlaythrough(save::HomeAreaData::AREA_PARTY_TIME);
    EXPECT_TRUE(save().haveAllAreasBeenPlayed());
    EXPECT_EQ(slot().homeArea.areasPlayed, 0x7Eu);

    save().setHasVisitedHomeBefore();
    save().setPhoneWasHeard();
    EXPECT_TRUE(save().getHasVisitedHomeBefore());
    EXPECT_TRUE(save().hasPlayerHeardPhoneBefore());
    // Pet taps stop at 254: 252 plus four taps gives 254. Clock-bird finds stay at 255.
    slot().homeArea.petTaps = 252;
    slot().homeArea.clockBirdFinds = 255;
    for (int i = 0; i < 4; ++i) {
        save().incrementTobbleTaps();
        save().incrementWhirranixFinds();
    }
    EXPECT_EQ(slot().homeArea.petTaps, 254u);
    EXPECT_EQ(slot().homeArea.clockBirdFinds, 255u);

    // Only bits of real characters, interactables and buttons count.
    slot().homeArea.charactersTouched = 0xFF;
    slot().homeArea.interactablesTouched = 0x81;
    slot().homeArea.areaButtonsTouched = 0x7F;
    EXPECT_EQ(save().getNumHomeScreenInteractions(), 4u + 1u + 7u);
}

TEST_F(SaveOperations, ColourDrawsDealThreeAtMostFromAShuffledFive)
{
    // The stale 99 shows that out is replaced, not appended to. A request for five yields three.
    std::vector<unsigned> out = {99};
    save().requestRandColorSampleForODCurriculum(5, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(slot().colorsTaken, 3u);
    std::vector<unsigned> drawn = out;
    // Two left in the queue: asking for two more takes them.
    save().requestRandColorSampleForODCurriculum(2, out);
    ASSERT_EQ(out.size(), 2u);
    drawn.insert(drawn.end(), out.begin(), out.end());
    EXPECT_EQ(std::set<unsigned>(drawn.begin(), drawn.end()), (std::set<unsigned>{0, 1, 2, 3, 4}));
    EXPECT_EQ(slot().colorsTaken, 5u);
    // Fewer left than asked for: the queue is dealt again first. The first deal after a new slot
    // resumes the stored permutation (all five were drawn, so it starts over in its order); the
    // next one shuffles.
    const std::vector<unsigned> permutation(slot().colorPermutation, slot().colorPermutation + 5);
    // A request of −1 still yields three colours, here the first three of the stored order.
    save().requestRandColorSampleForODCurriculum(-1, out);
    EXPECT_EQ(out, std::vector<unsigned>(permutation.begin(), permutation.begin() + 3));
    EXPECT_EQ(slot().colorsTaken, 3u);
    EXPECT_EQ(slot().colorListResumed, 1u);
    save().requestRandColorSampleForODCurriculum(3, out);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(slot().colorListResumed, 0u);
    // A request for zero empties out and leaves the taken count unchanged.
    save().requestRandColorSampleForODCurriculum(0, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(slot().colorsTaken, 3u);
}

TEST_F(SaveOperations, ANewRunResumesTheColoursNotYetDrawn)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> permutation;
        uint8_t taken;
        uint8_t resumed;
        std::vector<unsigned> queue;  // empty: a fresh shuffle of 0..4 is expected
    };
    // With two drawn from {4,2,0,3,1}, the three undrawn colours come first, followed by the two
    // drawn: {0,3,1,4,2}. Once resumed, with nothing drawn, or with a count above five, the queue
    // is shuffled afresh and stored back as the permutation. Stored colours of 5 or 9 still lead
    // to a resumed queue in the order given.
    const Case cases[] = {
        {"two drawn", {4, 2, 0, 3, 1}, 2, 0, {0, 3, 1, 4, 2}},
        {"all five drawn", {4, 2, 0, 3, 1}, 5, 0, {4, 2, 0, 3, 1}},
        {"already resumed once", {4, 2, 0, 3, 1}, 2, 1, {}},
        {"nothing drawn", {4, 2, 0, 3, 1}, 0, 0, {}},
        {"an unset colour", {4, 2, 5, 3, 1}, 2, 0, {2, 3, 4, 0, 1}},
        {"a stored colour that does not exist", {4, 2, 9, 3, 1}, 1, 0, {1, 2, 3, 4, 0}},
        {"a count past the five colours", {4, 2, 0, 3, 1}, 7, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(c.permutation.begin(), c.permutation.end(), slot().colorPermutation);
        slot().colorsTaken = c.taken;
        slot().colorListResumed = c.resumed;
        // Every case ends with a five-colour queue and a taken count of 0.
        save().initODRandColorList();
        const std::vector<unsigned>& queue = save().getColorQueue();
        ASSERT_EQ(queue.size(), 5u);
        EXPECT_EQ(std::set<unsigned>(queue.begin(), queue.end()), (std::set<unsigned>{0, 1, 2, 3, 4}));
        EXPECT_EQ(slot().colorsTaken, 0u);
        if (!c.queue.empty()) {
            EXPECT_EQ(queue, c.queue);
            EXPECT_EQ(slot().colorListResumed, 1u);
        } else {
            // For a fresh shuffle the queue must match the newly stored permutation, and the
            // resumed mark goes back to 0.
            EXPECT_EQ(queue, std::vector<unsigned>(slot().colorPermutation, slot().colorPermutation + 5));
            EXPECT_EQ(slot().colorListResumed, 0u);
        }
    }
}

}  // namespace
}  // namespace gametest
