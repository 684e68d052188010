// The level base of the home and party rooms.
#pragma once

#include "game/vfx/VFXManager.h"

namespace dslib {
struct InputEvent;
}

namespace game {

// Least form: owns the room's visual-effect manager and updates it once per level update; the
// spawn-list check and the pause calls the game states make do nothing yet.
class GameLevelStandard {
public:
    explicit GameLevelStandard(unsigned levelType);
    virtual ~GameLevelStandard() = default;
    GameLevelStandard(const GameLevelStandard&) = delete;
    GameLevelStandard& operator=(const GameLevelStandard&) = delete;

    // The effects come last in the level's update.
    virtual void update();
    virtual void handleInput(const dslib::InputEvent&) {}
    virtual void spawnLevelObjects() {}
    virtual void setLevelMusic() {}

    // Deletes the spawned objects flagged dead.
    void checkSpawnList() {}
    void performEventsBaseOnPauseStatus(bool) {}
    // True refuses a pause.
    bool isPauseExitValidating() const { return false; }
    void pauseUpdate() {}

protected:
    VFXManager m_vfxManager;
};

}  // namespace game
