// The home room as the home state builds it: the room on its own "Hud_Home" HUD.
#pragma once

#include "game/rooms/HomeLevel.h"
#include "game/rooms/OrletEvents.h"

namespace game {

class HomeScreen : public HomeLevel {
public:
    explicit HomeScreen(OrletEvents::OrletEventsEnum event);
};

}  // namespace game
