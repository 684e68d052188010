// The sprite-set widgets: the panel (box, clip, fitting to its children), the label (alignment
// against its parent, with its own vertical codes) and the button (its events, which go out before
// the animation changes and include every UP, the animations it falls back on, enabling, keys and the
// focus overlay).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LabelTestSupport.h"
#include "UiTestSupport.h"
#include "dslib/gfx/BillBoardSprite.h"
#include "dslib/scene/SpriteObject.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/Button.h"
#include "dslib/ui/Label.h"
#include "dslib/ui/Panel.h"

using dslib::BillBoardSpriteAnimset;
using dslib::Button;
using dslib::ButtonState;
using dslib::Component;
using dslib::FontOverlay;
using dslib::Label;
using dslib::Object;
using dslib::Panel;
using dslib::Sprite;
using dslib::SpriteAnimation;
using dslib::SpriteAnimationFrame;
using dslib::SpriteSetFrame;
using namespace ui_test;

namespace {

// A button's sprite set: the seven state animations UP .. TARGET, 16 × 8 pixels, those marked '-' in
// the pattern absent. The passing states (GO_UP, GO_DOWN) play two frames once, the others one frame.
struct ButtonSet {
    // The pattern must hold at least seven characters, one per state; '-' marks that state's
    // animation absent.
    explicit ButtonSet(std::string const& pattern = "+++++++") {
        for (unsigned i = 0; i < 7; ++i) {
            bool const passing = i == ButtonState::GO_UP || i == ButtonState::GO_DOWN;
            animations[i] = SpriteAnimation{box(0, 0, 16, 8), passing ? twoFrames : oneFrame,
                                            uint16_t(passing ? 2 : 1), uint8_t(passing ? 0 : 1),
                                            uint8_t(pattern[i] == '-' ? 1 : 0)};
        }
        // The set is built over this object's own arrays, so each ButtonSet is kept in place for
        // as long as the buttons that use it.
        set = BillBoardSpriteAnimset{{nullptr, nullptr, animations, 7, 1, pictures, 1}};
    }

    // One 16 × 8 picture shared by every frame of every animation.
    SpriteSetFrame pictures[1] = {{0, 0, 0, 0, 16, 8}};
    SpriteAnimationFrame oneFrame[1] = {{0, 1, 0, 0, nullptr, nullptr, 0}};
    SpriteAnimationFrame twoFrames[2] = {{0, 1, 0, 0, nullptr, nullptr, 0}, {0, 1, 0, 0, nullptr, nullptr, 0}};
    SpriteAnimation animations[7];
    BillBoardSpriteAnimset set;
};

constexpr auto UP = ButtonState::UP;
constexpr auto DOWN = ButtonState::DOWN;
constexpr auto GO_UP = ButtonState::GO_UP;
constexpr auto GO_DOWN = ButtonState::GO_DOWN;
constexpr auto DISABLED_UP = ButtonState::DISABLED_UP;
constexpr auto DISABLED_DOWN = ButtonState::DISABLED_DOWN;
using H = Heard;

class SpriteSetWidgetTest : public ::testing::Test {
protected:

    // A button at (10, 10) in the root, heard by the log; its box is (10, 10)-(26, 18).
    Button* button(ButtonSet const* set, unsigned id = 4) {
        // Without a set the button is given the same 16 × 8 box by hand, so a touch at (12, 12)
        // lands inside it either way.
        auto* b = new Button(id, set != nullptr ? &set->set : nullptr, false);
        if (set == nullptr) {
            b->setBoundingBox(box(0, 0, 16, 8));
        }
        b->setPosition(at(10, 10));
        b->raiseFlags(Object::FLAG_OWNED);
        root.add(b);
        b->subscribe(&log);
        return b;
    }

    // Reads which animation the button's sprite plays; the button needs a set, or there is no
    // sprite object.
    static unsigned shownAnimation(Button const& b) { return b.getSpriteObject()->getSprite()->getAnimation(); }

    TargetScope targets;
    LabelScope scope;
    ButtonLog log;
    Object root;
    FrameDriver frames{root};
};

// ---- panel ----

TEST_F(SpriteSetWidgetTest, APanelWithoutSetIsAPlainContainer) {
    // No set: no sprite child is made.
    Panel panel(3, nullptr, 0);
    EXPECT_EQ(panel.getSpriteObject(), nullptr);
    EXPECT_TRUE(panel.getChildren().empty());
    EXPECT_TRUE(panel.instanceOf(6));
    EXPECT_TRUE(panel.instanceOf(5));
    EXPECT_FALSE(panel.instanceOf(7));
    panel.setBoundingBox(box(0, 0, 50, 30));
    expectBox(panel.getBoundingBox(), box(0, 0, 50, 30), "stored box");
    panel.setScale(dslib::basic_sVector<int>(px(2), px(2), px(2)));
    // 4096 is one in the 12-bit fixed point, so the doubled scale was not kept.
    EXPECT_EQ(panel.getScale().x, 4096) << "no sprite: the scale is ignored";
    std::string const text = panel.toString();
    EXPECT_EQ(text.substr(text.size() - 9), "::<Panel>") << text;

    // Clip off: every visible child is visible, wherever it is.
    Object inside;
    Object outside;
    Object hidden;
    outside.setPosition(at(500, 500));
    hidden.setVisible(false);
    // All three are children; visibility is judged per child, not by membership.
    for (Object* o : {&inside, &outside, &hidden}) {
        o->setBoundingBox(box(0, 0, 10, 10));
        panel.add(o);
    }
    EXPECT_TRUE(panel.isChildVisible(&inside));
    EXPECT_TRUE(panel.isChildVisible(&outside));
    EXPECT_FALSE(panel.isChildVisible(&hidden));

    // Clip on: the child's box must lie inside, edges included.
    panel.setClip(true);
    // At x 40 the child's right edge is 50 and still inside; at 41 it is 51 and outside; y 20 and
    // 21 work the same against 30.
    struct Case {
        int x, y;
        bool visible;
    } const cases[] = {{40, 20, true}, {41, 20, false}, {40, 21, false}, {0, 0, true}, {-1, 0, false}};
    for (Case const& c : cases) {
        inside.setPosition(at(c.x, c.y));
        EXPECT_EQ(panel.isChildVisible(&inside), c.visible) << c.x << "," << c.y;
    }
    // The children are locals that end before the panel, so they are taken out first.
    for (Object* o : {&inside, &outside, &hidden}) {
        panel.remove(o);
    }
}

TEST_F(SpriteSetWidgetTest, APanelFitsItsChildrenWhenAsked) {
    Panel panel(0, nullptr, 0);
    panel.setFitToChildren(true);
    Object first;
    first.setPosition(at(10, 20));
    first.setBoundingBox(box(0, 0, 30, 5));
    panel.add(&first);
    // The child at (10, 20) with a 30 × 5 box reaches (40, 25).
    expectBox(panel.getBoundingBox(), box(0, 0, 40, 25), "one child");
    Object second;
    // At x -50 the child ends at -30, which does not widen the box, since its minimum stays at 0;
    // its bottom at 50 does raise the height.
    second.setPosition(at(-50, 30));
    second.setBoundingBox(box(0, 0, 20, 20));
    panel.add(&second);
    expectBox(panel.getBoundingBox(), box(0, 0, 40, 50), "the minimum stays at 0");
    panel.remove(&second);
    // Each removal recomputes the box from the children left; none leaves it 0 × 0.
    expectBox(panel.getBoundingBox(), box(0, 0, 40, 25), "after a removal");
    panel.remove(&first);
    expectBox(panel.getBoundingBox(), box(0, 0, 0, 0), "empty");
}

TEST_F(SpriteSetWidgetTest, APanelWithASetShowsItsAnimation) {
    ButtonSet set;
    // The last argument picks the animation to show, here 2.
    Panel panel(0, &set.set, 2);
    dslib::SpriteObject* sprite = panel.getSpriteObject();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getSprite(), nullptr);
    EXPECT_EQ(sprite->getSprite()->getAnimation(), 2u);
    EXPECT_EQ(sprite->getParent(), &panel);
    expectBox(panel.getBoundingBox(), box(0, 0, 16, 8), "the animation's box");

    // Colour and opacity go to the sprite; the scale is kept by the panel.
    panel.setColor(0x1234);
    panel.setOpacity(2000);
    panel.setScale(dslib::basic_sVector<int>(px(2), px(3), px(1)));
    EXPECT_EQ(sprite->getColor(), 0x1234);
    EXPECT_EQ(sprite->getSprite()->getOpacity(), 2000);
    EXPECT_EQ(panel.getScale().y, px(3));
}

// ---- label ----

TEST_F(SpriteSetWidgetTest, ALabelPlacesItsTextAgainstItsParent) {
    Panel parent(0, nullptr, 0);
    // The parent box spans 100 × 40 pixels from (10, 20).
    parent.setBoundingBox(box(10, 20, 110, 60));
    struct Case {
        unsigned h, v;
        int x, y;
    } const cases[] = {
        {3, 0, -32, 0},  {4, 1, 112, -10}, {6, 2, 70, 40}, {7, 3, 40, 0},
        {0, 4, 0, 30},   {1, 5, 0, 35},    {2, 6, 0, 0},   {5, 7, 0, 0},
    };
    // Each case pairs a horizontal and a vertical code with the text position expected in pixels
    // for a 40-pixel-wide text area.
    for (Case const& c : cases) {
        Label label(kMetricFont, std::wstring(L"ab"), Label::HorAlign(c.h), Label::VerAlign(c.v), nullptr);
        FontOverlay* overlay = label.getTextObject().getOverlay();
        ASSERT_NE(overlay, nullptr);
        // Every vertical bit is set before layout, to show that placing the label never writes
        // them.
        overlay->m_areaWidth = 40;
        overlay->m_flags = FontOverlay::FLAG_VALIGN_MASK;
        parent.add(&label);  // lays the label out at once
        EXPECT_EQ(label.getTextObject().getPosition().x >> 12, c.x) << c.h << "/" << c.v;
        EXPECT_EQ(label.getTextObject().getPosition().y >> 12, c.y) << c.h << "/" << c.v;
        EXPECT_EQ(overlay->m_flags & FontOverlay::FLAG_VALIGN_MASK, FontOverlay::FLAG_VALIGN_MASK)
            << "the vertical bits are never touched";
        // Removed again so the next case's label is laid out alone against the parent.
        parent.remove(&label);
    }

    // Without a parent code 3 changes neither the bits nor the position.
    Label alone(kMetricFont, std::string("ab"), Label::HOR_PARENT_LEFT, Label::VER_BELOW_PARENT, nullptr);
    FontOverlay* overlay = alone.getTextObject().getOverlay();
    overlay->m_flags = FontOverlay::FLAG_HALIGN_CENTER;
    // Without a parent, reposition leaves the overlay flags and the text position untouched.
    alone.reposition();
    EXPECT_EQ(overlay->m_flags, FontOverlay::FLAG_HALIGN_CENTER);
    EXPECT_EQ(alone.getTextObject().getPosition().x, 0);
    EXPECT_EQ(alone.getTextObject().getPosition().y, 0);

    // Fitting the area to the parent takes the parent's size.
    alone.setFitAreaToParent(true);
    parent.add(&alone);
    // 100 = 110 − 10 and 40 = 60 − 20: the area takes the parent box's width and height.
    EXPECT_EQ(overlay->m_areaWidth, 100);
    EXPECT_EQ(overlay->m_areaHeight, 40);
    EXPECT_EQ(alone.getTextObject().getPosition().y >> 12, 40) << "code 2: below the parent";
    parent.remove(&alone);
}

TEST_F(SpriteSetWidgetTest, ALabelIsAnUntouchablePanelAroundItsText) {
    Label label(scope.font(kMetricFont), std::wstring(L"hi"), Label::HOR_LEFT, Label::VER_TOP, nullptr);
    EXPECT_TRUE(label.instanceOf(21));
    EXPECT_TRUE(label.instanceOf(6));
    EXPECT_FALSE(label.instanceOf(22));
    // No touch bits are set, so the label takes no touches.
    EXPECT_EQ(label.getFlags() & Object::FLAG_TOUCH_MASK, 0u);
    EXPECT_EQ(label.getTextObject().getParent(), &label);
    EXPECT_EQ(label.getTextObject().getOverlay()->getText(), L"hi");
    std::string const text = label.toString();
    EXPECT_EQ(text.substr(text.size() - 18), "::<Panel>::<Label:") << text;

    // The text object keeps 0x801F while the overlay gets 0x001F, without the top bit; setting a
    // colour also flags the geometry as changed.
    label.setColor(0x801F);
    label.setOpacity(1000);
    EXPECT_EQ(label.getTextObject().getColor(), 0x801F);
    EXPECT_EQ(label.getTextObject().getOverlay()->m_color, 0x001F);
    EXPECT_EQ(label.getTextObject().getOverlay()->m_opacity, 1000);
    EXPECT_NE(label.getTextObject().getOverlay()->m_flags & FontOverlay::FLAG_GEOMETRY_CHANGED, 0);
    // The label's box is the text's own box object, compared by address, not a copy.
    EXPECT_EQ(&label.getBoundingBox(), &label.getTextObject().getBoundingBox()) << "the text's box";
    EXPECT_EQ(label.getBoundingBox().maxY, px(10));
    // setTextF formats its arguments into new text for the overlay.
    label.setTextF("%s", "abc");
    EXPECT_EQ(label.getTextObject().getOverlay()->getText(), L"abc");
    label.setRenderType(3);
    EXPECT_EQ(label.getTextObject().getRenderType(), 3u);

    // A label with a background set has the set's sprite behind its text.
    ButtonSet set;
    Label framed(kMetricFont, std::wstring(L"x"), Label::HOR_LEFT, Label::VER_TOP, &set.set);
    ASSERT_NE(framed.getSpriteObject(), nullptr);
    // Two children: the background sprite and the text.
    EXPECT_EQ(framed.getChildren().size(), 2u);
}

// ---- button ----

TEST_F(SpriteSetWidgetTest, ATapAnnouncesEachStateBeforeItsAnimation) {
    ButtonSet set;
    Button* b = button(&set);
    EXPECT_EQ(b->getState(), UP);
    EXPECT_EQ(shownAnimation(*b), 0u);

    Sprite* sprite = b->getSpriteObject()->getSprite();
    // At GO_DOWN the sprite must still show animation 0, proving the event is sent before the
    // animation changes.
    log.action = [&](dslib::ButtonEvent const& e) {
        if (e.state == GO_DOWN) {
            EXPECT_EQ(sprite->getAnimation(), 0u) << "the event goes out before the animation changes";
        }
    };
    frames.touch(12, 12);
    log.action = nullptr;
    // The touch reaches the button and the button alone is the sender.
    EXPECT_EQ(log.senders, std::vector<Component*>{b});
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}}));
    EXPECT_EQ(shownAnimation(*b), unsigned(GO_DOWN));
    // GO_DOWN's animation has two frames, so one update sends nothing; three more bring DOWN.
    frames.hold();
    EXPECT_TRUE(log.take().empty()) << "the press animation still plays";
    frames.hold(3);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, DOWN, GO_DOWN}}));
    frames.release();
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_UP, DOWN}}));
    // Four held frames after the release let GO_UP's two frames play out, and UP follows.
    frames.hold(4);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, UP, GO_UP}}));
    // The stored event names the button that sent it.
    EXPECT_EQ(b->getEvent().button, b);
}

TEST_F(SpriteSetWidgetTest, PassingStatesWithoutAnimationGoOnAtOnce) {
    struct Case {
        char const* name;
        char const* pattern;  // nullptr: no set at all
        std::vector<H> press, release;
    } const cases[] = {
        {"no release animation", "++-++++", {{4, GO_DOWN, UP}}, {{4, GO_UP, DOWN}, {4, UP, GO_UP}}},
        {"no press animation", "+++-+++", {{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}}, {{4, GO_UP, DOWN}}},
        // Unlike the sprite button, UP is announced without an UP animation.
        {"no animations", "-------",
         {{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}}, {{4, GO_UP, DOWN}, {4, UP, GO_UP}}},
        {"no set", nullptr, {{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}}, {{4, GO_UP, DOWN}, {4, UP, GO_UP}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The set lives in a unique_ptr that outlasts the button, which is deleted at the end of
        // each case.
        std::unique_ptr<ButtonSet> set(c.pattern != nullptr ? new ButtonSet(c.pattern) : nullptr);
        Button* b = button(set.get());
        frames.touch(12, 12);
        EXPECT_EQ(log.take(), c.press);
        // Five updates finish any press animation; the events they give are dropped.
        frames.hold(5);
        log.take();
        EXPECT_EQ(b->getState(), DOWN);
        frames.release();
        EXPECT_EQ(log.take(), c.release);
        frames.hold(5);
        log.take();
        EXPECT_EQ(b->getState(), UP);
        delete b;
    }
}

TEST_F(SpriteSetWidgetTest, EnablingAndDisablingAnnounceTheChange) {
    struct Case {
        char const* pattern;
        unsigned short disabledColour;
    } const cases[] = {{"+++++++", 0x7FFF}, {"++++-++", 0x4210}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.pattern);
        ButtonSet set(c.pattern);
        Button* b = button(&set);
        b->setEnabled(false);
        EXPECT_EQ(log.take(), (std::vector<H>{{4, DISABLED_UP, UP}}));
        EXPECT_EQ(b->getSpriteObject()->getColor(), c.disabledColour);
        // A repeat call with the same value sends nothing.
        b->setEnabled(false);
        EXPECT_TRUE(log.take().empty()) << "already disabled";
        frames.touch(12, 12);
        frames.release();
        EXPECT_TRUE(log.take().empty()) << "a disabled button ignores touches";
        b->setEnabled(true);
        EXPECT_EQ(log.take(), (std::vector<H>{{4, UP, DISABLED_UP}}));
        EXPECT_EQ(b->getSpriteObject()->getColor(), 0x7FFF);
        b->setEnabled(true);
        EXPECT_TRUE(log.take().empty());
        delete b;
    }

    // DISABLED_DOWN falls back on DISABLED_UP, then DOWN, then UP.
    struct Fallback {
        char const* pattern;
        unsigned shown;
    } const fallbacks[] = {{"+++++++", 5}, {"+++++-+", 4}, {"++++--+", 1}, {"+-++--+", 0}};
    for (Fallback const& f : fallbacks) {
        ButtonSet set(f.pattern);
        Button b(1, &set.set, false);
        b.setState(DISABLED_DOWN, false);
        EXPECT_EQ(shownAnimation(b), f.shown) << f.pattern;
    }
    // DOWN without its animation shows UP's; a state's animation can be remapped, at once when current.
    ButtonSet set("+-+++++");
    Button b(1, &set.set, true);
    b.setState(DOWN, false);
    EXPECT_EQ(shownAnimation(b), 0u);
    // Remapping the current state shows the new animation at once; remapping UP waits until UP is
    // set.
    b.mapStateToAnimAndUpdate(DOWN, 2);
    EXPECT_EQ(b.getStateAnimation(DOWN), 2u);
    EXPECT_EQ(shownAnimation(b), 2u);
    b.mapStateToAnimAndUpdate(UP, 3);
    EXPECT_EQ(shownAnimation(b), 2u) << "not the current state";
    b.setState(UP, false);
    EXPECT_EQ(shownAnimation(b), 3u);
}

TEST_F(SpriteSetWidgetTest, KeysPressAndTheOverlayFollowsTheTarget) {
    ButtonSet set;
    Button* b = button(&set);
    // Hot key mask 0x1: a frame with that key down presses the button as a touch would.
    b->setHotKeys(0x1);
    frames.keys(0x1);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}}));
    frames.keys(0x1);
    frames.keys(0x1);
    frames.keys(0x1);
    // Once the key is let go, the last event heard is the release, GO_UP from DOWN.
    frames.keys(0);
    std::vector<H> const heard = log.take();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), (H{4, GO_UP, DOWN})) << "letting the key go releases";

    // The overlay plays animation 6 at priority 1 and stays hidden until the button is targeted.
    dslib::SpriteObject* overlay = b->getTargetOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getSprite()->getAnimation(), 6u);
    EXPECT_EQ(overlay->getPriority(), 1);
    EXPECT_FALSE(overlay->hasFlags(Object::FLAG_VISIBLE));
    b->target();
    EXPECT_EQ(Component::ms_pTarget, b);
    EXPECT_TRUE(overlay->hasFlags(Object::FLAG_VISIBLE));
    frames.hold(10);
    // 2048 is half of 4096, the full opacity, reached after ten updates, with the fade step then
    // at 0.
    EXPECT_EQ(overlay->getOpacity(), 2048) << "half opacity after 10 updates";
    EXPECT_EQ(b->getOverlayFadeStep(), 0);
    b->untarget();
    // After untarget, ten updates fade the overlay to 0 and hide it.
    frames.hold(10);
    EXPECT_FALSE(overlay->hasFlags(Object::FLAG_VISIBLE));
    EXPECT_EQ(overlay->getOpacity(), 0);

    // A set without animation 6 gives no overlay.
    ButtonSet plain("++++++-");
    // Animation 6 is absent, so no overlay is made; target and untarget still run without one.
    Button without(1, &plain.set, false);
    EXPECT_EQ(without.getTargetOverlay(), nullptr);
    without.target();
    without.untarget();
}

TEST_F(SpriteSetWidgetTest, AButtonsBoxAndLooks) {
    ButtonSet set;
    Button* b = button(&set);
    EXPECT_TRUE(b->instanceOf(17));
    EXPECT_TRUE(b->instanceOf(5));
    EXPECT_FALSE(b->instanceOf(6));
    expectBox(b->getBoundingBox(), box(0, 0, 16, 8), "the sprite's box");
    // The absolute box adds the position (10, 10) to the 16 × 8 sprite box.
    expectBox(b->getAbsBoundingBox(), box(10, 10, 26, 18), "placed");
    // Once set, the button's own box replaces the sprite's.
    b->setBoundingBox(box(0, 0, 40, 40));
    expectBox(b->getBoundingBox(), box(0, 0, 40, 40), "its own box from then on");
    b->setColor(0x1111);
    b->setOpacity(1500);
    b->setScale(dslib::basic_sVector<int>(px(2), px(2), px(2)));
    EXPECT_EQ(b->getSpriteObject()->getColor(), 0x1111);
    EXPECT_EQ(b->getSpriteObject()->getOpacity(), 1500);
    EXPECT_EQ(b->getScale().x, px(2));
    std::string const text = b->toString();
    EXPECT_EQ(text.substr(text.size() - 22), "::<Button: [state=UP]>") << text;

    // A listener that destroys the button stops everything after its delivery.
    log.action = [](dslib::ButtonEvent const& e) {
        if (e.state == GO_DOWN) {
            delete e.button;
        }
    };
    frames.touch(12, 12);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}}));
    EXPECT_TRUE(root.getChildren().empty());
    log.action = nullptr;
}

}  // namespace
