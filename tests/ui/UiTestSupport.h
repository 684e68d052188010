// Helpers of the widget tests: button sprites served by name, a listener that records button events,
// and a small frame driver (input, update, draw) over a root object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/json/JsonValue.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/NewButton.h"
#include "scene/SceneTestSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

namespace ui_test {

using dslib::ButtonEvent;
using dslib::ButtonState;
using sprite_test::px;

// Key bits and button states the widget tests name often.
constexpr uint16_t KEY_A = 0x1;
constexpr uint16_t KEY_B = 0x2;
constexpr auto UP = ButtonState::UP;
constexpr auto DOWN = ButtonState::DOWN;
constexpr auto GO_UP = ButtonState::GO_UP;
constexpr auto GO_DOWN = ButtonState::GO_DOWN;

using sprite_test::expectBox;

inline dslib::basic_sVector<int> at(int x, int y) { return dslib::basic_sVector<int>(px(x), px(y), 0); }

// A flat box (z 0) in whole pixels.
inline dslib::basic_sBox<int> box(int x0, int y0, int x1, int y1) {
    return dslib::basic_sBox<int>(px(x0), px(y0), 0, px(x1), px(y1), 0);
}

// Clears the focus target and the key-repeat counter of the components before and after a test.
struct TargetScope {
    TargetScope() { reset(); }
    ~TargetScope() { reset(); }
    TargetScope(TargetScope const&) = delete;
    TargetScope& operator=(TargetScope const&) = delete;
    static void reset() {
        dslib::Component::ms_pTarget = nullptr;
        dslib::Component::ms_pLastTarget = nullptr;
        dslib::Component::ms_wait = 0;
    }
};

// One recorded delivery.
struct Heard {
    unsigned id;
    ButtonState::Type state;
    ButtonState::Type previous;

    bool operator==(Heard const& o) const { return id == o.id && state == o.state && previous == o.previous; }
};

inline std::ostream& operator<<(std::ostream& out, Heard const& h) {
    return out << "{" << h.id << " " << ButtonState::getName(h.state) << " <- " << ButtonState::getName(h.previous)
               << "}";
}

// Records every button event it hears; the action, when set, runs inside receive.
struct ButtonLog : dslib::Listener<ButtonEvent> {
    void receive(dslib::Event<ButtonEvent> const& event) override {
        ButtonEvent const& e = *event.data;
        heard.push_back(Heard{e.id, e.state, e.previousState});
        senders.push_back(e.button);
        if (action) {
            action(e);
        }
    }
    // Hands the log back and empties it.
    std::vector<Heard> take() {
        std::vector<Heard> out;
        out.swap(heard);
        senders.clear();
        return out;
    }

    std::vector<Heard> heard;
    std::vector<dslib::Component*> senders;
    std::function<void(ButtonEvent const&)> action;
};

// Serves the animations of one button base name: an entry per suffix given, each of n frames of
// one tick and 16 × 8 pixels.
inline void addButtonArt(sprite_test::ResourceScope& resources, std::string const& base,
                         std::vector<std::string> const& suffixes, unsigned frames = 3) {
    for (std::string const& suffix : suffixes) {
        sprite_test::SpriteRecipe recipe = sprite_test::frames(frames, 1);
        for (sprite_test::FrameRecipe& f : recipe.frames) {
            f.w = 16;
            f.h = 8;
        }
        resources.factory().add(base + suffix, recipe);
    }
}

// One textured frame of w × h in one opaque colour.
inline sprite_test::SpriteRecipe solidFrame(int w, int h, int r, int g, int b) {
    sprite_test::SpriteRecipe recipe;
    recipe.frames = {sprite_test::FrameRecipe{1, 0, 0, w, h}};
    recipe.textured = true;
    recipe.rgba[0] = static_cast<uint8_t>(r);
    recipe.rgba[1] = static_cast<uint8_t>(g);
    recipe.rgba[2] = static_cast<uint8_t>(b);
    recipe.rgba[3] = 255;
    return recipe;
}

// Runs frames over a root as the frame loop does: the input event first, then the update walk, then
// the draw queue (nothing reaches GL: there is no draw batcher). The stylus and the keys are held
// from one frame to the next until changed.
class FrameDriver {
public:
    explicit FrameDriver(dslib::Object& root) : m_root(root) {}

    void touch(int x, int y) {
        advance();
        m_event.touching = true;
        m_event.touchX = static_cast<uint16_t>(x);
        m_event.touchY = static_cast<uint16_t>(y);
        m_event.heldFrames = static_cast<uint16_t>(m_event.lastTouching ? m_event.heldFrames + 1 : 1);
        run();
    }
    void release() {
        advance();
        m_event.touching = false;
        m_event.touchX = 0;
        m_event.touchY = 0;
        m_event.heldFrames = 0;
        run();
    }
    // Frames in which nothing changes.
    void hold(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            advance();
            if (m_event.touching) {
                ++m_event.heldFrames;
            }
            run();
        }
    }
    // A frame with these keys held (the stylus as it was).
    void keys(uint16_t held) {
        m_keys = held;
        hold();
    }

private:
    void advance() {
        m_event.lastTouching = m_event.touching;
        m_event.lastTouchX = m_event.touchX;
        m_event.lastTouchY = m_event.touchY;
        m_event.lastKeys = m_event.keys;
        m_event.keys = m_keys;
    }
    void run() {
        scene_test::dispatch(m_root, m_event, m_hits);
        m_root.updateTree();
        std::vector<dslib::Object*> queue;
        m_root.renderTree(0, queue);
        for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
            (*it)->render();
        }
    }

    dslib::Object& m_root;
    dslib::InputEvent m_event;
    std::vector<dslib::Object*> m_hits;
    uint16_t m_keys = 0;
};

inline bool assign(dslib::Object& object, std::string const& json) {
    dslib::Json::JsonValue const value = scene_test::parseJson(json);
    return object.assignFromJsonData(&value);
}

}  // namespace ui_test
