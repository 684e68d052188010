// The game's first state: loads the save game and moves on to the title's first menu.
#pragma once

#include "dslib/scene/GameState.h"

namespace game {

// Least form: registered and created; it does nothing yet.
class StartupState : public dslib::GameState {
public:
    static dslib::GameStateID const ID;

    dslib::GameStateID getId() override { return ID; }
};

} // namespace game
