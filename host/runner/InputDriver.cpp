#include "InputDriver.h"

#include "AppFramework.h"
#include "standin/HostBridge.h"

#include <algorithm>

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
    change(button, true);
}

void InputDriver::unpress(uint32_t button) {
    if (!(m_held & button)) return;
    m_held &= ~button;
    change(button, false);
}

void InputDriver::change(uint32_t button, bool down) {
    const bool waiting = std::any_of(m_later.begin(), m_later.end(),
                                     [button](const std::pair<uint32_t, bool>& later) { return later.first & button; });
    if ((m_changed & button) || waiting) {
        m_later.emplace_back(button, down);
        return;
    }
    m_told = down ? m_told | button : m_told & ~button;
    m_changed |= button;
    standin::HostBridge::buttons(m_told, button);
}

void InputDriver::frameDone() {
    m_changed = 0;
    std::vector<std::pair<uint32_t, bool>> later;
    later.swap(m_later);
    for (const auto& [button, down] : later) change(button, down);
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
