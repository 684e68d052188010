// The in-game cutscene sequencer shared by rooms, menus and minigames.
#pragma once

#include <cstdint>
#include <string>

namespace game::ics {

// Non-zero: the segment holds the queue until it is done.
enum WaitOrNot : uint32_t {
    DONT_WAIT = 0,
    WAIT = 1,
};

// Least form: the calls the game states and the player make; no segment is queued yet, so the
// sequencer never plays.
class Cutscene {
public:
    Cutscene() = default;
    ~Cutscene() = default;
    Cutscene(const Cutscene&) = delete;
    Cutscene& operator=(const Cutscene&) = delete;

    void update() {}
    void terminate() {}
    bool isPlaying() const { return false; }

    void begin() {}
    void dialog(std::string const& key, WaitOrNot wait, int delay) {}
    void callback(void (*fn)(void*), void* data, bool (*isDone)(void*)) {}
    void delay(int ticks) {}
};

}  // namespace game::ics
