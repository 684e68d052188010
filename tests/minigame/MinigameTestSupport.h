// A stage for the head-up display tests: fonts and sprites served by name, the screens manager with
// two distinct roots for top and bottom, a frame time of one tick, and an effect that reports its
// start and end and can run code of the test when it starts, runs or ends.
#pragma once

#include <functional>

#include "dslib/core/GlobalTable.h"
#include "dslib/effects/EffectObject.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/scene/MinigameHUD.h"
#include "text/TextTestSupport.h"

namespace minigame_test {

using dslib::MinigameHUD;
using sprite_test::Handle;
using sprite_test::px;
using sprite_test::vec;

constexpr char const* kFont = "/fonts/metric.fnt";

// Counts its starts, updates and ends in the test's tallies; the hooks run after the count.
class ProbeEffect : public dslib::EffectObject {
public:
    struct Tally {
        int inits = 0;
        int runs = 0;
        int deinits = 0;
        int deleted = 0;
    };

    explicit ProbeEffect(Tally& tally, unsigned endFrame = ENDLESS) : EffectObject(0, endFrame), m_tally(tally) {}
    ~ProbeEffect() override { ++m_tally.deleted; }
    void init() override {
        ++m_tally.inits;
        if (onInit) onInit();
    }
    void run() override {
        ++m_tally.runs;
        if (onRun) onRun();
    }
    void deinit() override {
        ++m_tally.deinits;
        if (onDeinit) onDeinit();
    }

    std::function<void()> onInit;
    std::function<void()> onRun;
    std::function<void()> onDeinit;

private:
    Tally& m_tally;
};

class HudStage {
public:
    HudStage() : m_previousScreens(theDSLib.m_pScreens), m_time(1) {
        m_fonts.addFont(kFont, text_test::fontBytes(text_test::metricFont()));
        // A two-screen layout: the top and bottom roots are different objects.
        m_screens.m_config = dslib::Screens::CONFIG_0;
        theDSLib.m_pScreens = &m_screens;
    }
    ~HudStage() { theDSLib.m_pScreens = m_previousScreens; }
    HudStage(HudStage const&) = delete;
    HudStage& operator=(HudStage const&) = delete;

    dslib::Screen& top() { return *m_screens.m_topScreen; }
    dslib::Screen& bottom() { return *m_screens.m_bottomScreen; }
    dslib::Screens& screens() { return m_screens; }

    // One engine frame as a minigame state runs it: the display, then the scene trees with their
    // sprites' animations and effects.
    void frame(MinigameHUD& hud) {
        hud.update();
        trees();
    }
    void trees() {
        top().updateTree();
        bottom().updateTree();
    }

    // n frames of one tick each, 8 × 8 pixels.
    static Handle sprite(unsigned n) { return sprite_test::makeSprite(sprite_test::frames(n, 1)); }

private:
    text_test::FontScope m_fonts;
    dslib::Screens m_screens;
    dslib::Screens* m_previousScreens;
    sprite_test::FrameTimeScope m_time;
};

struct OneOfEach {
    MinigameHUD::Added<dslib::NewSpriteObject> image;
    MinigameHUD::Added<MinigameHUD::TextData> text;
    MinigameHUD::Added<dslib::NewSpriteObject> meter;
};

// An image of 3 frames, a text and a meter of 10 frames up to 100, at the top screen's origin.
inline OneOfEach addOneOfEach(MinigameHUD& hud, std::wstring const& label, int const& value) {
    auto image = hud.addImage(vec(0, 0, 0), HudStage::sprite(3), 0, true, 0u, false);
    auto text = hud.addText(vec(0, 0, 0), kFont, label, 0, true);
    auto meter = hud.addMeter(vec(0, 0, 0), HudStage::sprite(10), value, 100, 0, true);
    return OneOfEach{image, text, meter};
}

inline bool hasChild(dslib::Object const& root, dslib::Object const* child) {
    for (dslib::Object const* c : root.getChildren()) {
        if (c == child) return true;
    }
    return false;
}

}  // namespace minigame_test
