// Bonus items (trinklets) that the player downloads: which are present for the current player, which
// the player has switched on in the save slot, and what the narrator says about each.
#pragma once

#include <cstdint>

namespace game {

// Static members only; never instantiated.
class Trinklet {
public:
    // The item number, 0 to 7: a pack's item type minus 1.
    using ID = uint8_t;
    static constexpr unsigned kCount = 8;

    // Bit n: item n was found for the current player. Bits are only ever added.
    static uint32_t m_sTrinkLetsAvailable;

    static bool isAvailable(ID id);
    // The current slot exists, the item is available and its bit in the slot is set.
    static bool isActivated(ID id);
    // Sets or clears the item's bit in the current slot without checking availability and without
    // saving; nothing without a current slot.
    static void setActivated(ID id, bool on);
    // Marks the item types found in the player's downloaded item folders as available and switches
    // each found item on in the current slot.
    static void initAvailableTrinklets();
    // An unavailable item: its name, then that the player does not have it. An available item that
    // is on: that the player has it, its name and its description. Otherwise nothing.
    static void playTrinkletVOPhrase(ID id);

    Trinklet() = delete;
};

}  // namespace game
