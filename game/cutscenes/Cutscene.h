// The in-game cutscene sequencer shared by rooms, menus and minigames.
#pragma once

namespace game::ics {

// Least form: the game's globals create and delete it; nothing else is called yet.
class Cutscene {
public:
    Cutscene() = default;
    ~Cutscene() = default;
    Cutscene(const Cutscene&) = delete;
    Cutscene& operator=(const Cutscene&) = delete;
};

}  // namespace game::ics
