// The input script of a run: touches, buttons, suspend and resume, each at a host frame.
//
//   # a comment; blank lines are allowed
//   30 touch 100 120      stylus down at (100, 120)
//   31 move 110 120       stylus moved while down
//   32 release 110 120    stylus lifted
//   40 press a            button held from frame 40 ...
//   45 unpress a          ... to frame 45 (up down left right a b l r menu hint pause)
//   50 suspend            the application is paused ...
//   80 resume             ... and resumed
//   +20 touch 160 110     20 frames after the previous event line (frame 100 here)
//
// Relative frames let a scene's block be moved or a block be inserted without renumbering the rest.
// The lines go in the order of their frames: an absolute frame before the line above's is refused.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace runner {

struct InputEvent {
    enum class Kind { Touch, Move, Release, Press, Unpress, Suspend, Resume };
    uint64_t frame = 0;
    Kind kind = Kind::Touch;
    int16_t x = 0;
    int16_t y = 0;
    uint32_t button = 0;  // the device's button bit, for Press and Unpress
    int line = 0;         // the script line it came from
};

class InputScript {
public:
    // Reads a script file. On a line it cannot read, or one whose frame is before the line above's,
    // returns false and says why in error, with the file name and line number.
    bool load(const std::string& file, std::string& error);
    bool parse(const std::string& text, const std::string& name, std::string& error);

    // The events of one frame, in script order. Frames must be asked for in increasing order.
    std::vector<InputEvent> eventsAt(uint64_t frame);
    bool empty() const { return m_events.empty(); }
    // Every event, sorted by frame.
    const std::vector<InputEvent>& events() const { return m_events; }

private:
    std::vector<InputEvent> m_events;  // sorted by frame, script order within a frame
    size_t m_next = 0;
};

// The button bit of a name ("a", "left", ...); 0 when unknown.
uint32_t buttonByName(const std::string& name);

}  // namespace runner
