// Scroll panels: the content panel shifted and clipped by the scroll offset, the sliders' ranges and
// places, the content following a dragged bubble, and sliders that are replaced, released or
// destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScrollTestSupport.h"
#include "UiTestSupport.h"
#include "dslib/scene/RootObject.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/ScrollPanel.h"

using dslib::Object;
using dslib::ScrollPanel;
using dslib::ScrollPanelHorizontalSlider;
using dslib::ScrollPanelVerticalSlider;
using namespace ui_test;

namespace {

using SliderHeard = SliderLog::Heard;

class ScrollPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        addArt(resources, "vbar_up", 8, 60);
        addArt(resources, "vbubble_up", 10, 10);
        addArt(resources, "vbubble_down", 10, 10);
        addArt(resources, "up_up", 16, 12);
        addArt(resources, "down_up", 16, 12);
        addArt(resources, "hbar_up", 60, 8);
        addArt(resources, "hbubble_up", 10, 8);
        addArt(resources, "left_up", 16, 12);
        addArt(resources, "right_up", 16, 12);
        addArt(resources, "bg", 120, 80);
        addArt(resources, "bg2", 50, 40);
        // A 100 × 100 window at (20, 30).
        panel = new ScrollPanel(4, "");
        panel->raiseFlags(Object::FLAG_OWNED);
        root.add(panel);
        panel->setPosition(at(20, 30));
        panel->setBoundingBox(box(0, 0, 100, 100));
    }
    void TearDown() override {
        root.clear();
        dslib::RootObject::ms_pDraggedObject = nullptr;
    }

    // A column of up arrow (16 × 12), bar (8 × 60) and down arrow: 16 × 84.
    ScrollPanelVerticalSlider* vertical(bool owned = true) {
        auto* slider = new ScrollPanelVerticalSlider(9, "vbar", "vbubble", "up", "down", false);
        if (owned) {
            slider->raiseFlags(Object::FLAG_OWNED);
        }
        slider->subscribe(&log);
        return slider;
    }
    // A row of left arrow, bar (60 × 8) and right arrow: 92 × 12.
    ScrollPanelHorizontalSlider* horizontal() {
        auto* slider = new ScrollPanelHorizontalSlider(9, "hbar", "hbubble", "left", "right", false);
        slider->raiseFlags(Object::FLAG_OWNED);
        slider->subscribe(&log);
        return slider;
    }
    // A 10 × 10 block of content at (x, y), owned by the panel.
    Object* block(int x, int y) {
        auto* b = new Object();
        b->setBoundingBox(box(0, 0, 10, 10));
        b->setPosition(at(x, y));
        b->raiseFlags(Object::FLAG_OWNED);
        panel->add(b);
        return b;
    }
    int shownY(Object const* child) const { return (child->getAbsPosition().y >> 12) - 30; }
    bool shown(Object const* child) const { return panel->getContent().isChildVisible(child); }

    sprite_test::ResourceScope resources;
    sprite_test::FrameTimeScope time{1};
    TargetScope targets;
    SliderLog log;
    Object root;
    FrameDriver frames{root};
    ScrollPanel* panel;
};

TEST_F(ScrollPanelTest, TheContentFollowsTheVerticalSlider) {
    ScrollPanelVerticalSlider* slider = vertical();
    panel->setVerticalSlider(slider, ScrollPanel::VER_ALIGN_RIGHT);
    EXPECT_EQ(slider->getId(), 0u);
    EXPECT_EQ(slider->getParent(), panel) << "a child of the panel, not of its content";
    EXPECT_EQ(slider->getPosition().x >> 12, 84);  // at the right edge, ending at the bottom
    EXPECT_EQ(slider->getPosition().y >> 12, 16);
    Object* a = block(0, 60);
    Object* b = block(0, 40);
    Object* c = block(0, 290);
    EXPECT_EQ(a->getParent(), &panel->getContent());
    // 300 pixels of content in a 100-pixel window.
    EXPECT_EQ(slider->getMaxValue(), 200);
    EXPECT_TRUE(slider->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_TRUE(shown(b));

    slider->setValue(50);
    EXPECT_EQ(panel->getScroll().y, 50 * 4096);
    expectBox(panel->getContent().getBoundingBox(), box(0, 50, 100, 150), "window onto the content");
    EXPECT_EQ(shownY(a), 10);
    EXPECT_TRUE(shown(a));
    EXPECT_FALSE(shown(b)) << "no longer wholly inside the window";
    EXPECT_FALSE(shown(c));

    // Dragging the bubble: the bar (8 × 60) stands 12 pixels into the slider, at (104, 58) on the
    // screen; less the bubble's 10 pixels, it spans 50 pixels for 200 of scroll.
    frames.hold();
    EXPECT_EQ(slider->getBubble().getAbsPosition().y >> 12, 58 + 12);
    log.take();
    frames.touch(106, 72);
    frames.touch(106, 83);
    EXPECT_EQ(slider->getValue(), 100);
    EXPECT_EQ(shownY(a), -40);
    EXPECT_FALSE(shown(a));
    frames.touch(106, 200);
    EXPECT_EQ(slider->getValue(), 200);
    EXPECT_EQ(shownY(c), 90);
    EXPECT_TRUE(shown(c)) << "ends on the window's edge";
    frames.release();
    EXPECT_EQ(log.take(), (std::vector<SliderHeard>{{0, 100, 50}, {0, 200, 100}}));
    frames.hold();
    EXPECT_EQ(slider->getBubble().getPosition().y >> 12, 12 + 50) << "the bubble at the end of the bar";

    // Removing content below the scroll clamps the slider and scrolls back within the call.
    panel->remove(c);
    EXPECT_EQ(log.take(), (std::vector<SliderHeard>{{0, 0, 200}}));
    EXPECT_EQ(panel->getScroll().y, 0);
    EXPECT_EQ(shownY(a), 60);
    EXPECT_EQ(slider->getMaxValue(), 0);
    EXPECT_FALSE(slider->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_EQ(panel->getContent().getChildren().size(), 2u);
}

TEST_F(ScrollPanelTest, BothSlidersMeetAtTheCorner) {
    ScrollPanelVerticalSlider* v = vertical();
    ScrollPanelHorizontalSlider* h = horizontal();
    panel->setVerticalSlider(v, ScrollPanel::VER_ALIGN_LEFT);
    panel->setHorizontalSlider(h, ScrollPanel::HOR_ALIGN_TOP);
    EXPECT_EQ(h->getId(), 1u);
    EXPECT_EQ(panel->getVerticalAlignment(), ScrollPanel::VER_ALIGN_LEFT);
    EXPECT_EQ(panel->getHorizontalAlignment(), ScrollPanel::HOR_ALIGN_TOP);
    // The vertical one ends on top of the horizontal one, which ends where the vertical one begins.
    EXPECT_EQ(v->getPosition().x >> 12, 84);
    EXPECT_EQ(v->getPosition().y >> 12, 4);
    EXPECT_EQ(h->getPosition().x >> 12, -8);
    EXPECT_EQ(h->getPosition().y >> 12, 88);

    // Content that fits: no range, hidden.
    block(80, 80);
    for (dslib::Slider* s : {static_cast<dslib::Slider*>(v), static_cast<dslib::Slider*>(h)}) {
        EXPECT_EQ(s->getMaxValue(), 0);
        EXPECT_EQ(s->getValue(), 0);
        EXPECT_FALSE(s->hasFlags(Object::FLAG_VISIBLE));
    }
    // Wide content: the horizontal one scrolls x.
    Object* far = block(190, 0);
    EXPECT_EQ(h->getMaxValue(), 100);
    EXPECT_TRUE(h->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_FALSE(v->hasFlags(Object::FLAG_VISIBLE));
    h->setValue(30);
    EXPECT_EQ(panel->getScroll().x, 30 * 4096);
    EXPECT_EQ(panel->getContent().getPosition().x, -30 * 4096);
    EXPECT_EQ(far->getAbsPosition().x >> 12, 20 + 190 - 30);

    // Events of other sliders only lay the panel out again.
    dslib::HorizontalSlider other(5, "", "", "", "", false, false);
    other.subscribe(panel);
    other.setValue(60);
    EXPECT_EQ(panel->getScroll().x, 30 * 4096);
    EXPECT_EQ(panel->getScroll().y, 0);
    other.unsubscribe(panel);

    std::string const text = panel->toString();
    EXPECT_NE(text.find("::<Panel>::<ScrollPanel: [horizontal="), std::string::npos) << text;
    EXPECT_NE(text.find("::<ScrollPanelHorizontalSlider>] [vertical="), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 31), "::<ScrollPanelVerticalSlider>]>");
}

TEST_F(ScrollPanelTest, ASliderStandingOutsideShrinksTheWindow) {
    ScrollPanelVerticalSlider* v = vertical();
    ScrollPanelHorizontalSlider* h = horizontal();
    panel->setVerticalSlider(v, ScrollPanel::VER_ALIGN_RIGHT);
    panel->setHorizontalSlider(h, ScrollPanel::HOR_ALIGN_BOTTOM);
    expectBox(panel->getContent().getBoundingBox(), box(0, 0, 100, 100), "offsets of zero overlap the window");
    v->setOffset(at(20, 0));  // wider than the slider (16)
    h->setOffset(at(0, 12));  // not higher than the slider (12)
    panel->reposition();
    expectBox(panel->getContent().getBoundingBox(), box(0, 0, 84, 100), "the vertical slider's width is taken off");
    h->setOffset(at(0, 13));
    panel->reposition();
    expectBox(panel->getContent().getBoundingBox(), box(0, 0, 84, 88), "and the horizontal slider's height");
}

TEST_F(ScrollPanelTest, TheSlidersLayOutTheirPartsInARowOrAColumn) {
    ScrollPanelHorizontalSlider h(3, "hbar", "hbubble", "left", "right", false);
    ScrollPanelVerticalSlider v(3, "vbar", "vbubble", "up", "down", false);
    expectBox(h.getBoundingBox(), box(0, 0, 92, 12), "row: the bubble does not count");
    expectBox(v.getBoundingBox(), box(0, 0, 16, 84), "column");
    EXPECT_EQ(h.getBar().getPosition().x >> 12, 16);
    EXPECT_EQ(h.getEndArrow()->getPosition().x >> 12, 76);
    EXPECT_EQ(v.getBar().getPosition().y >> 12, 12);
    EXPECT_EQ(v.getEndArrow()->getPosition().y >> 12, 72);
    // Arrows above the bubble, the bubble above the bar; the parts sit relative to the slider.
    EXPECT_EQ(h.getStartArrow()->getPriority(), 3);
    EXPECT_EQ(h.getBubble().getPriority(), 2);
    EXPECT_EQ(h.getBar().getPriority(), 1);
    EXPECT_EQ(h.getChildren().back(), &h.getBar());
    EXPECT_TRUE(h.getBar().hasFlags(Object::FLAG_RELATIVE));
    EXPECT_TRUE(h.instanceOf(dslib::CLASS_SCROLL_PANEL_HORIZONTAL_SLIDER) && h.instanceOf(dslib::CLASS_SLIDER));
    EXPECT_TRUE(v.instanceOf(dslib::CLASS_SCROLL_PANEL_VERTICAL_SLIDER) && !v.instanceOf(dslib::CLASS_VERTICAL_SLIDER));

    // The bubble stands along the bar by the value's share of the travel.
    h.setMaxValue(40);
    v.setMaxValue(40);
    struct Case {
        int value;
        int hx, vy;
    } const cases[] = {{0, 16, 12}, {10, 28, 24}, {40, 66, 62}};  // travel 50: 60 or 60 less 10
    for (Case const& c : cases) {
        h.setValue(c.value);
        v.setValue(c.value);
        h.update();
        v.update();
        EXPECT_EQ(h.getBubble().getPosition().x >> 12, c.hx) << c.value;
        EXPECT_EQ(h.getBubble().getPosition().y, 0);
        EXPECT_EQ(v.getBubble().getPosition().y >> 12, c.vy) << c.value;
    }
    EXPECT_EQ(h.getValueForPos(at(16 + 25, 0)), 20);
    EXPECT_EQ(v.getValueForPos(at(0, 12 + 25)), 20);
    // An empty range puts the bubble at the start.
    h.setMaxValue(0);
    h.setValue(0);
    EXPECT_EQ(h.getPosForValue(), 0);

    // Without arrows the bar starts the row.
    ScrollPanelVerticalSlider bare(3, "vbar", "vbubble", "", "", false);
    expectBox(bare.getBoundingBox(), box(0, 0, 8, 60), "bar only");
    EXPECT_EQ(bare.getBar().getPosition().y, 0);
}

TEST_F(ScrollPanelTest, SlidersThatAreReplacedReleasedOrDestroyed) {
    ScrollPanelVerticalSlider* first = vertical();
    panel->setVerticalSlider(first, ScrollPanel::VER_ALIGN_RIGHT);
    Object::Watch firstWatch(first);
    ScrollPanelVerticalSlider* second = vertical();
    panel->setVerticalSlider(second, ScrollPanel::VER_ALIGN_RIGHT);
    EXPECT_TRUE(firstWatch.gone()) << "an owned slider is deleted when replaced";
    // The current slider again stays (it would otherwise be deleted before being attached again).
    panel->setVerticalSlider(second, ScrollPanel::VER_ALIGN_LEFT);
    EXPECT_EQ(panel->getVerticalSlider(), second);
    EXPECT_EQ(second->getParent(), panel);
    EXPECT_EQ(panel->getVerticalAlignment(), ScrollPanel::VER_ALIGN_LEFT);
    block(0, 150);
    second->setValue(10);
    EXPECT_EQ(panel->getScroll().y, 10 * 4096);
    EXPECT_EQ(static_cast<dslib::Listener<dslib::SliderEvent>*>(panel)->getSenders().size(), 1u) << "subscribed once";

    // A slider that is not owned is only detached and no longer heard.
    ScrollPanelVerticalSlider* kept = vertical(false);
    panel->setVerticalSlider(kept, ScrollPanel::VER_ALIGN_RIGHT);
    panel->setVerticalSlider(nullptr, ScrollPanel::VER_ALIGN_RIGHT);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_FALSE(kept->isSubscribed(panel));
    delete kept;

    // Released through the scene, or destroyed by its owner, a slider leaves no pointer behind.
    ScrollPanelVerticalSlider* released = vertical();
    panel->setVerticalSlider(released, ScrollPanel::VER_ALIGN_RIGHT);
    Object::letGo(released);
    root.updateTree();
    EXPECT_EQ(panel->getVerticalSlider(), nullptr);
    ScrollPanelHorizontalSlider* destroyed = horizontal();
    panel->setHorizontalSlider(destroyed, ScrollPanel::HOR_ALIGN_BOTTOM);
    delete destroyed;
    EXPECT_EQ(panel->getHorizontalSlider(), nullptr);
    panel->reposition();
    EXPECT_EQ(panel->getChildren().size(), 1u) << "only the content panel";

    // So does an old background sprite when the panel takes another.
    panel->setResourceName("bg", false);
    panel->setResourceName("bg2", false);
    EXPECT_EQ(panel->getChildren().size(), 2u);
    // The scroll stays where the last slider left it.
    expectBox(panel->getContent().getBoundingBox(), box(0, 10, 50, 50), "the window follows the sprite");
    frames.hold();
}

TEST_F(ScrollPanelTest, KindAndBuilding) {
    ScrollPanel withSprite(2, "bg");
    EXPECT_TRUE(withSprite.instanceOf(dslib::CLASS_SCROLL_PANEL));
    EXPECT_TRUE(withSprite.instanceOf(dslib::CLASS_PANEL));
    EXPECT_TRUE(withSprite.instanceOf(dslib::CLASS_COMPONENT));
    EXPECT_FALSE(withSprite.instanceOf(dslib::CLASS_LISTBOX));
    // The sprite came first, so it ends the list; the content panel clips.
    ASSERT_EQ(withSprite.getChildren().size(), 2u);
    EXPECT_EQ(withSprite.getChildren().back(), withSprite.getSprite());
    EXPECT_TRUE(withSprite.getContent().getClip());
    expectBox(withSprite.getContent().getBoundingBox(), box(0, 0, 120, 80), "the window is the sprite's box");
    EXPECT_EQ(withSprite.getContent().getPosition().x, 0);
}

}  // namespace
