// Shared stage of the effect tests: the game's global object holding an input manager, the screens
// (one display) and a resource manager serving sparkle and effect sprites, for one test; frames
// stepped as the game loop steps them.
#pragma once

#include <cmath>
#include <cstdint>

#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/input/InputEvent.h"
#include "dslib/scene/RootObject.h"
#include "game/shell/Globals.h"
#include "spriteobject/SpriteObjectTestSupport.h"

namespace vfx_test {

constexpr int kOne = 4096;

inline int px(int pixels) { return pixels * kOne; }
inline dslib::basic_sVector<int> at(int x, int y) { return dslib::basic_sVector<int>(px(x), px(y), 0); }

inline double length(const dslib::basic_Vector<int>& v) { return std::hypot(double(v.x), double(v.y)); }

inline dslib::InputEvent touchAt(int x, int y) {
    dslib::InputEvent event;
    event.touching = true;
    event.touchX = static_cast<uint16_t>(x);
    event.touchY = static_cast<uint16_t>(y);
    return event;
}

inline dslib::InputEvent noTouch() { return dslib::InputEvent(); }

class GameScope {
public:
    GameScope()
        : m_previousInput(the.m_pInput), m_previousScreens(the.m_pScreens), m_previousGame(the.m_pBaseGame) {
        // Three 8 by 8 frames each.
        m_resources.factory().add("particles/sparkle", sprite_test::frames(3, 1));
        m_resources.factory().add("particles/sparkle2", sprite_test::frames(3, 1));
        m_screens.init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
        the.m_pInput = &m_input;
        the.m_pScreens = &m_screens;
        the.m_pBaseGame = nullptr;
        m_previousFrame = dslib::RootObject::ms_frameCount;
    }
    ~GameScope() {
        dslib::RootObject::ms_frameCount = m_previousFrame;
        the.m_pInput = m_previousInput;
        the.m_pScreens = m_previousScreens;
        the.m_pBaseGame = m_previousGame;
    }
    GameScope(const GameScope&) = delete;
    GameScope& operator=(const GameScope&) = delete;

    dslib::Screen& root() { return *m_screens.m_topScreen; }
    sprite_test::SpriteFactoryStub& sprites() { return m_resources.factory(); }

    // One frame as the effects see it: the input event goes out, the top root walks its tree, and the
    // frame count goes up.
    void frame(const dslib::InputEvent& event = dslib::InputEvent()) {
        m_input.send(event);
        root().updateTree();
        ++dslib::RootObject::ms_frameCount;
    }

private:
    // Declared first: the sprites' loaders outlive every object that holds them.
    sprite_test::ResourceScope m_resources;

public:
    dslib::Input m_input;
    dslib::Screens m_screens;

private:
    dslib::Input* m_previousInput;
    dslib::Screens* m_previousScreens;
    dslib::BaseGame* m_previousGame;
    uint32_t m_previousFrame = 0;
};

}  // namespace vfx_test
