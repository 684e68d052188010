// The in-game cutscene sequencer shared by rooms, menus and minigames.
#pragma once

namespace game::ics {

// Least form: the per-frame update and the termination the game states call; no segments yet.
class Cutscene {
public:
    Cutscene() = default;
    ~Cutscene() = default;
    Cutscene(const Cutscene&) = delete;
    Cutscene& operator=(const Cutscene&) = delete;

    void update() {}
    void terminate() {}
};

}  // namespace game::ics
