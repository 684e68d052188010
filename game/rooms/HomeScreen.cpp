#include "game/rooms/HomeScreen.h"

#include "game/shell/Hud.h"

namespace game {

// Builds the home room on a new "Hud_Home" HUD, which HomeLevel then owns.
HomeScreen::HomeScreen(OrletEvents::OrletEventsEnum event) : HomeLevel(new Hud("Hud_Home"), event) {}

}  // namespace game
