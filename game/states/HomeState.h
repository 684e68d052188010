// The home room's game state.
#pragma once

#include "dslib/scene/GameStateParameters.h"
#include "game/rooms/HomeScreen.h"
#include "game/rooms/OrletEvents.h"
#include "game/states/RoomState.h"

namespace game {

struct HomeStateParams : dslib::GameStateParameters {
    explicit HomeStateParams(OrletEvents::OrletEventsEnum arrival) : event(arrival) {}

    OrletEvents::OrletEventsEnum event;
};

// Builds the home level for the arrival event it was requested with (none without parameters) and
// deletes it when the state ends.
class HomeState : public RoomState<HomeScreen> {
public:
    static dslib::GameStateID const ID;

    HomeState();

    dslib::GameStateID getId() override { return ID; }
};

}  // namespace game
