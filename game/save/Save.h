// The game's save object: the one save slot over the engine's persistence, the header values of the
// save file and typed operations on every field of the slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/save/SaveSlotManager.h"
#include "game/minigame/MinigameDefs.h"
#include "game/save/Slot.h"
#include "game/data/ClickableDefs.h"
#include "game/data/CustomerDefs.h"
#include "game/data/InteractableDefs.h"

namespace save {

using SlotManager = dslib::SaveSlotManager<Slot, CentralGameSettings, 1u, 0u, dslib::NO_GLOBAL_SETTINGS>;

// Every operation works on the current slot and checks its index or game type against the slot's
// arrays: out of range (or without a slot) a getter answers its "none" value and a setter does
// nothing, with a debug message. Setters do not save unless their comment says so.
class Save : public SlotManager {
public:
    static constexpr uint32_t kBackupVersion = 36;
    // The letters "PELN" as a little-endian word.
    static constexpr uint32_t kMagicNumber = 'P' | ('E' << 8) | ('L' << 16) | (uint32_t('N') << 24);
    static constexpr unsigned kMaxRibbonId = 23;
    static constexpr unsigned kFirstRibbonId = 2;
    static constexpr unsigned kMaxStickers = 36;
    static constexpr unsigned kFirstStickers = 3;

    // Reads the developer switch once (only skipBowOrders consults it).
    Save();
    ~Save() override;

    unsigned getBackupVersion() const override { return kBackupVersion; }
    unsigned getMagicNumber() const override { return kMagicNumber; }
    std::string getLoadingSpriteLocation() const override { return "ui/loading"; }
    bool getDialogButtonOkPosition(dslib::basic_sVector<int>& position) const override;

    void initGlobalSettings() override {}
    // Slot 0 gets the defaults of a new player; other indices do nothing.
    void initSlot(unsigned slot) override;
    // A new series of bow orders and an undecorated party room; does not save.
    void initPartyData();
    // 1 for the platform's guest player (id 3) or a grade with bit 7 set, else 2.
    static unsigned getStartingLevel(unsigned char grade, unsigned char playerId);

    // Bow orders and bows.
    unsigned getNumCustomersServed() const;
    game::CustomerDefs::CustomerId getCustomerFor(unsigned order) const;
    game::CustomerDefs::CustomerId getCurrentCustomer() const;
    void advanceBowOrder();
    void saveBow(game::CustomerDefs::CustomerId customer, BowData const& bow);
    const BowData* getBow(game::CustomerDefs::CustomerId customer) const;
    // Developer switch only: random ribbons for the orders still open, then all four served.
    void skipBowOrders();
    // Flips each time the fourth order of a set is delivered; not saved.
    bool getOrderSetToggle() const { return m_orderSetToggle; }

    // Ribbons and stickers.
    unsigned getMaxUnlockedRibbonId() const;
    unsigned getNumRibbonsUnlocked() const;
    void incrementNumRibbonsUnlocked();
    void resetNumRibbonsUnlocked();
    bool getWasRibbonUnlocked() const;
    void setWasRibbonUnlocked(bool unlocked);
    unsigned getNumStickersUnlocked() const;
    bool canUnlockSticker() const;
    void incrementNumStickersUnlocked();
    void resetNumStickersUnlocked();
    bool getWasStickerUnlocked() const;
    void setWasStickerUnlocked(bool unlocked);

    // Party decoration.
    game::ClickableDefs::Theme getBannerTheme() const;
    game::ClickableDefs::Theme getWallpaperTheme() const;
    void setBannerTheme(game::ClickableDefs::Theme theme);
    void setWallpaperTheme(game::ClickableDefs::Theme theme);
    game::ClickableDefs::Theme getClickableTheme(unsigned index) const;
    void setClickableTheme(unsigned index, game::ClickableDefs::Theme theme);
    game::InteractableDefs::Variant getVariant(game::InteractableDefs::Type type) const;
    void setVariant(game::InteractableDefs::Type type, game::InteractableDefs::Variant variant);
    unsigned getNumStickersPlaced() const;
    // Also updates the sticker badge goals, which saves.
    void setNumStickersPlaced(unsigned count);
    const StickerData* getStickerData(unsigned index) const;
    void setStickerData(unsigned index, unsigned short stickerId, unsigned short x, unsigned short y);
    bool getHasVisitedPartyDeco() const;
    void setHasVisitedPartyDeco();

    // The assistant's outfit.
    const OrletCustomOutfitData* getOrletOutfit() const;
    // Saves at once.
    void setOrletOutfit(OrletCustomOutfitData const& outfit);

    // Minigames.
    bool getHasPlayed(game::MinigamesEnum::GameType game) const;
    unsigned getMinigameLevel(game::MinigamesEnum::GameType game) const;
    unsigned getMinigameSubLevel(game::MinigamesEnum::GameType game) const;
    void incrementNumMinigamePlaythroughs(game::MinigamesEnum::GameType game);
    unsigned getNumMinigamePlaythroughs(game::MinigamesEnum::GameType game) const;
    unsigned getNumQuestionsSinceLastEval(game::MinigamesEnum::GameType game) const;
    // Adds n to the 8-bit counter; returns the new value.
    unsigned incrementNumQuestionsSinceLastEval(game::MinigamesEnum::GameType game, unsigned n);
    void resetNumQuestionsSinceLastEval(game::MinigamesEnum::GameType game);
    unsigned getNumCorrectAnswersFor(game::MinigamesEnum::GameType game) const;
    unsigned incrementNumCorrectAnswersFor(game::MinigamesEnum::GameType game, unsigned n);
    void resetNumCorrectAnswersFor(game::MinigamesEnum::GameType game);
    void resetAllMinigameFlags(game::MinigamesEnum::GameType) {}
    void levelUp(game::MinigamesEnum::GameType game);
    void levelDown(game::MinigamesEnum::GameType game);

    // Answer streaks.
    void incrementStreak(unsigned index, unsigned n);
    unsigned getCurStreak(unsigned index) const;
    void resetStreak(unsigned index);

    // Home-room progress.
    void setHasVisitedHomeBefore();
    bool getHasVisitedHomeBefore() const;
    void setPhoneWasHeard();
    bool hasPlayerHeardPhoneBefore() const;
    void incrementTobbleTaps();
    void incrementWhirranixFinds();
    // Only in the home state; a new touch updates the home-screen badge goal, which saves.
    void noteTouchedHomeCharacter(int index);
    void noteTouchedHomeInteractable(int index);
    void noteTouchedHomeAreaButton(int index);
    unsigned getNumHomeScreenInteractions() const;
    void noteAreaPlaythrough(HomeAreaData::AreasPlayedId id);
    bool haveAllAreasBeenPlayed() const;

    // Story cutscenes.
    bool getHasStoryCSPlayed(unsigned index) const;
    void setHasStoryCSPlayed(unsigned index);

    // Dress-up colour draws: up to three colours from the front of a queue of the five colours.
    void requestRandColorSampleForODCurriculum(int count, std::vector<unsigned>& out);
    void initODRandColorList();
    const std::vector<unsigned>& getColorQueue() const { return m_colorQueue; }

private:
    // The game's minigame record, or null (with a debug message) for a type outside 0..3.
    MinigameData* minigame(game::MinigamesEnum::GameType game, const char* operation);
    const MinigameData* minigame(game::MinigamesEnum::GameType game, const char* operation) const;
    // Sets the bit of a home touch while the home state runs and, when it is new, updates the goal.
    void noteHomeTouch(uint8_t& bits, int index, int count, const char* operation);
    // Appends the level text of the game's new level to the usage log.
    void logLevelChange(game::MinigamesEnum::GameType game, bool up) const;

    std::vector<unsigned> m_colorQueue;
    bool m_orderSetToggle = true;
};

}  // namespace save
