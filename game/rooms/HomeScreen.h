// The home room: the bow shop.
#pragma once

#include "game/rooms/GameLevelStandard.h"
#include "game/rooms/OrletEvents.h"

namespace game {

// Least form: the level base of the home level with the arrival event it was built for; the room's
// HUD, objects and scripts are missing.
class HomeScreen : public GameLevelStandard {
public:
    explicit HomeScreen(OrletEvents::OrletEventsEnum event) : GameLevelStandard(0), m_arrivalEvent(event) {}

    OrletEvents::OrletEventsEnum getArrivalEvent() const { return m_arrivalEvent; }

private:
    OrletEvents::OrletEventsEnum m_arrivalEvent;
};

}  // namespace game
