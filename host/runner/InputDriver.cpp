#include "InputDriver.h"

#include "AppFramework.h"
#include "standin/HostBridge.h"

namespace runner {

namespace {
constexpr uint16_t kTouchEnded = 0;
constexpr uint16_t kTouchDown = 1;
constexpr uint16_t kTouchMoved = 2;
}  // namespace

void InputDriver::apply(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::Touch: touchDown(event.x, event.y); break;
        case InputEvent::Kind::Move: touchMove(event.x, event.y); break;
        case InputEvent::Kind::Release: touchUp(event.x, event.y); break;
        case InputEvent::Kind::Press: press(event.button); break;
        case InputEvent::Kind::Unpress: unpress(event.button); break;
        case InputEvent::Kind::Suspend: suspend(); break;
        case InputEvent::Kind::Resume: resume(); break;
    }
}

void InputDriver::touchDown(int16_t x, int16_t y) { standin::HostBridge::touch(kTouchDown, x, y); }

void InputDriver::touchMove(int16_t x, int16_t y) { standin::HostBridge::touch(kTouchMoved, x, y); }

void InputDriver::touchUp(int16_t x, int16_t y) { standin::HostBridge::touch(kTouchEnded, x, y); }

void InputDriver::press(uint32_t button) {
    if (m_held & button) return;
    m_held |= button;
    standin::HostBridge::buttons(m_held, button);
}

void InputDriver::unpress(uint32_t button) {
    if (!(m_held & button)) return;
    m_held &= ~button;
    standin::HostBridge::buttons(m_held, button);
}

void InputDriver::suspend() {
    if (m_suspended) return;
    m_suspended = true;
    m_app.Suspend();
}

void InputDriver::resume() {
    if (!m_suspended) return;
    m_suspended = false;
    m_app.Resume();
}

}  // namespace runner
