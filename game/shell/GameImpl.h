// The game's hooks into the engine's game loop.
#pragma once

#include "dslib/scene/BaseGameImpl.h"

namespace game {

// Least form: the start-up state, the history size and the tear-down of the globals.
class GameImpl : public dslib::BaseGameImpl {
public:
    dslib::GameStateID getStartupStateID() override;
    unsigned getGameStateHistorySize() override { return 5; }
    void destroyGlobals() override;
};

}  // namespace game
