// The player: idle time, the way home to the device's menu.
#pragma once

namespace game {

// Least form: construction, the per-frame update and the way home.
class Player {
public:
    Player() = default;
    ~Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Per-frame update: adds the frame time to the idle total.
    void update();
    // Leaves the title for the device's menu as a user exit.
    void returnHome();

    unsigned getIdleTime() const { return m_idleTime; }

private:
    unsigned m_idleTime = 0;
};

}  // namespace game
