/*
 * Implements the save object's typed operations on the fields of the current slot: a new player's
 * defaults, the party's bow orders and decoration, ribbon and sticker unlocks, minigame levels,
 * home-room touches, cutscene bits and the dress-up colour draws. Every operation reads through
 * m_pCurrentSlot and gives up when it is null, and indexed ones pass through inRange, which prints
 * a debug message on failure. Some setters also reach the achievements tracker through the global
 * `the`, and setOrletOutfit saves at once. The colour draws split their state: the queue lives in
 * the object, while the permutation, the draw count and the resume flag live in the slot, and
 * initODRandColorList rebuilds the queue from them.
 */
#include "game/save/Save.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "AppFramework.h"
#include "LogFile.h"
#include "QRX.h"
#include "dslib/core/math/Math.h"
#include "dslib/scene/BaseGame.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/shell/LevelNotifier.h"
#include "game/shell/Trinklet.h"
#include "game/states/HomeState.h"
#include "game/util/BitCount.h"
#include "sdk/sdk.h"

namespace save {

namespace {

// The platform's developer switch, read once when the save object is built.
bool s_areCheatsEnabled = false;

// Number of minigame records in a slot; minigame() rejects any game type of 4 or more.
constexpr unsigned kGameTypes = 4;
constexpr unsigned kStreaks = 2;
constexpr unsigned kStoryCutscenes = 3;
constexpr unsigned kHomeCharacters = 4;
constexpr unsigned kHomeInteractables = 7;
constexpr unsigned kHomeAreaButtons = 7;
// The home-room counters stop at 254 instead of wrapping their byte.
constexpr uint8_t kTapLimit = 254;
// Player id that getStartingLevel treats as the platform's guest.
constexpr unsigned char kGuestPlayer = 3;

// Shared bounds check: true for 0..count-1; otherwise prints the operation's name and the index,
// and the caller then returns its "none" value or skips the write.
bool inRange(unsigned index, unsigned count, const char* operation)
{
    if (index < count) {
        return true;
    }
    OSi_Printf("Save::%s: index %u is out of range (0..%u)\n", operation, index, count - 1);
    return false;
}

// Only the party room's interactables (types 5..12) have a variant bit.
bool isPartyInteractable(unsigned type, const char* operation)
{
    // Inclusive range, so both TYPE_BALLOON and TYPE_SETTING pass; getVariant and setVariant turn
    // the type into bit (type - TYPE_BALLOON).
    if (type >= game::InteractableDefs::TYPE_BALLOON && type <= game::InteractableDefs::TYPE_SETTING) {
        return true;
    }
    OSi_Printf("Save::%s: type %u is not a party interactable (5..12)\n", operation, type);
    return false;
}

// The achievements interface may be null, so every caller tests the result before calling into it.
game::AchievementsInterface* tracker()
{
    return the.m_pAchievements;
}

}  // namespace

// The queue never holds more than the five colours, so reserving them here means later refills do
// not reallocate.
Save::Save() : SlotManager(256)
{
    m_colorQueue.reserve(Slot::kColors);
    s_areCheatsEnabled = QRX::CSystem().AreCheatsEnabled();
}

Save::~Save() = default;

// The coordinates are scaled by 4096 through the shift, e.g. x = 78 << 12 = 319488 and y = 96 <<
// 12 = 393216; the call always reports success.
bool Save::getDialogButtonOkPosition(dslib::basic_sVector<int>& position) const
{
    // From the engine's half-screen width at load time (128), not the display's real size.
    position = dslib::basic_sVector<int>((128 - 50) << 12, 96 << 12, 0);
    return true;
}

// Worked cases: grade 0x85 (bit 7 set) gives 1, player 3 gives 1 whatever the grade, and grade
// 0x05 for player 1 gives 2.
unsigned Save::getStartingLevel(unsigned char grade, unsigned char playerId)
{
    return (playerId == kGuestPlayer || (grade & 0x80) != 0) ? 1 : 2;
}

// Only slot 0 is set up, and only when a current slot exists. The order matters: the memset zeroes
// colorsTaken and colorListResumed, so the closing initODRandColorList takes its shuffle path
// rather than resuming.
void Save::initSlot(unsigned slotIndex)
{
    Slot* slot = m_pCurrentSlot;
    if (slotIndex != 0 || slot == nullptr) {
        return;
    }
    // Every field starts at zero, including party.variantBits, which initPartyData then ors random
    // bits into.
    std::memset(static_cast<void*>(slot), 0, sizeof(Slot));
    QRX::CSystem system;
    const tPlayerID player = system.GetCurrentPlayerID();
    const uint32_t grade = QRX::CPlayerProfile(player).GetGrade();
    // Only the low byte of the grade and of the player id reach getStartingLevel, so bit 7 of the
    // grade decides between level 1 and level 2.
    const unsigned startingLevel =
        getStartingLevel(static_cast<unsigned char>(grade & 0xFF), static_cast<unsigned char>(player & 0xFF));
    initPartyData();
    // Every minigame starts at level 1, sub-level 1; the next line then raises only the butterfly
    // bows game to the starting level.
    for (unsigned game = 0; game < kGameTypes; ++game) {
        slot->minigames[game].subLevel = 1;
        slot->minigames[game].level = 1;
    }
    slot->minigames[game::MinigamesEnum::BUTTERFLY_BOWS].level = static_cast<uint8_t>(startingLevel);
    // A new player starts at ribbon id 2 and with 3 stickers unlocked.
    slot->maxUnlockedRibbonId = kFirstRibbonId;
    slot->numStickersUnlocked = kFirstStickers;
    game::Trinklet::initAvailableTrinklets();
    // Marking every entry as unset makes initODRandColorList rebuild the permutation as 0..4
    // before shuffling it.
    for (uint32_t& color : slot->colorPermutation) {
        color = Slot::kNoColor;
    }
    initODRandColorList();
}

// Lays out a fresh bow-order series and party room in the current slot without saving: the order
// positions, the bows, one shared random theme, the variant bits, empty sticker records and the
// assistant's outfit.
void Save::initPartyData()
{
    Slot* slot = m_pCurrentSlot;
    if (slot == nullptr) {
        return;
    }
    PartyData& party = slot->party;
    for (unsigned order = 0; order < PartyData::kOrders; ++order) {
        // Starts as the identity, so order position n names customer n until the shuffle below.
        party.orderCustomers[order] = static_cast<uint8_t>(order);
    }
    party.customersServed = 0;
    // The first three orders come in a random order; the fourth customer always comes last.
    for (unsigned i = 1; i <= 2; ++i) {
        // Each step swaps position i with a random position 0..i, shuffling positions 0..2;
        // position 3 is never touched.
        const unsigned j = static_cast<unsigned>(std::rand()) % (i + 1);
        std::swap(party.orderCustomers[i], party.orderCustomers[j]);
    }
    for (BowData& bow : party.bows) {
        bow.clear();
    }
    // rand() % 3 gives a theme 0..2 that the banner, the wallpaper and every clickable share.
    const uint8_t theme = static_cast<uint8_t>(static_cast<unsigned>(std::rand()) % 3);
    party.bannerTheme = theme;
    party.wallpaperTheme = theme;
    // memset is used because each clickable theme is stored as one byte, so every element receives
    // the theme value.
    std::memset(party.clickableThemes, theme, sizeof party.clickableThemes);
    // Or-ed in: variants only ever switch on here.
    party.variantBits = static_cast<uint8_t>(party.variantBits | (static_cast<unsigned>(std::rand()) % 63));
    // Every byte of every sticker record becomes 0xFF; the count of zero below keeps the getters
    // from treating any of them as placed.
    std::memset(static_cast<void*>(party.stickers), 0xFF, sizeof party.stickers);
    party.numStickersPlaced = 0;
    slot->orletOutfit.clear();
}

// Bow orders and bows.

unsigned Save::getNumCustomersServed() const
{
    // Also serves as the index of the next open order; it runs from 0 to kOrders and stops there.
    return m_pCurrentSlot != nullptr ? m_pCurrentSlot->party.customersServed : 0;
}

// Maps an order position 0..3 to the customer stored there by initPartyData's shuffle.
game::CustomerDefs::CustomerId Save::getCustomerFor(unsigned order) const
{
    if (m_pCurrentSlot == nullptr || !inRange(order, PartyData::kOrders, "getCustomerFor")) {
        return game::CustomerDefs::CUSTOMER_NONE;
    }
    return static_cast<game::CustomerDefs::CustomerId>(m_pCurrentSlot->party.orderCustomers[order]);
}

game::CustomerDefs::CustomerId Save::getCurrentCustomer() const
{
    // Once all four orders are served there is no current customer until the party data is set up
    // again.
    if (m_pCurrentSlot == nullptr || m_pCurrentSlot->party.customersServed >= PartyData::kOrders) {
        return game::CustomerDefs::CUSTOMER_NONE;
    }
    return getCustomerFor(m_pCurrentSlot->party.customersServed);
}

// Counts one delivered order. At four it flips m_orderSetToggle and then stays at four, since
// further calls return early.
void Save::advanceBowOrder()
{
    if (m_pCurrentSlot == nullptr || m_pCurrentSlot->party.customersServed >= PartyData::kOrders) {
        return;
    }
    if (++m_pCurrentSlot->party.customersServed == PartyData::kOrders) {
        // The toggle lives only in the object, so it restarts at true whenever a new Save is
        // built.
        m_orderSetToggle = !m_orderSetToggle;
    }
}

void Save::saveBow(game::CustomerDefs::CustomerId customer, BowData const& bow)
{
    // Bows are indexed by customer id, not by order position, so the customer id itself must be
    // below kOrders.
    if (m_pCurrentSlot == nullptr || !inRange(customer, PartyData::kOrders, "saveBow")) {
        return;
    }
    m_pCurrentSlot->party.bows[customer] = bow;
}

const BowData* Save::getBow(game::CustomerDefs::CustomerId customer) const
{
    if (m_pCurrentSlot == nullptr || !inRange(customer, PartyData::kOrders, "getBow")) {
        return nullptr;
    }
    // Points into the slot, so the pointer shows later saveBow writes and becomes stale if the
    // current slot changes.
    return &m_pCurrentSlot->party.bows[customer];
}

void Save::skipBowOrders()
{
    // Does nothing unless the platform reported cheats enabled when the save object was built.
    if (!s_areCheatsEnabled || m_pCurrentSlot == nullptr) {
        return;
    }
    PartyData& party = m_pCurrentSlot->party;
    // Starts at the first open order, so bows already delivered keep their ribbons.
    for (unsigned order = party.customersServed; order < PartyData::kOrders; ++order) {
        const unsigned customer = party.orderCustomers[order];
        // A customer byte of a damaged file names no bow.
        if (inRange(customer, PartyData::kOrders, "skipBowOrders")) {
            // The highest unlocked ribbon id is the argument of the draw.
            party.bows[customer].ribbon = static_cast<uint32_t>(dslib::Math::rand(m_pCurrentSlot->maxUnlockedRibbonId));
        }
    }
    // Marks the whole series served without flipping m_orderSetToggle, unlike advanceBowOrder.
    party.customersServed = PartyData::kOrders;
}

// Ribbons and stickers.

unsigned Save::getMaxUnlockedRibbonId() const
{
    return m_pCurrentSlot != nullptr ? m_pCurrentSlot->maxUnlockedRibbonId : 0;
}

unsigned Save::getNumRibbonsUnlocked() const
{
    // Counts ids 0 through the highest one, e.g. a new slot at id 2 reports 3, and id 8 reports 9
    // even though 6 and 7 were skipped.
    return m_pCurrentSlot != nullptr ? m_pCurrentSlot->maxUnlockedRibbonId + 1 : 0;
}

// Raises the highest id by one, stopping at kMaxRibbonId (23): 2 goes to 3, 5 goes to 8, and 23
// stays put. The just-unlocked flag stays set until setWasRibbonUnlocked clears it.
void Save::incrementNumRibbonsUnlocked()
{
    if (m_pCurrentSlot == nullptr || m_pCurrentSlot->maxUnlockedRibbonId >= kMaxRibbonId) {
        return;
    }
    uint32_t next = m_pCurrentSlot->maxUnlockedRibbonId + 1;
    // Ribbons 6 and 7 come with bonus items, never by unlocking.
    if (next == 6 || next == 7) {
        next = 8;
    }
    m_pCurrentSlot->maxUnlockedRibbonId = next;
    m_pCurrentSlot->ribbonJustUnlocked = 1;
}

void Save::resetNumRibbonsUnlocked()
{
    if (m_pCurrentSlot != nullptr) {
        m_pCurrentSlot->maxUnlockedRibbonId = kFirstRibbonId;
    }
}

bool Save::getWasRibbonUnlocked() const
{
    return m_pCurrentSlot != nullptr && m_pCurrentSlot->ribbonJustUnlocked != 0;
}

void Save::setWasRibbonUnlocked(bool unlocked)
{
    if (m_pCurrentSlot != nullptr) {
        m_pCurrentSlot->ribbonJustUnlocked = unlocked ? 1 : 0;
    }
}

unsigned Save::getNumStickersUnlocked() const
{
    return m_pCurrentSlot != nullptr ? m_pCurrentSlot->numStickersUnlocked : 0;
}

bool Save::canUnlockSticker() const
{
    // True for counts 0..35; incrementNumStickersUnlocked depends on it to cap the count at 36.
    return m_pCurrentSlot != nullptr && m_pCurrentSlot->numStickersUnlocked < kMaxStickers;
}

void Save::incrementNumStickersUnlocked()
{
    if (!canUnlockSticker()) {
        return;
    }
    // canUnlockSticker has already established that the slot is present, so the dereference needs
    // no second test.
    ++m_pCurrentSlot->numStickersUnlocked;
    m_pCurrentSlot->stickerJustUnlocked = 1;
}

void Save::resetNumStickersUnlocked()
{
    if (m_pCurrentSlot != nullptr) {
        m_pCurrentSlot->numStickersUnlocked = kFirstStickers;
    }
}

bool Save::getWasStickerUnlocked() const
{
    return m_pCurrentSlot != nullptr && m_pCurrentSlot->stickerJustUnlocked != 0;
}

void Save::setWasStickerUnlocked(bool unlocked)
{
    if (m_pCurrentSlot != nullptr) {
        m_pCurrentSlot->stickerJustUnlocked = unlocked ? 1 : 0;
    }
}

// Party decoration.

game::ClickableDefs::Theme Save::getBannerTheme() const
{
    // The stored byte is cast without checking that it names a theme.
    return m_pCurrentSlot != nullptr ? static_cast<game::ClickableDefs::Theme>(m_pCurrentSlot->party.bannerTheme)
                                     : game::ClickableDefs::THEME_NONE;
}

game::ClickableDefs::Theme Save::getWallpaperTheme() const
{
    return m_pCurrentSlot != nullptr ? static_cast<game::ClickableDefs::Theme>(m_pCurrentSlot->party.wallpaperTheme)
                                     : game::ClickableDefs::THEME_NONE;
}

void Save::setBannerTheme(game::ClickableDefs::Theme theme)
{
    if (m_pCurrentSlot != nullptr) {
        m_pCurrentSlot->party.bannerTheme = static_cast<uint8_t>(theme);
    }
}

void Save::setWallpaperTheme(game::ClickableDefs::Theme theme)
{
    if (m_pCurrentSlot != nullptr) {
        m_pCurrentSlot->party.wallpaperTheme = static_cast<uint8_t>(theme);
    }
}

game::ClickableDefs::Theme Save::getClickableTheme(unsigned index) const
{
    if (m_pCurrentSlot == nullptr || !inRange(index, PartyData::kClickables, "getClickableTheme")) {
        return game::ClickableDefs::THEME_NONE;
    }
    return static_cast<game::ClickableDefs::Theme>(m_pCurrentSlot->party.clickableThemes[index]);
}

void Save::setClickableTheme(unsigned index, game::ClickableDefs::Theme theme)
{
    if (m_pCurrentSlot != nullptr && inRange(index, PartyData::kClickables, "setClickableTheme")) {
        m_pCurrentSlot->party.clickableThemes[index] = static_cast<uint8_t>(theme);
    }
}

// The bit is computed before the type is checked, but it is only used once isPartyInteractable has
// passed, e.g. TYPE_BALLOON gives bit 0 and TYPE_SETTING bit 7.
game::InteractableDefs::Variant Save::getVariant(game::InteractableDefs::Type type) const
{
    const unsigned bit = type - game::InteractableDefs::TYPE_BALLOON;
    if (m_pCurrentSlot == nullptr || !isPartyInteractable(type, "getVariant")) {
        return game::InteractableDefs::VARIANT_NONE;
    }
    // A clear bit reads back as variant 0 and a set bit as variant 1; setVariant clears the bit
    // for VARIANT_A and sets it for the other accepted values.
    return static_cast<game::InteractableDefs::Variant>((m_pCurrentSlot->party.variantBits >> bit) & 1u);
}

void Save::setVariant(game::InteractableDefs::Type type, game::InteractableDefs::Variant variant)
{
    const unsigned bit = type - game::InteractableDefs::TYPE_BALLOON;
    if (m_pCurrentSlot == nullptr || !isPartyInteractable(type, "setVariant") ||
        variant > game::InteractableDefs::VARIANT_NONE) {
        return;
    }
    uint8_t& bits = m_pCurrentSlot->party.variantBits;
    bits = static_cast<uint8_t>(variant == game::InteractableDefs::VARIANT_A ? bits & ~(1u << bit) : bits | (1u << bit));
}

unsigned Save::getNumStickersPlaced() const
{
    if (m_pCurrentSlot == nullptr) {
        return 0;
    }
    // A count past the sticker records (a stored low byte, or a damaged file) would name records
    // that do not exist.
    return std::min<unsigned>(m_pCurrentSlot->party.numStickersPlaced, PartyData::kStickers);
}

void Save::setNumStickersPlaced(unsigned count)
{
    if (m_pCurrentSlot == nullptr) {
        return;
    }
    // Only the low byte is stored, e.g. 300 is kept as 44; getNumStickersPlaced clamps what it
    // reads back.
    m_pCurrentSlot->party.numStickersPlaced = static_cast<uint8_t>(count);
    // The tracker is told on every call, whether or not the count changed.
    if (tracker() != nullptr) {
        tracker()->updatePartyStickerGoals();
    }
}

const StickerData* Save::getStickerData(unsigned index) const
{
    if (m_pCurrentSlot == nullptr || !inRange(index, PartyData::kStickers, "getStickerData")) {
        return nullptr;
    }
    return &m_pCurrentSlot->party.stickers[index];
}

void Save::setStickerData(unsigned index, unsigned short stickerId, unsigned short x, unsigned short y)
{
    if (m_pCurrentSlot != nullptr && inRange(index, PartyData::kStickers, "setStickerData")) {
        // Replaces the whole record; the placed count is kept apart and is set with
        // setNumStickersPlaced.
        m_pCurrentSlot->party.stickers[index] = StickerData{stickerId, x, y};
    }
}

bool Save::getHasVisitedPartyDeco() const
{
    return m_pCurrentSlot != nullptr && m_pCurrentSlot->party.visitedPartyDeco != 0;
}

void Save::setHasVisitedPartyDeco()
{
    if (m_pCurrentSlot == nullptr) {
        return;
    }
    // The tracker is told before the flag is stored, and on every call, not only the first visit.
    if (tracker() != nullptr) {
        tracker()->updatePartyPrepGoal();
    }
    m_pCurrentSlot->party.visitedPartyDeco = 1;
}

// The assistant's outfit.

const OrletCustomOutfitData* Save::getOrletOutfit() const
{
    return m_pCurrentSlot != nullptr ? &m_pCurrentSlot->orletOutfit : nullptr;
}

void Save::setOrletOutfit(OrletCustomOutfitData const& outfit)
{
    if (m_pCurrentSlot == nullptr) {
        return;
    }
    // The outfit is copied as raw bytes over the slot's record; saveGame then writes the save at
    // once.
    std::memcpy(static_cast<void*>(&m_pCurrentSlot->orletOutfit), &outfit, sizeof outfit);
    saveGame(false, SAVE_TYPE_INDICATOR, false);
}

// Minigames.

MinigameData* Save::minigame(game::MinigamesEnum::GameType game, const char* operation)
{
    if (m_pCurrentSlot == nullptr || !inRange(game, kGameTypes, operation)) {
        return nullptr;
    }
    return &m_pCurrentSlot->minigames[game];
}

const MinigameData* Save::minigame(game::MinigamesEnum::GameType game, const char* operation) const
{
    // The const overload reuses the non-const lookup, which only reads the slot.
    return const_cast<Save*>(this)->minigame(game, operation);
}

bool Save::getHasPlayed(game::MinigamesEnum::GameType game) const
{
    const MinigameData* data = minigame(game, "getHasPlayed");
    return data != nullptr && data->playthroughs != 0;
}

unsigned Save::getMinigameLevel(game::MinigamesEnum::GameType game) const
{
    const MinigameData* data = minigame(game, "getMinigameLevel");
    return data != nullptr ? data->level : 0;
}

unsigned Save::getMinigameSubLevel(game::MinigamesEnum::GameType game) const
{
    const MinigameData* data = minigame(game, "getMinigameSubLevel");
    return data != nullptr ? data->subLevel : 0;
}

void Save::incrementNumMinigamePlaythroughs(game::MinigamesEnum::GameType game)
{
    MinigameData* data = minigame(game, "incrementNumMinigamePlaythroughs");
    // The playthrough count stops at 255 instead of wrapping back to zero.
    if (data != nullptr && data->playthroughs != 0xFF) {
        ++data->playthroughs;
    }
}

unsigned Save::getNumMinigamePlaythroughs(game::MinigamesEnum::GameType game) const
{
    const MinigameData* data = minigame(game, "getNumMinigamePlaythroughs");
    return data != nullptr ? data->playthroughs : 0;
}

unsigned Save::getNumQuestionsSinceLastEval(game::MinigamesEnum::GameType game) const
{
    const MinigameData* data = minigame(game, "getNumQuestionsSinceLastEval");
    return data != nullptr ? data->questionsSinceEval : 0;
}

unsigned Save::incrementNumQuestionsSinceLastEval(game::MinigamesEnum::GameType game, unsigned n)
{
    MinigameData* data = minigame(game, "incrementNumQuestionsSinceLastEval");
    if (data == nullptr) {
        return 0;
    }
    // The 8-bit counter wraps, e.g. 250 + 10 stores and returns 4.
    data->questionsSinceEval = static_cast<uint8_t>(data->questionsSinceEval + n);
    return data->questionsSinceEval;
}

void Save::resetNumQuestionsSinceLastEval(game::MinigamesEnum::GameType game)
{
    if (MinigameData* data = minigame(game, "resetNumQuestionsSinceLastEval")) {
        data->questionsSinceEval = 0;
    }
}

unsigned Save::getNumCorrectAnswersFor(game::MinigamesEnum::GameType game) const
{
    const MinigameData* data = minigame(game, "getNumCorrectAnswersFor");
    return data != nullptr ? data->correctAnswers : 0;
}

unsigned Save::incrementNumCorrectAnswersFor(game::MinigamesEnum::GameType game, unsigned n)
{
    MinigameData* data = minigame(game, "incrementNumCorrectAnswersFor");
    if (data == nullptr) {
        return 0;
    }
    // Wraps the same way as the question counter: 200 + 100 stores and returns 44.
    data->correctAnswers = static_cast<uint8_t>(data->correctAnswers + n);
    return data->correctAnswers;
}

void Save::resetNumCorrectAnswersFor(game::MinigamesEnum::GameType game)
{
    if (MinigameData* data = minigame(game, "resetNumCorrectAnswersFor")) {
        data->correctAnswers = 0;
    }
}

// Raises the sub-level until the current level's maximum; at the maximum it moves to the next
// level at sub-level 1, but only from levels 1 and 2. So with a maximum of 4, level 3 sub-level 4
// stays unchanged. Achievement events are checked along the way, and only curricular games log the
// change.
void Save::levelUp(game::MinigamesEnum::GameType game)
{
    MinigameData* data = minigame(game, "levelUp");
    if (data == nullptr) {
        return;
    }
    const unsigned subLevel = data->subLevel;
    const unsigned level = data->level;
    const bool curricular = game::isCurricularGame(game);
    // The maximum is taken for the level before the change and decides which branch runs.
    const unsigned subLevelMax = game::getSubLevelMax(game, level);
    game::AchievementsInterface* achievements = tracker();
    bool changed = false;
    if (subLevel < subLevelMax) {
        // The bow designer has no maximum: its sub-level byte simply counts on (and wraps).
        data->subLevel = static_cast<uint8_t>(subLevel + 1);
        changed = true;
        if (achievements != nullptr) {
            // Fires the game's max-level event when, at level 3 or above, the new sub-level
            // reaches the maximum, e.g. sub-level 3 to 4 with a maximum of 4.
            if (curricular && level > 2 && subLevel + 1 >= subLevelMax) {
                achievements->trackEvent(game::achievements::MAX_LEVEL_TRACK_ACHIEVEMENT_IDS[game]);
            }
            // Event 26 is checked only for ribbon roundup at level 3, when the new sub-level
            // passes 5 and the event has not already fired.
            if (game == game::MinigamesEnum::RIBBON_ROUNDUP && !achievements->hasSingleFireTrackEvent(26) &&
                level == 3 && subLevel + 1 > 5) {
                achievements->trackEvent(26);
            }
        }
    } else {
        if (level <= 2) {
            data->level = static_cast<uint8_t>(level + 1);
            data->subLevel = 1;
            changed = true;
        }
        // Event 27 needs butterfly bows already at level 3 and at its maximum sub-level, with that
        // sub-level above 2.
        if (achievements != nullptr && game == game::MinigamesEnum::BUTTERFLY_BOWS &&
            !achievements->hasSingleFireTrackEvent(27) && level == 3 && subLevel > 2) {
            achievements->trackEvent(27);
        }
    }
    // Only real changes of curricular games are logged and flagged for the level notifier.
    if (curricular && changed) {
        logLevelChange(game, true);
        game::LevelNotifier::ms_userJustLeveledUp = true;
    }
}

// Steps back one sub-level, or from sub-level 1 to the previous level's maximum, e.g. level 2
// sub-level 1 becomes level 1 at getSubLevelMax(game, 1). Level 1 sub-level 1 does not change.
void Save::levelDown(game::MinigamesEnum::GameType game)
{
    MinigameData* data = minigame(game, "levelDown");
    if (data == nullptr) {
        return;
    }
    const unsigned subLevel = data->subLevel;
    const unsigned level = data->level;
    bool changed = false;
    if (subLevel >= 2) {
        // Leaving butterfly bows level 3 from sub-level 3 or above resets event 27, so levelUp can
        // fire it again; stepping down from sub-level 2 leaves it alone.
        if (game == game::MinigamesEnum::BUTTERFLY_BOWS && level == 3 && subLevel != 2 && tracker() != nullptr) {
            tracker()->resetSingleFireTrackEvent(27);
        }
        data->subLevel = static_cast<uint8_t>(subLevel - 1);
        changed = true;
    } else if (level >= 2) {
        data->level = static_cast<uint8_t>(level - 1);
        data->subLevel = static_cast<uint8_t>(game::getSubLevelMax(game, level - 1));
        changed = true;
    }
    if (game::isCurricularGame(game) && changed) {
        logLevelChange(game, false);
    }
}

// Reads the slot without checks: both callers reach it only after minigame() has returned a record
// for this game. The text reads level.sub-level, e.g. "2.3", and nothing is logged when the app
// has no log file.
void Save::logLevelChange(game::MinigamesEnum::GameType game, bool up) const
{
    const MinigameData& data = m_pCurrentSlot->minigames[game];
    const Glib::ustring text = std::to_string(data.level) + "." + std::to_string(data.subLevel);
    CLogFile* log = CAppManager::Instance()->GetLogFile();
    if (log == nullptr) {
        return;
    }
    if (up) {
        log->Append(LogData::Velkarine::CLevelUp(text));
    } else {
        log->Append(LogData::Velkarine::CLevelDown(text));
    }
}

// Answer streaks.

void Save::incrementStreak(unsigned index, unsigned n)
{
    if (m_pCurrentSlot != nullptr && inRange(index, kStreaks, "incrementStreak")) {
        uint8_t& streak = m_pCurrentSlot->answerStreaks.streaks[index];
        // The streak byte wraps, e.g. 255 + 1 stores 0.
        streak = static_cast<uint8_t>(streak + n);
    }
}

unsigned Save::getCurStreak(unsigned index) const
{
    if (m_pCurrentSlot == nullptr || !inRange(index, kStreaks, "getCurStreak")) {
        return 0;
    }
    return m_pCurrentSlot->answerStreaks.streaks[index];
}

void Save::resetStreak(unsigned index)
{
    if (m_pCurrentSlot != nullptr && inRange(index, kStreaks, "resetStreak")) {
        m_pCurrentSlot->answerStreaks.streaks[index] = 0;
    }
}

// Home-room progress.

void Save::setHasVisitedHomeBefore()
{
    if (m_pCurrentSlot != nullptr) {
        m_pCurrentSlot->homeArea.visitedHome = 1;
    }
}

bool Save::getHasVisitedHomeBefore() const
{
    return m_pCurrentSlot != nullptr && m_pCurrentSlot->homeArea.visitedHome != 0;
}

void Save::setPhoneWasHeard()
{
    if (m_pCurrentSlot != nullptr) {
        m_pCurrentSlot->homeArea.phoneHeard = 1;
    }
}

bool Save::hasPlayerHeardPhoneBefore() const
{
    return m_pCurrentSlot != nullptr && m_pCurrentSlot->homeArea.phoneHeard != 0;
}

void Save::incrementTobbleTaps()
{
    // Both home-room counters stop at kTapLimit (254).
    if (m_pCurrentSlot != nullptr && m_pCurrentSlot->homeArea.petTaps < kTapLimit) {
        ++m_pCurrentSlot->homeArea.petTaps;
    }
}

void Save::incrementWhirranixFinds()
{
    if (m_pCurrentSlot != nullptr && m_pCurrentSlot->homeArea.clockBirdFinds < kTapLimit) {
        ++m_pCurrentSlot->homeArea.clockBirdFinds;
    }
}

// Works only while the home state is the current game state. The int index becomes unsigned, so a
// negative index fails inRange. An already-set bit returns before the tracker is called, so each
// touch updates the goal once.
void Save::noteHomeTouch(uint8_t& bits, int index, int count, const char* operation)
{
    dslib::BaseGame* game = the.m_pGame;
    dslib::GameState* state = game != nullptr ? game->getCurrentState() : nullptr;
    if (state == nullptr || state->getId() != game::HomeState::ID) {
        return;
    }
    const unsigned bit = static_cast<unsigned>(index);
    if (!inRange(bit, static_cast<unsigned>(count), operation) || (bits & (1u << bit)) != 0) {
        return;
    }
    bits = static_cast<uint8_t>(bits | (1u << bit));
    if (tracker() != nullptr) {
        tracker()->updateHomeScreenHeroGoal();
    }
}

void Save::noteTouchedHomeCharacter(int index)
{
    if (m_pCurrentSlot != nullptr) {
        noteHomeTouch(m_pCurrentSlot->homeArea.charactersTouched, index, kHomeCharacters, "noteTouchedHomeCharacter");
    }
}

void Save::noteTouchedHomeInteractable(int index)
{
    if (m_pCurrentSlot != nullptr) {
        noteHomeTouch(m_pCurrentSlot->homeArea.interactablesTouched, index, kHomeInteractables,
                      "noteTouchedHomeInteractable");
    }
}

void Save::noteTouchedHomeAreaButton(int index)
{
    if (m_pCurrentSlot != nullptr) {
        noteHomeTouch(m_pCurrentSlot->homeArea.areaButtonsTouched, index, kHomeAreaButtons,
                      "noteTouchedHomeAreaButton");
    }
}

unsigned Save::getNumHomeScreenInteractions() const
{
    if (m_pCurrentSlot == nullptr) {
        return 0;
    }
    // Only the bits of real characters, interactables and buttons count, so a damaged file cannot
    // push the total past 18.
    const HomeAreaData& home = m_pCurrentSlot->homeArea;
    // The masks keep 4, 7 and 7 bits, so the total is at most 4 + 7 + 7 = 18.
    return game::bitCount(home.charactersTouched & ((1u << kHomeCharacters) - 1)) +
           game::bitCount(home.interactablesTouched & ((1u << kHomeInteractables) - 1)) +
           game::bitCount(home.areaButtonsTouched & ((1u << kHomeAreaButtons) - 1));
}

void Save::noteAreaPlaythrough(HomeAreaData::AreasPlayedId id)
{
    if (m_pCurrentSlot != nullptr && inRange(id, HomeAreaData::AREA_COUNT, "noteAreaPlaythrough")) {
        // Each area id owns one bit; a repeated playthrough leaves it set.
        m_pCurrentSlot->homeArea.areasPlayed = static_cast<uint8_t>(m_pCurrentSlot->homeArea.areasPlayed | (1u << id));
    }
}

bool Save::haveAllAreasBeenPlayed() const
{
    // All areas count as played once six bits are set, whatever higher bits hold.
    return m_pCurrentSlot != nullptr && game::bitCount(m_pCurrentSlot->homeArea.areasPlayed) >= 6;
}

// Story cutscenes.

bool Save::getHasStoryCSPlayed(unsigned index) const
{
    if (m_pCurrentSlot == nullptr || !inRange(index, kStoryCutscenes, "getHasStoryCSPlayed")) {
        return false;
    }
    // One bit per cutscene 0..2; setHasStoryCSPlayed only ever sets these bits, and no operation
    // here clears them.
    return (m_pCurrentSlot->storyCutscenesPlayed & (1u << index)) != 0;
}

void Save::setHasStoryCSPlayed(unsigned index)
{
    if (m_pCurrentSlot != nullptr && inRange(index, kStoryCutscenes, "setHasStoryCSPlayed")) {
        m_pCurrentSlot->storyCutscenesPlayed = static_cast<uint8_t>(m_pCurrentSlot->storyCutscenesPlayed | (1u << index));
    }
}

// Dress-up colour draws.

void Save::requestRandColorSampleForODCurriculum(int count, std::vector<unsigned>& out)
{
    if (m_pCurrentSlot == nullptr) {
        return;
    }
    // The output is cleared only when a slot exists, so without one it keeps what it held before.
    out.clear();
    // Compared unsigned: a negative count asks for the most too.
    const unsigned wanted = std::min(static_cast<unsigned>(count), 3u);
    // The queue is refilled before the loop whenever it holds fewer colours than wanted. A count
    // of 0 asks for nothing, so an empty queue is then left empty.
    if (m_colorQueue.size() < wanted) {
        initODRandColorList();
    }
    for (unsigned i = 0; i < wanted; ++i) {
        if (m_colorQueue.empty()) {
            initODRandColorList();
        }
        out.push_back(m_colorQueue.front());
        m_colorQueue.erase(m_colorQueue.begin());
    }
    // colorsTaken counts draws since the last refill, e.g. refill then draw 3 leaves 3; the next
    // initODRandColorList reads it to decide whether to resume.
    m_pCurrentSlot->colorsTaken = static_cast<uint8_t>(m_pCurrentSlot->colorsTaken + wanted);
}

// Rebuilds the object's queue from the slot's permutation, either resuming after the colours drawn
// last time or reshuffling all five; it also resets the draw count. The queue itself is not stored
// in the slot.
void Save::initODRandColorList()
{
    Slot* slot = m_pCurrentSlot;
    if (slot == nullptr) {
        return;
    }
    // Captured before the reset below, since the resume decision needs the count from before this
    // refill.
    const unsigned taken = slot->colorsTaken;
    uint32_t* permutation = slot->colorPermutation;
    // Any entry that is not a colour (5 is the game's "unset"; higher values only come from a damaged
    // file) starts the permutation afresh, so no draw hands out a colour that does not exist.
    if (std::any_of(permutation, permutation + Slot::kColors, [](uint32_t color) { return color >= Slot::kNoColor; })) {
        for (unsigned i = 0; i < Slot::kColors; ++i) {
            permutation[i] = i;
        }
    }
    slot->colorsTaken = 0;
    m_colorQueue.clear();
    // Resume where the last run stopped: the colours not drawn yet come first. A count past the five
    // colours (only from a damaged file) cannot be resumed and is reshuffled instead.
    if (slot->colorListResumed == 0 && taken != 0 && taken <= Slot::kColors) {
        // With taken 3 the queue becomes permutation[3], [4], [0], [1], [2]: the two undrawn
        // colours come first.
        for (unsigned i = 0; i < Slot::kColors; ++i) {
            m_colorQueue.push_back(permutation[(taken + i) % Slot::kColors]);
        }
        // Setting the flag means the next refill shuffles instead of resuming, so resuming and
        // reshuffling take turns.
        slot->colorListResumed = 1;
        return;
    }
    // Shuffles all five positions, each one swapped with a random position 0..i.
    for (unsigned i = 1; i < Slot::kColors; ++i) {
        const unsigned j = static_cast<unsigned>(std::rand()) % (i + 1);
        std::swap(permutation[i], permutation[j]);
    }
    // The queue copies the new order, while the permutation stays in the slot for a later resume.
    m_colorQueue.assign(permutation, permutation + Slot::kColors);
    slot->colorListResumed = 0;
}

}  // namespace save
