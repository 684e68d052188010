// The home room's game state.
#pragma once

#include "dslib/scene/GameState.h"

namespace game {

// Least form: registered and created; the home room is not built yet.
class HomeState : public dslib::GameState {
public:
    static dslib::GameStateID const ID;

    dslib::GameStateID getId() override { return ID; }
};

}  // namespace game
