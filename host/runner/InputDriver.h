// Hands input to the platform as the device would: touches and button changes to the stand-in's
// queues, suspend and resume to the application. Both the headless and the window loop use it.
#pragma once
#include "InputScript.h"

#include <cstdint>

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
    void press(uint32_t button);
    void unpress(uint32_t button);
    // A second suspend (or a resume while running) is ignored: the application sees pairs only.
    void suspend();
    void resume();

    bool suspended() const { return m_suspended; }
    uint32_t held() const { return m_held; }

private:
    CAppInterface& m_app;
    uint32_t m_held = 0;
    bool m_suspended = false;
};

}  // namespace runner
