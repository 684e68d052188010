// The party room's game state.
#pragma once

#include "dslib/scene/GameState.h"

namespace game {

// Least form: registered and created, with the end-of-frame step the game hooks call; the party
// level is not built yet.
class PartyState : public dslib::GameState {
public:
    static dslib::GameStateID const ID;

    dslib::GameStateID getId() override { return ID; }
    // Removes the level's spawned objects flagged dead.
    void postFrame() {}
};

}  // namespace game
