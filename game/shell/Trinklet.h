// Bonus items (trinklets) that the player downloads.
#pragma once

namespace game {

// Least form: the scan of the downloaded items at start-up.
class Trinklet {
public:
    // Marks the item types found in the player's downloaded item folders as available.
    static void initAvailableTrinklets();
};

}  // namespace game
