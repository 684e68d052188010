// Hands input to the platform as the device would: touches and button changes to the stand-in's
// queues, suspend and resume to the application. Both the headless and the window loop use it.
#pragma once
#include "InputScript.h"

#include <cstdint>
#include <utility>
#include <vector>

class CAppInterface;

namespace runner {

class InputDriver {
public:
    explicit InputDriver(CAppInterface& app) : m_app(app) {}

    void apply(const InputEvent& event);

    // Stylus: state 1 when it goes down, 2 while it moves down, 0 when lifted.
    void touchDown(int16_t x, int16_t y);
    void touchMove(int16_t x, int16_t y);
    void touchUp(int16_t x, int16_t y);
    // The application reads only the newest state of the buttons each frame: a button changes at most
    // once a frame, and a second change (a press and its release in one frame) waits for the next.
    void press(uint32_t button);
    void unpress(uint32_t button);
    // A host frame has passed: the button changes held back reach the application now.
    void frameDone();
    // A second suspend (or a resume while running) is ignored: the application sees pairs only.
    void suspend();
    void resume();

    bool suspended() const { return m_suspended; }
    uint32_t held() const { return m_held; }

private:
    void change(uint32_t button, bool down);

    CAppInterface& m_app;
    uint32_t m_held = 0;     // as the script or the keyboard left the buttons
    uint32_t m_told = 0;     // as the application was told
    uint32_t m_changed = 0;  // the buttons told of a change this frame
    std::vector<std::pair<uint32_t, bool>> m_later;  // changes held back, oldest first (button, down)
    bool m_suspended = false;
};

}  // namespace runner
