// The game's first state: loads the save game and moves on to the title's first menu.
#pragma once

#include <cstdint>

#include "dslib/scene/GameState.h"

namespace game {

// Least form: loads the save game and binds the badge tracker to it in its 10th frame; holding
// input off and moving on to the first menu are not there yet.
class StartupState : public dslib::GameState {
public:
    static dslib::GameStateID const ID;

    dslib::GameStateID getId() override { return ID; }
    void update() override;

private:
    int32_t m_loadCountdown = 10;
};

} // namespace game
