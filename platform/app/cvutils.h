// Small questions about the platform: the player's name, the device variant, the locale.
#pragma once

#include <string>

namespace cvutils {

// "Guest" for the guest player (id 3), else the name in the current player's profile.
std::string getPlayerName();
// The platform name as a number: "Vistrel" 0, "MAVE" 1, "Tolven" 2, "PERISTAL" 3, any other 4.
int getPlatform();
// The newer device generation: "MAVE" or "PERISTAL".
bool isTX900Device();
// 1 for "en-gb", 2 for "en-au", 0 for any other locale.
int getLocality();

}  // namespace cvutils
