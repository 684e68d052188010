// The player: idle time, the way home to the device's menu.
#pragma once

namespace game {

// Least form: construction and the per-frame update.
class Player {
public:
    Player() = default;
    ~Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Per-frame update: adds the frame time to the idle total.
    void update();

    unsigned getIdleTime() const { return m_idleTime; }

private:
    unsigned m_idleTime = 0;
};

}  // namespace game
