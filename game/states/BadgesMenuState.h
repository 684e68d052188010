// The badge gallery's game state.
#pragma once

#include "game/states/RXPState.h"

namespace game {

// Least form: registered, a title-level state left out of the history; the badges menu it holds is
// missing.
class BadgesMenuState : public RXPState {
public:
    static dslib::GameStateID const ID;

    dslib::GameStateID getId() override { return ID; }
    bool shouldBeRecorded() const override { return false; }
};

}  // namespace game
