// Sliders: the value rule, dragging the bar and the bubble, the arrows, the travel box, the bubble's
// place on both free-standing variants, their layout, and listeners that destroy the slider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScrollTestSupport.h"
#include "UiTestSupport.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/RootObject.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/Slider.h"

using dslib::ButtonState;
using dslib::HorizontalSlider;
using dslib::NewButton;
using dslib::Object;
using dslib::Slider;
using dslib::VerticalSlider;
using namespace ui_test;

namespace {

using SliderHeard = SliderLog::Heard;

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        addArt(resources, "hbar_up", 100, 8);
        addArt(resources, "hbar_down", 100, 8, 2);  // told apart by its frame count
        addArt(resources, "vbar_up", 8, 100);
        addArt(resources, "bubble_up", 10, 8);
        addArt(resources, "bubble_down", 10, 8, 2);
        addArt(resources, "vbubble_up", 10, 10);
        addArt(resources, "left_up", 16, 12);
        addArt(resources, "right_up", 16, 12);
        // a bar whose travel is the part x 10 to 70 of its sprite
        addArt(resources, "track_up", 100, 8, 1, {10, 2, 60, 4});
    }
    void TearDown() override {
        root.clear();
        dslib::RootObject::ms_pDraggedObject = nullptr;
    }

    // A horizontal slider with both arrows, parts placed absolutely, the bar at (100, 50), in the root.
    HorizontalSlider* horizontal(bool loadParams = false, std::string const& bar = "hbar") {
        auto* slider = new HorizontalSlider(7, bar, "bubble", "left", "right", loadParams, false);
        slider->raiseFlags(Object::FLAG_OWNED);
        root.add(slider);
        slider->setPosition(at(100, 50));
        slider->subscribe(&log);
        return slider;
    }
    static unsigned frameCount(Slider::Grip& part) {
        dslib::SpriteResourceData* data = part.getSpriteData();
        return data != nullptr ? data->getFrameCount() : 0;
    }

    sprite_test::ResourceScope resources;
    sprite_test::FrameTimeScope time{1};
    TargetScope targets;
    SliderLog log;
    Object root;
    FrameDriver frames{root};
};

TEST_F(SliderTest, ValuesAreClampedAndSnappedFromZero) {
    struct Case {
        int min, max, granularity;
        int start, set;
        int stored;
    } const cases[] = {
        {0, 100, 1, 0, 250, 100},    // at or above the maximum: the maximum
        {0, 100, 1, 0, -5, 0},
        {5, 100, 10, 50, 7, 0},      // raised to 5, snapped from zero: below the minimum
        {-15, 100, 10, 0, -15, -10},  // a negative value moves toward zero
        {-15, 100, 10, 0, -100, -10},
        {0, 95, 10, 0, 99, 95},      // the maximum itself, not 90
        {0, 95, 10, 0, 94, 90},
        {0, 100, 0, 0, 37, 37},      // no step: no snapping
        {0, 100, 25, 0, 74, 50},
    };
    for (Case const& c : cases) {
        HorizontalSlider slider(3, "", "", "", "", false, true);
        slider.setMinValue(c.min);
        slider.setMaxValue(c.max);
        slider.setGranularity(c.granularity);
        slider.setValue(c.start);
        slider.update();
        slider.subscribe(&log);
        slider.setValue(c.set);
        EXPECT_EQ(slider.getValue(), c.stored) << c.min << " " << c.max << " " << c.granularity << " " << c.set;
        std::vector<SliderHeard> const want = c.stored != c.start ? std::vector<SliderHeard>{{3, c.stored, c.start}} : std::vector<SliderHeard>{};
        EXPECT_EQ(log.take(), want) << c.set;
        EXPECT_TRUE(slider.isDirty());
    }

    // The same value again sends nothing but still places the bubble again.
    HorizontalSlider slider(3, "", "bubble", "", "", false, false);
    slider.subscribe(&log);
    slider.setValue(250);
    ASSERT_EQ(log.sliders.size(), 1u);
    EXPECT_EQ(log.sliders[0], &slider);
    EXPECT_EQ(log.take(), (std::vector<SliderHeard>{{3, 100, 0}}));
    slider.update();
    EXPECT_FALSE(slider.isDirty());
    slider.getBubble().setPosition(at(0, 0));
    slider.setValue(250);
    EXPECT_TRUE(log.heard.empty());
    slider.update();
    EXPECT_NE(slider.getBubble().getPosition().x, 0) << "placed again";
}

TEST_F(SliderTest, DraggingTheBarSetsTheValueBetweenPressAndRelease) {
    HorizontalSlider* slider = horizontal();
    slider->setGranularity(1);
    frames.hold();
    // The bar runs from x 100 to 200; less the bubble's 10 pixels, the travel spans 90.
    expectBox(slider->getAbsTravelBox(), box(100, 50, 190, 58), "travel");
    Slider::BarButton& bar = slider->getBar();
    EXPECT_EQ(frameCount(bar), 3u);

    frames.touch(145, 54);
    EXPECT_TRUE(log.heard.empty()) << "the first call of a drag only presses";
    EXPECT_EQ(frameCount(bar), 2u) << "the _down sprite";
    struct Step {
        int x;
        int value;
        std::vector<SliderHeard> heard;
    } const steps[] = {
        {145, 50, {{7, 50, 0}}},   // 100 × 45 / 90
        {190, 100, {{7, 100, 50}}},
        {300, 100, {}},            // beyond the bar: clamped, no change
        {40, 0, {{7, 0, 100}}},
        {127, 30, {{7, 30, 0}}},
    };
    for (Step const& s : steps) {
        frames.touch(s.x, 54);
        EXPECT_EQ(slider->getValue(), s.value) << s.x;
        EXPECT_EQ(log.take(), s.heard) << s.x;
    }
    EXPECT_EQ(dslib::RootObject::ms_pDraggedObject, &bar);
    frames.release();
    EXPECT_EQ(slider->getValue(), 30) << "the release changes nothing";
    EXPECT_TRUE(log.heard.empty());
    EXPECT_EQ(frameCount(bar), 3u) << "the _up sprite again";
    EXPECT_FALSE(bar.hasFlags(Object::FLAG_TOUCHING));
    EXPECT_FALSE(bar.hasFlags(Object::FLAG_DRAGGING));

    // A new gesture (after a frame without touch) starts with a press again; the step snaps the
    // drag's values.
    frames.hold();
    slider->setGranularity(25);
    frames.touch(190, 54);
    EXPECT_EQ(slider->getValue(), 30);
    frames.touch(127, 54);
    EXPECT_EQ(slider->getValue(), 25);
    frames.release();
}

TEST_F(SliderTest, TheBubbleDragsToo) {
    HorizontalSlider* slider = horizontal();
    slider->setValue(50);
    frames.hold();
    log.take();
    // At 50 the bubble stands at x 60 (see BubblePlaces...), 10 pixels wide.
    EXPECT_EQ(slider->getBubble().getPosition().x >> 12, 60);
    frames.touch(62, 52);
    EXPECT_EQ(frameCount(slider->getBubble()), 2u);
    frames.touch(172, 52);
    EXPECT_EQ(slider->getValue(), 80);
    frames.release();
    EXPECT_EQ(frameCount(slider->getBubble()), 3u);
    EXPECT_EQ(log.take(), (std::vector<SliderHeard>{{7, 80, 50}}));
}

TEST_F(SliderTest, ArrowsStepOncePerPressAtTheNextUpdate) {
    HorizontalSlider* slider = horizontal();
    slider->setGranularity(10);
    slider->setValue(50);
    log.take();
    NewButton* start = slider->getStartArrow();
    NewButton* end = slider->getEndArrow();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(start->getId(), 0u);
    EXPECT_EQ(end->getId(), 1u);
    // The start arrow stands at (50, 46), the end arrow at (150, 46).
    expectBox(start->getAbsBoundingBox(), box(50, 46, 66, 58), "start arrow");

    frames.touch(55, 47);
    EXPECT_EQ(slider->getValue(), 40);
    frames.hold(5);
    EXPECT_EQ(slider->getValue(), 40) << "holding does not repeat";
    frames.release();
    frames.touch(155, 47);
    frames.release();
    frames.touch(155, 47);
    frames.release();
    EXPECT_EQ(slider->getValue(), 60);
    EXPECT_EQ(log.take(), (std::vector<SliderHeard>{{7, 40, 50}, {7, 50, 40}, {7, 60, 50}}));

    // A release heard before the update cancels the step.
    start->setState(ButtonState::DOWN, true);
    EXPECT_EQ(slider->getArrowDirection(), -1);
    end->setState(ButtonState::UP, true);
    EXPECT_EQ(slider->getArrowDirection(), 0);
    frames.hold();
    EXPECT_EQ(slider->getValue(), 60);
    // Events of other buttons are not arrows.
    NewButton other(5, "left", false);
    other.subscribe(slider);
    other.setState(ButtonState::DOWN, true);
    EXPECT_EQ(slider->getArrowDirection(), 0);
    other.unsubscribe(slider);
    // A step past the end is clamped like any value.
    slider->setMaxValue(95);
    slider->setValue(95);
    end->setState(ButtonState::DISABLED_DOWN, true);
    frames.hold();
    EXPECT_EQ(slider->getValue(), 95);
}

TEST_F(SliderTest, ListenersMayDestroyTheSlider) {
    // From a drag, from an arrow step at the update, and from code.
    enum How { DRAG, ARROW, CODE };
    for (How how : {DRAG, ARROW, CODE}) {
        HorizontalSlider* slider = horizontal();
        Object::Watch watch(slider);
        frames.hold();
        log.action = [slider](dslib::SliderEvent const&) { delete slider; };
        switch (how) {
        case DRAG:
            frames.touch(145, 54);
            frames.touch(170, 54);
            break;
        case ARROW:
            frames.touch(155, 47);
            break;
        case CODE:
            slider->setValue(10);
            break;
        }
        EXPECT_TRUE(watch.gone()) << how;
        EXPECT_EQ(log.heard.size(), 1u) << how;
        log.action = nullptr;
        log.take();
        frames.release();
        frames.hold(2);
        EXPECT_TRUE(root.getChildren().empty());
        EXPECT_EQ(dslib::RootObject::ms_pDraggedObject, nullptr);
    }
}

TEST_F(SliderTest, TheTravelBoxComesFromTheBarsFirstVulnerableBox) {
    HorizontalSlider* slider = horizontal(true, "track");
    frames.hold();
    // Its own box (10, 2) to (70, 6), less the bubble's width; moved by the slider's position.
    expectBox(slider->getTravelBox(), box(10, 2, 60, 6), "travel");
    expectBox(slider->getAbsTravelBox(), box(110, 52, 160, 56), "absolute travel");
    EXPECT_EQ(slider->getValueForPos(at(135, 0)), 50);  // 100 × (135 - 100 - 10) / 50
    EXPECT_EQ(slider->getValueForPos(at(90, 0)), -40) << "not clamped";

    // Without parameters the sprite box is used, cut to pixels.
    HorizontalSlider* plain = horizontal(false, "track");
    plain->update();
    expectBox(plain->getTravelBox(), box(0, 0, 90, 8), "travel from the sprite box");
}

TEST_F(SliderTest, BubblePlacesOnBothVariants) {
    HorizontalSlider* h = horizontal();
    auto* v = new VerticalSlider(8, "vbar", "vbubble", "left", "right", false, false);
    v->raiseFlags(Object::FLAG_OWNED);
    root.add(v);
    v->setPosition(at(50, 20));
    struct Case {
        int value;
        int hx, vy;
    } const cases[] = {
        // horizontal: x = pos + 15 (the bar's left half undone), a bubble left of the bar moves on by its width
        // vertical: y = 80 + pos, plus half the bubble's height at either end
        {0, 25, 85},
        {50, 60, 125},
        {99, 104, 169},
        {100, 105, 175},
    };
    for (Case const& c : cases) {
        h->setValue(c.value);
        v->setValue(c.value);
        frames.hold();
        EXPECT_EQ(h->getBubble().getPosition().x >> 12, c.hx) << c.value;
        EXPECT_EQ(h->getBubble().getPosition().y >> 12, 50) << c.value;
        EXPECT_EQ(v->getBubble().getPosition().x >> 12, 50) << c.value;
        EXPECT_EQ(v->getBubble().getPosition().y >> 12, c.vy) << c.value;
    }
    EXPECT_EQ(v->getValueForPos(at(0, 65)), 50);  // 100 × (65 - 20) / 90
    v->setMinValue(20);
    v->setValue(20);
    frames.hold();
    EXPECT_EQ(v->getBubble().getPosition().y >> 12, 85) << "at the minimum: lifted, no offset";
    EXPECT_EQ(v->getValueForPos(at(0, 65)), 60);
}

TEST_F(SliderTest, LayoutOfTheFreeStandingVariants) {
    HorizontalSlider h(1, "hbar", "bubble", "left", "right", false, false);
    VerticalSlider v(2, "vbar", "vbubble", "left", "right", false, true);
    // horizontal: as wide as the bar, as high as the highest part; vertical: as wide as the widest
    // part, as high as the bar and both arrows
    expectBox(h.getBoundingBox(), box(0, 0, 100, 12), "horizontal");
    expectBox(v.getBoundingBox(), box(0, 0, 16, 124), "vertical");
    EXPECT_TRUE(h.instanceOf(dslib::CLASS_HORIZONTAL_SLIDER) && h.instanceOf(dslib::CLASS_SLIDER) &&
                h.instanceOf(dslib::CLASS_COMPONENT) && !h.instanceOf(dslib::CLASS_VERTICAL_SLIDER));
    EXPECT_TRUE(v.instanceOf(dslib::CLASS_VERTICAL_SLIDER) && v.instanceOf(dslib::CLASS_SLIDER));
    EXPECT_TRUE(h.hasFlags(Object::FLAG_NOT_QUEUED)) << "a container: only its parts draw";

    // Children in priority order; the arrows and the slider hear each other.
    EXPECT_EQ(h.getChildren().size(), 4u);
    EXPECT_TRUE(h.getStartArrow()->isSubscribed(&h));
    EXPECT_FALSE(h.getBar().hasFlags(Object::FLAG_RELATIVE));
    EXPECT_TRUE(v.getBar().hasFlags(Object::FLAG_RELATIVE));
    EXPECT_TRUE(v.getEndArrow()->hasFlags(Object::FLAG_RELATIVE));
    EXPECT_TRUE(h.getBar().hasFlags(Object::FLAG_DRAGGABLE | Object::FLAG_TOUCHABLE));
    EXPECT_EQ(h.getBar().getDragDistance(), 0u);
    EXPECT_EQ(h.getBubble().getDragDistance(), 1u);

    h.setPosition(at(100, 50));
    EXPECT_EQ(h.getStartArrow()->getPosition().x >> 12, 50);
    EXPECT_EQ(h.getEndArrow()->getPosition().x >> 12, 150);
    EXPECT_EQ(h.getEndArrow()->getPosition().y >> 12, 46);
    v.setPosition(at(30, 20));
    EXPECT_EQ(v.getStartArrow()->getPosition().y >> 12, 80);  // |20 - 100|
    EXPECT_EQ(v.getEndArrow()->getPosition().y >> 12, 20);
    EXPECT_EQ(v.getBar().getAbsPosition().x >> 12, 60) << "relative parts add the slider's position";

    // A bar without a sprite keeps something to grab, centred on its origin; no arrows without names.
    HorizontalSlider bare(3, "none", "none", "", "", false, false);
    expectBox(bare.getBar().getBoundingBox(), box(-8, -8, 8, 8), "bare bar");
    expectBox(bare.getBubble().getBoundingBox(), box(0, 0, 0, 0), "bare bubble");
    EXPECT_EQ(bare.getStartArrow(), nullptr);
    EXPECT_EQ(bare.getChildren().size(), 2u);
    bare.setArrowStartButtonResource("left");  // no arrow: nothing happens

    // Later names replace the sprites; a name that finds nothing keeps them.
    bare.setBarButtonResource("hbar");
    expectBox(bare.getBar().getBoundingBox(), box(0, 0, 100, 8), "named bar");
    bare.setBarButtonResource("missing");
    expectBox(bare.getBar().getBoundingBox(), box(0, 0, 100, 8), "kept");
    bare.setBubbleButtonResource("bubble");
    EXPECT_EQ(frameCount(bare.getBubble()), 3u);
    h.setArrowEndButtonResource("left");
    EXPECT_EQ(h.getEndArrow()->getResourceName(), "left");
}

TEST_F(SliderTest, EnablingReachesEveryPartAndTheTextNamesTheValues) {
    HorizontalSlider* slider = horizontal();
    slider->setEnabled(false);
    EXPECT_FALSE(slider->hasFlags(Object::FLAG_ENABLED));
    EXPECT_FALSE(slider->getBar().hasFlags(Object::FLAG_ENABLED));
    EXPECT_FALSE(slider->getBubble().hasFlags(Object::FLAG_ENABLED));
    EXPECT_EQ(slider->getStartArrow()->getState(), ButtonState::DISABLED_UP);
    EXPECT_EQ(slider->getEndArrow()->getState(), ButtonState::DISABLED_UP);
    slider->setEnabled(true);
    EXPECT_EQ(slider->getEndArrow()->getState(), ButtonState::UP);

    slider->setValue(40);
    slider->setGranularity(5);
    std::string const text = slider->toString();
    std::string const tail = "::<Component: [id=7] enabled>::<Slider: [value=40] [min=0] [max=100] [granularity=5]>"
                             "::<HorizontalSlider>";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    VerticalSlider v(1, "", "", "", "", false, false);
    std::string const vtext = v.toString();
    EXPECT_EQ(vtext.substr(vtext.size() - 18), "::<VerticalSlider>");
}

TEST_F(SliderTest, ArrowsGoWithTheSlider) {
    // An arrow taken out of the slider is deleted at once with it; one still inside goes with the
    // slider's children. Leak and use-after-free checks of the sanitizer build tell.
    auto* slider = new HorizontalSlider(1, "hbar", "bubble", "left", "right", false, false);
    NewButton* start = slider->getStartArrow();
    slider->remove(start);
    EXPECT_EQ(start->getParent(), nullptr);
    Object::Watch startWatch(start);
    Object::Watch endWatch(slider->getEndArrow());
    delete slider;
    EXPECT_TRUE(startWatch.gone());
    EXPECT_TRUE(endWatch.gone());

    // An arrow moved to another parent is released there at its next update.
    slider = new HorizontalSlider(1, "hbar", "bubble", "left", "right", false, false);
    NewButton* end = slider->getEndArrow();
    slider->remove(end);
    root.add(end);
    Object::Watch moved(end);
    delete slider;
    EXPECT_FALSE(moved.gone());
    root.updateTree();
    EXPECT_TRUE(moved.gone());
}

}  // namespace
