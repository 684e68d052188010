// The game's first state: holds the game still with input off, loads the save game and moves on to
// the opening splash screens.
#pragma once

#include <cstdint>

#include "dslib/scene/GameState.h"

namespace game {

// Loads the save and binds the badge tracker to it in its 10th frame, then requests the splash
// cutscene, without a wipe, in its 20th. Shows nothing of its own.
class StartupState : public dslib::GameState {
public:
    static constexpr int32_t kLoadFrames = 10;
    static constexpr int32_t kLeaveFrames = 10;
    static dslib::GameStateID const ID;

    StartupState();
    ~StartupState() override;

    dslib::GameStateID getId() override { return ID; }
    void update() override;

private:
    int32_t m_loadCountdown = kLoadFrames;
    int32_t m_leaveCountdown = kLeaveFrames;
};

} // namespace game
