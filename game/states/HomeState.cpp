/*
 * Enters the home room: it reads the arrival event from the state parameters, defaulting to none,
 * sets the room gravity, and then builds and starts the home level with that event.
 */
#include "game/states/HomeState.h"

#include "dslib/scene/BaseGame.h"
#include "game/shell/Globals.h"

namespace game {

dslib::GameStateID const HomeState::ID = dslib::GameState::initAndGetId<HomeState>(false, "HomeState");

HomeState::HomeState()
{
    OrletEvents::OrletEventsEnum event = OrletEvents::NO_EVENT;
    if (the.m_pGame != nullptr) {
        if (auto parameters = the.m_pGame->getGameStateParameters<HomeStateParams>()) {
            event = parameters->event;
        }
    }
    setRoomPhysics();
    startLevel(new HomeScreen(event));
}

}  // namespace game
