// The button: its states and the events its listeners hear for touches, keys, enabling and its
// animations; listeners that destroy it; its boxes, focus overlay and JSON members.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/NewButton.h"

using dslib::ButtonState;
using dslib::Component;
using dslib::NewButton;
using dslib::NewSpriteObject;
using dslib::Object;
using namespace ui_test;

namespace {

using ui_test::KEY_A;
using ui_test::KEY_B;

// The fixture gives each test a target scope, a sprite resource scope, a frame time of 1, a
// listening log, a root scene and a frame driver. The driver is declared after root because it is
// constructed from it.
class ButtonTest : public ::testing::Test {
protected:

    // A button at (10, 10) with the art of these suffixes, in the root and heard by the log. Its box
    // is (10, 10)-(26, 18).
    NewButton* button(std::vector<std::string> const& suffixes, unsigned frames = 3, std::string const& base = "b") {
        // The art is registered before the button is built, so its constructor finds every state
        // animation. Each animation has `frames` frames.
        addButtonArt(resources, base, suffixes, frames);
        // The false third argument leaves FLAG_LOAD_PARAMS clear (see the loadParams cases in
        // JsonMembers).
        auto* b = new NewButton(4, base, false);
        b->setPosition(at(10, 10));
        b->raiseFlags(Object::FLAG_OWNED);
        root.add(b);
        // The log records each event as (id, new state, previous state).
        b->subscribe(&log);
        return b;
    }

    // The suffix is found by matching loaders: the lowest state whose animation shares the
    // sprite's current loader wins. The result is "?" when no state matches.
    std::string shownAnimation(NewButton const& b) {
        dslib::ResourceLoader* shown = b.getSprite()->getResource().getLoader();
        for (unsigned s = 0; s < ButtonState::COUNT; ++s) {
            auto state = static_cast<ButtonState::Type>(s);
            if (b.getAnimation(state) && b.getAnimation(state).getLoader() == shown) {
                return NewButton::ms_stateSuffixes[s];
            }
        }
        return "?";
    }

    TargetScope targets;
    sprite_test::ResourceScope resources;
    sprite_test::FrameTimeScope time{1};
    ButtonLog log;
    Object root;
    FrameDriver frames{root};
};

using H = Heard;
using ui_test::UP;
using ui_test::DOWN;
using ui_test::GO_UP;
using ui_test::GO_DOWN;

TEST_F(ButtonTest, TapWithPressAndReleaseAnimations) {
    NewButton* b = button({"_up", "_down", "_go_up", "_go_down"});
    EXPECT_EQ(b->getState(), UP);

    // The touch lands inside the box (10..26, 10..18). GO_DOWN is announced at once because a
    // _go_down animation exists.
    frames.touch(12, 12);
    EXPECT_EQ(log.senders, std::vector<Component*>{b});
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}}));
    EXPECT_EQ(shownAnimation(*b), "_go_down");
    // Three frames of one tick: the press animation runs two more frames after the press frame.
    frames.hold(2);
    // Two held frames do not finish the three-frame press animation; the next hold does.
    EXPECT_TRUE(log.heard.empty()) << "DOWN waits for the press animation";
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<H>{{4, DOWN, GO_DOWN}}));
    EXPECT_EQ(shownAnimation(*b), "_down");
    // DOWN loops its animation for as long as the press lasts.
    EXPECT_TRUE(b->getSprite()->getAnimationFlags() & NewSpriteObject::ANIM_LOOPING);

    frames.hold(5);
    EXPECT_TRUE(log.heard.empty()) << "holding changes nothing";
    frames.release();
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_UP, DOWN}}));
    // The release animation also has three frames, so UP is announced within these holds.
    frames.hold(3);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, UP, GO_UP}}));
    EXPECT_EQ(b->getState(), UP);
    EXPECT_EQ(shownAnimation(*b), "_up");
}

TEST_F(ButtonTest, TransitionsWaitUntilTheButtonWasDrawn) {
    // One-frame animations end at once; only the drawing holds the button back.
    NewButton* b = button({"_up", "_down", "_go_down"}, 1);
    // The change is announced at once, as the log shows.
    b->setState(GO_DOWN, true);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}}));
    for (int i = 0; i < 3; ++i) {
        // Without a render, even an ended one-frame animation leaves the button in GO_DOWN.
        b->update();
    }
    EXPECT_EQ(b->getState(), GO_DOWN);
    EXPECT_TRUE(log.heard.empty());
    b->render();
    // The first update after a render completes the transition to DOWN.
    b->update();
    EXPECT_EQ(log.take(), (std::vector<H>{{4, DOWN, GO_DOWN}}));
}

TEST_F(ButtonTest, StatesWithoutAnimationsAreAnnouncedTwice) {
    button({"_up", "_down"});
    // With no _go_down art, GO_DOWN and DOWN follow within one frame; the same happens for GO_UP
    // and UP on release.
    frames.touch(12, 12);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}}));
    frames.release();
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_UP, DOWN}, {4, UP, GO_UP}}));
    frames.hold(3);
    EXPECT_TRUE(log.heard.empty());
}

TEST_F(ButtonTest, ReleaseDuringThePressAnimation) {
    NewButton* b = button({"_up", "_down", "_go_up", "_go_down"});
    frames.touch(12, 12);
    log.take();
    frames.release();
    // A release during GO_DOWN first completes DOWN and then starts GO_UP, in the same frame.
    EXPECT_EQ(log.take(), (std::vector<H>{{4, DOWN, GO_DOWN}, {4, GO_UP, DOWN}}));
    EXPECT_EQ(b->getState(), GO_UP);
    // A press during the release animation first finishes it.
    frames.touch(12, 12);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, UP, GO_UP}, {4, GO_DOWN, UP}}));
}

TEST_F(ButtonTest, AStrokeBelongsToTheButtonItBeganOn) {
    button({"_up", "_down"});
    // Begins on the button, slides off and lifts elsewhere: still a click.
    frames.touch(12, 12);
    frames.touch(100, 100);
    frames.touch(200, 150);
    frames.release();
    // All four events arrive even though the lift happened at (200, 150), far outside the box.
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}, {4, GO_UP, DOWN}, {4, UP, GO_UP}}));

    // Begins elsewhere and slides onto the button: nothing.
    frames.touch(100, 100);
    // Sliding onto the button after a touch began elsewhere does not press it.
    frames.touch(12, 12);
    frames.hold(2);
    frames.release();
    EXPECT_TRUE(log.heard.empty());

    // Box edges are inclusive in whole pixels.
    for (auto p : {std::pair<int, int>{10, 10}, {26, 18}, {9, 12}, {27, 12}}) {
        frames.touch(p.first, p.second);
        frames.release();
        // Every y value used here lies within 10..18, so x alone decides the result. For example,
        // 26 hits the right edge and counts, while 27 misses.
        bool const inside = p.first >= 10 && p.first <= 26;
        // One touch and release inside the box yield the full four-event click.
        EXPECT_EQ(log.take().size(), inside ? 4u : 0u) << p.first << "," << p.second;
    }
}

TEST_F(ButtonTest, DisablingTintsOrShowsTheDisabledAnimation) {
    NewButton* plain = button({"_up", "_down"});
    plain->setEnabled(false);
    EXPECT_EQ(plain->getState(), ButtonState::DISABLED_UP);
    EXPECT_EQ(shownAnimation(*plain), "_up");
    // Without _disabled_up art the up animation stays shown, and the sprite colour changes from
    // 0x7FFF to 0x4210 instead.
    EXPECT_EQ(plain->getSprite()->getColor(), 0x4210);
    frames.touch(12, 12);
    frames.release();
    EXPECT_EQ(plain->getState(), ButtonState::DISABLED_UP) << "a disabled button ignores touches";
    plain->setEnabled(true);
    EXPECT_EQ(plain->getState(), UP);
    EXPECT_EQ(plain->getSprite()->getColor(), 0x7FFF);
    EXPECT_TRUE(log.heard.empty()) << "enabling and disabling send nothing";

    // With _disabled_up art, disabling switches to that animation and the colour stays 0x7FFF.
    addButtonArt(resources, "d", {"_up", "_down", "_disabled_up"});
    NewButton drawn(1, "d", false);
    drawn.setEnabled(false);
    EXPECT_EQ(drawn.getSprite()->getColor(), 0x7FFF);
    EXPECT_EQ(drawn.getSprite()->getResource().getLoader(),
              drawn.getAnimation(ButtonState::DISABLED_UP).getLoader());

    // Disabling from a pressed state goes to DISABLED_UP as well.
    frames.touch(12, 12);
    // plain is held DOWN by this touch, and disabling it still leads to DISABLED_UP.
    EXPECT_EQ(plain->getState(), DOWN);
    plain->setEnabled(false);
    EXPECT_EQ(plain->getState(), ButtonState::DISABLED_UP);
}

TEST_F(ButtonTest, IntroPlaysOnceAndEndsInUpSilently) {
    // With _intro art the button starts in INTRO and plays that animation once.
    NewButton* b = button({"_up", "_down", "_intro"});
    EXPECT_EQ(b->getState(), ButtonState::INTRO);
    EXPECT_EQ(shownAnimation(*b), "_intro");
    EXPECT_TRUE(b->getSprite()->getAnimationFlags() & NewSpriteObject::ANIM_PLAYING);
    frames.hold(3);
    EXPECT_EQ(b->getState(), ButtonState::INTRO);
    // The fourth frame ends the three-frame intro. The button falls into UP unannounced, and the
    // up animation is not set playing.
    frames.hold();
    EXPECT_EQ(b->getState(), UP);
    EXPECT_EQ(shownAnimation(*b), "_up");
    EXPECT_EQ(b->getSprite()->getAnimationFlags() & NewSpriteObject::ANIM_PLAYING, 0) << "not restarted";
    EXPECT_TRUE(log.heard.empty());
}

TEST_F(ButtonTest, ButtonWithoutArt) {
    // An empty name leaves the button without a sprite, so its bounding box stays empty.
    auto* b = new NewButton(7, "", true);
    b->raiseFlags(Object::FLAG_OWNED);
    root.add(b);
    b->subscribe(&log);
    EXPECT_EQ(b->getSprite(), nullptr);
    EXPECT_EQ(b->getBoundingBox().maxX, 0);
    b->setState(UP, true);
    EXPECT_TRUE(log.heard.empty()) << "entering UP without an animation announces nothing";

    // An explicit box of 20 by 20 pixels, placed at (50, 50), makes (55, 55) a hit.
    b->setBoundingBox(dslib::basic_sBox<int>(0, 0, 0, px(20), px(20), 0));
    b->setPosition(at(50, 50));
    frames.touch(55, 55);
    EXPECT_EQ(log.take(), (std::vector<H>{{7, GO_DOWN, UP}, {7, DOWN, GO_DOWN}}));
    frames.release();
    EXPECT_EQ(log.take(), (std::vector<H>{{7, GO_UP, DOWN}})) << "and no UP after it";
    // GO_UP is left for UP silently, as in the setState call above.
    EXPECT_EQ(b->getState(), UP);
}

TEST_F(ButtonTest, HotKeysPressAndReleaseTheButton) {
    NewButton* b = button({"_up", "_down"});
    b->setHotKeys(KEY_A);
    frames.keys(KEY_B);
    EXPECT_TRUE(log.heard.empty()) << "other keys do nothing";
    // The match is a bit test, so KEY_A pressed together with KEY_B still presses the button.
    frames.keys(KEY_A | KEY_B);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}}));
    frames.keys(KEY_A);
    frames.keys(KEY_A);
    EXPECT_TRUE(log.heard.empty()) << "a held key keeps the button down";
    // Clearing every key releases the button, with both release events.
    frames.keys(0);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_UP, DOWN}, {4, UP, GO_UP}}));
}

TEST_F(ButtonTest, TargetKeysActOnlyOnTheTarget) {
    NewButton* b = button({"_up", "_down"});
    b->setTargetKeys(KEY_A);
    // Target keys act only while Component::ms_pTarget is this button, so they do nothing here.
    frames.keys(KEY_A);
    frames.keys(0);
    EXPECT_TRUE(log.heard.empty()) << "not the target";

    // A touch makes a button with target keys the target.
    frames.touch(12, 12);
    frames.release();
    EXPECT_EQ(Component::ms_pTarget, b);
    // The events of the targeting click are discarded.
    log.take();
    frames.keys(KEY_A);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}}));
    frames.keys(0);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_UP, DOWN}, {4, UP, GO_UP}}));

    // untarget clears the shared target, after which the target keys are ignored again.
    b->untarget();
    EXPECT_EQ(Component::ms_pTarget, nullptr);
    frames.keys(KEY_A);
    EXPECT_TRUE(log.heard.empty());
}

TEST_F(ButtonTest, MomentaryPressGoesBackUpByItself) {
    NewButton* b = button({"_up", "_down", "_go_down"});
    // A momentary button returns from GO_DOWN straight to UP once the press animation ends. It
    // skips DOWN and GO_UP, so the release adds nothing.
    b->setMomentary(true);
    frames.touch(12, 12);
    frames.release();
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}})) << "the release waits for the animation";
    frames.hold(3);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, UP, GO_DOWN}}));
    EXPECT_EQ(b->getState(), UP);
}

TEST_F(ButtonTest, ListenersMayDestroyTheButton) {
    // Each case names the art, the state on whose event the log's listener kills the button, how
    // it kills it, and the events the log must have heard.
    struct Case {
        char const* what;
        std::vector<std::string> art;
        ButtonState::Type killOn;
        bool letGo;  // flagged for its parent instead of deleted at once
        std::vector<H> heard;
    } const cases[] = {
        {"between the two press events", {"_up", "_down"}, GO_DOWN, false, {{4, GO_DOWN, UP}}},
        {"at the second press event", {"_up", "_down"}, DOWN, false, {{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}}},
        {"in update, after the press animation", {"_up", "_down", "_go_down"}, DOWN, false,
         {{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}}},
        {"on release", {"_up", "_down"}, GO_UP, false, {{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}, {4, GO_UP, DOWN}}},
        {"let go by a menu", {"_up", "_down"}, GO_DOWN, true, {{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}}},
    };
    int kind = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own base name ("kind0", "kind1", …), so the art registered for one
        // case does not meet another's.
        NewButton* b = button(c.art, 3, "kind" + std::to_string(kind++));
        ButtonLog later;  // subscribed first, so it hears after the log
        // The log is resubscribed so that `later` precedes it, which makes the log hear each event
        // first.
        b->unsubscribe(&log);
        b->subscribe(&later);
        b->subscribe(&log);
        log.action = [&](dslib::ButtonEvent const& e) {
            if (e.state == c.killOn) {
                // This is read into a local because the next line destroys the closure and every
                // reference it captured.
                bool const letGo = c.letGo;
                log.action = nullptr;  // destroys this closure: nothing captured is used after it
                if (letGo) {
                    Object::letGo(e.button);
                } else {
                    delete e.button;
                }
            }
        };
        // The press and release outlast every animation, whether or not the button is still alive.
        frames.touch(12, 12);
        frames.hold(4);
        frames.release();
        frames.hold(4);
        EXPECT_EQ(log.take(), c.heard);
        // In every case the button is gone from the root: a let-go button is flagged and then
        // cleared during the frames' updates.
        EXPECT_TRUE(root.getChildren().empty());
        // In the let-go case DOWN is still delivered after the flagging at GO_DOWN, so the count
        // check applies only to deletion.
        if (!c.letGo) {
            EXPECT_EQ(later.heard.size() + 1, c.heard.size()) << "the sender died during the last delivery";
        }
        // The action is reset for cases whose kill state never fired, so it cannot act on the next
        // case's button.
        log.action = nullptr;
    }
}

TEST_F(ButtonTest, AListenerMayLeaveDuringADelivery) {
    NewButton* b = button({"_up", "_down"});
    ButtonLog other;
    b->subscribe(&other);
    // The newer listener unsubscribes itself on its first event and so hears only GO_DOWN.
    other.action = [&](dslib::ButtonEvent const& e) { static_cast<NewButton*>(e.button)->unsubscribe(&other); };
    frames.touch(12, 12);
    EXPECT_EQ(other.heard.size(), 1u);
    EXPECT_EQ(log.take().size(), 2u) << "the older listener hears both";
}

TEST_F(ButtonTest, FocusOverlayFadesInAndOut) {
    // _target art gives the button an overlay sprite at priority 1, hidden until the button is
    // targeted.
    NewButton* b = button({"_up", "_down", "_target"});
    NewSpriteObject* overlay = b->getTargetOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->getFlags() & Object::FLAG_VISIBLE);
    EXPECT_EQ(overlay->getPriority(), 1);

    b->target();
    EXPECT_EQ(Component::ms_pTarget, b);
    EXPECT_TRUE(overlay->getFlags() & Object::FLAG_VISIBLE);
    EXPECT_EQ(overlay->getOpacity(), 0);
    // The fade-in rises by 205 per update from 0: after nine updates the opacity is 1845.
    for (int i = 1; i <= 9; ++i) {
        b->update();
        EXPECT_EQ(overlay->getOpacity(), 205 * i);
    }
    // A tenth step would reach 2050, so it is clamped at 2048 and the step drops to 0.
    b->update();
    EXPECT_EQ(overlay->getOpacity(), 2048) << "held at half opacity";
    EXPECT_EQ(b->getOverlayFadeStep(), 0);

    b->untarget();
    EXPECT_EQ(Component::ms_pTarget, nullptr);
    // Nine steps of -205 take the opacity from 2048 to 203, so the overlay is still visible.
    for (int i = 0; i < 9; ++i) {
        b->update();
    }
    EXPECT_TRUE(overlay->getFlags() & Object::FLAG_VISIBLE) << "still fading out";
    b->update();
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_FALSE(overlay->getFlags() & Object::FLAG_VISIBLE);

    // Targeting another button untargets this one; a hidden button shows no overlay.
    addButtonArt(resources, "t", {"_up", "_target"});
    NewButton other(2, "t", false);
    // b is fading in when `other` takes the target, so b's step turns to -205. The hidden `other`
    // keeps its overlay invisible.
    b->target();
    other.setVisible(false);
    other.target();
    EXPECT_EQ(Component::ms_pTarget, &other);
    EXPECT_EQ(b->getOverlayFadeStep(), -205);
    EXPECT_FALSE(other.getTargetOverlay()->getFlags() & Object::FLAG_VISIBLE);
}

// With a flip on an axis, the box is mirrored about the pivot. For the first case, x runs from
// 2*4-10 = -2 to 2*4-2 = 6. For the third case, y runs from 2*2-5 = -1 to 2*2-1 = 3. Values are in
// 20.12 fixed point via px.
TEST_F(ButtonTest, FlippedBoxesMirrorAboutThePivot) {
    struct Case {
        int minX, maxX, minY, maxY;  // 20.12 frame box
        int pivotX, pivotY;
        bool flipX, flipY;
        int wantMinX, wantMaxX, wantMinY, wantMaxY;
    } const cases[] = {
        {px(2), px(10), 0, px(8), px(4), 0, true, false, px(-2), px(6), 0, px(8)},
        // Distances go down to whole pixels before mirroring.
        {px(2) + 2048, px(10), 0, px(8), px(4), 0, true, false, px(-2), px(6), 0, px(8)},
        {0, px(16), px(1), px(5), 0, px(2), false, true, 0, px(16), px(-1), px(3)},
        {px(2), px(10), px(1), px(5), px(4), px(2), true, true, px(-2), px(6), px(-1), px(3)},
        {px(2), px(10), px(1), px(5), px(4), px(2), false, false, px(2), px(10), px(1), px(5)},
    };
    for (Case const& c : cases) {
        addButtonArt(resources, "f", {"_up"});
        NewButton b(1, "f", false);
        b.getBoundingBox();  // the sprite keeps the box it computed from now on
        // The sprite's box and pivot are overridden per case before the flips are applied.
        b.getSprite()->setBoundingBox(dslib::basic_sBox<int>(c.minX, c.minY, 0, c.maxX, c.maxY, 0));
        b.getSprite()->getSprite()->m_center.set(c.pivotX, c.pivotY, 0);
        b.setFlipX(c.flipX);
        b.setFlipY(c.flipY);
        dslib::basic_sBox<int> const& box = b.getBoundingBox();
        EXPECT_EQ(box.minX, c.wantMinX) << c.minX;
        EXPECT_EQ(box.maxX, c.wantMaxX) << c.minX;
        EXPECT_EQ(box.minY, c.wantMinY) << c.minY;
        EXPECT_EQ(box.maxY, c.wantMaxY) << c.minY;
        // The flips also set or clear the sprite's own mirror flags.
        EXPECT_EQ(bool(b.getSprite()->getSprite()->m_flags & dslib::NewSprite::FLAG_MIRROR_X), c.flipX);
        EXPECT_EQ(bool(b.getSprite()->getSprite()->m_flags & dslib::NewSprite::FLAG_MIRROR_Y), c.flipY);
    }
}

TEST_F(ButtonTest, AbsoluteBoxScalesAboutThePivot) {
    NewButton* b = button({"_up", "_down"});
    // The frame box (0, 0)-(16, 8) about the pivot (8, 4) spans -8..8 in x and -4..4 in y.
    // Doubled, this is -16..16 and -8..8, which gives -6..26 and 2..18 at (10, 10).
    b->getSprite()->getSprite()->m_center.set(px(8), px(4), 0);
    b->setScale(dslib::basic_sVector<int>(px(2), px(2), px(1)));
    dslib::basic_sBox<int> const abs = b->getAbsBoundingBox();
    // Frame box (0, 0)-(16, 8) about the pivot (8, 4), doubled, at (10, 10).
    EXPECT_EQ(abs.minX, px(10 - 16));
    EXPECT_EQ(abs.maxX, px(10 + 16));
    EXPECT_EQ(abs.minY, px(10 - 8));
    EXPECT_EQ(abs.maxY, px(10 + 8));
    // The point (15, 17) lies in the scaled box computed above.
    frames.touch(-5 + 10 + 10, 17);
    EXPECT_EQ(b->getState(), DOWN) << "the touch test uses the scaled box";

    // An own box replaces the sprite's.
    b->setBoundingBox(dslib::basic_sBox<int>(0, 0, 0, px(4), px(4), 0));
    EXPECT_EQ(b->getBoundingBox().maxX, px(4));
    // The own box ends at x = 4, so 10 + 4 * 2 = 18.
    EXPECT_EQ(b->getAbsBoundingBox().maxX, px(10 + 8)) << "scaled by the sprite's scale from the position";
}

TEST_F(ButtonTest, JsonMembers) {
    addButtonArt(resources, "j", {"_up", "_down", "_disabled_up"});
    NewButton b(0, "", true);
    b.subscribe(&log);
    // The id also becomes the event's id, and the resource loads the sprite. enabled:false gives
    // DISABLED_UP, which is not announced.
    ASSERT_TRUE(assign(b, R"({"id": 12, "resource": "j", "enabled": false, "vfx": 1})"));
    EXPECT_EQ(b.getId(), 12u);
    EXPECT_EQ(b.getEvent().id, 12u);
    EXPECT_EQ(b.getResourceName(), "j");
    ASSERT_NE(b.getSprite(), nullptr);
    EXPECT_EQ(b.getState(), ButtonState::DISABLED_UP);
    EXPECT_FALSE(b.getButtonFlags() & NewButton::FLAG_LOAD_PARAMS) << "one pass without loadParams clears it";
    EXPECT_TRUE(log.heard.empty());

    // Re-enabling returns to UP with its animation playing and looping.
    ASSERT_TRUE(assign(b, R"({"enabled": true})"));
    EXPECT_EQ(b.getState(), UP);
    EXPECT_EQ(b.getSprite()->getAnimationFlags(), NewSpriteObject::ANIM_PLAYING | NewSpriteObject::ANIM_LOOPING);

    // loadParams: given, or kept from before when there is an inheritable part.
    struct Case {
        bool flagBefore;
        char const* json;
        bool flagAfter;
    } const cases[] = {
        {true, R"({"resource": "j"})", false},
        {false, R"({"resource": "j", "loadParams": true})", true},
        {true, R"({"inheritable": {"visible": true}, "resource": "j"})", true},
        {false, R"({"inheritable": {"resource": "j", "loadParams": true}, "resource": "j"})", true},
        {true, R"({"inheritable": {"resource": "j"}, "resource": "j", "loadParams": false})", false},
    };
    // An explicit loadParams, at top level or inside inheritable, sets the flag. Without one, the
    // flag is kept only if an inheritable member exists; otherwise it is cleared.
    for (Case const& c : cases) {
        NewButton button(0, "", c.flagBefore);
        EXPECT_TRUE(assign(button, c.json)) << c.json;
        EXPECT_EQ(bool(button.getButtonFlags() & NewButton::FLAG_LOAD_PARAMS), c.flagAfter) << c.json;
    }

    NewButton bare(0, "", false);
    EXPECT_TRUE(assign(bare, R"({"vfx": 2})")) << "no sprite: no effect";
    // Null JSON data is refused.
    EXPECT_FALSE(bare.assignFromJsonData(nullptr));
}

TEST_F(ButtonTest, LookupsOfTheStateAnimations) {
    // This entry provides the placeholder used when "nothing_up" cannot be found. No placeholder
    // is used for the other states.
    resources.factory().add("tools/broken", sprite_test::frames(1, 1));
    NewButton missing(1, "nothing", false);
    EXPECT_TRUE(missing.getAnimation(UP)) << "the placeholder stands in for a missing up animation";
    EXPECT_FALSE(missing.getAnimation(DOWN));
    EXPECT_EQ(missing.getState(), UP);

    // Game code maps UP to the down animation to keep a button looking pressed.
    NewButton* b = button({"_up", "_down"});
    // UP is the current state, so the true fourth argument shows the down animation at once.
    b->mapStateToAnim(UP, "_down", true, true);
    EXPECT_EQ(b->getSprite()->getResource().getLoader(), b->getAnimation(DOWN).getLoader());
    // A state that is not the current one is only looked up.
    b->mapStateToAnim(GO_UP, "_up", true, false);
    EXPECT_EQ(b->getSprite()->getResource().getLoader(), b->getAnimation(DOWN).getLoader());

    // A new name maps every state and shows the current one's animation.
    addButtonArt(resources, "n", {"_up", "_down"});
    // The opacity set beforehand carries over to the sprite of the new art. "n" has no _target
    // art, so the overlay is dropped.
    b->setOpacity(1000);
    b->setResourceName("n");
    EXPECT_EQ(b->getSprite()->getResource().getLoader(), b->getAnimation(UP).getLoader());
    EXPECT_EQ(b->getSprite()->getOpacity(), 1000);
    EXPECT_EQ(b->getTargetOverlay(), nullptr);

    // A button built without a name gets its sprite from the first animation applied.
    NewButton late(1, "", false);
    late.setResourceName("n");
    ASSERT_NE(late.getSprite(), nullptr);
    // The sprite created on renaming is parented under the button.
    EXPECT_EQ(late.getSprite()->getParent(), &late);
}

TEST_F(ButtonTest, DebugText) {
    struct Case {
        ButtonState::Type state;
        char const* name;
    } const cases[] = {
        {UP, "UP"},
        {DOWN, "DOWN"},
        {GO_UP, "GO_UP"},
        {GO_DOWN, "GO_DOWN"},
        {ButtonState::DISABLED_UP, "DISABLED_UP"},
        {ButtonState::DISABLED_DOWN, "DISABLED_DOWN"},
        {ButtonState::TARGET, "TARGET"},
        {ButtonState::INTRO, "INTRO"},
        {static_cast<ButtonState::Type>(8), "Unknown"},
    };
    for (Case const& c : cases) {
        // Any value outside the listed states, such as 8, is named "Unknown".
        EXPECT_STREQ(ButtonState::getName(c.state), c.name);
    }
    NewButton b(3, "", false);
    // With no art, GO_DOWN is left for DOWN at once, and that is the state the text reports.
    b.setState(GO_DOWN, false);
    std::string const text = b.toString();
    EXPECT_NE(text.find("::<Component: [id=3] enabled>::<Button: [state=DOWN]>"), std::string::npos) << text;
}

// A 4-bit frame of 8 × 8 whose bytes repeat 0x0F, 0, 0, 0: in every row only pixel 0 is set.
TEST_F(ButtonTest, PixelExactHitTest) {
    sprite_test::SpriteRecipe recipe = sprite_test::frames(1, 1);
    recipe.textured = true;
    recipe.rgba[0] = 0x0F;
    recipe.rgba[1] = recipe.rgba[2] = recipe.rgba[3] = 0;
    resources.factory().add("p_up", recipe);
    NewButton b(1, "p", false);
    b.setPosition(at(100, 50));
    struct Case {
        int x, y;
        bool hit;
    } const cases[] = {
        {100, 50, true},  {101, 50, false}, {102, 50, false}, {100, 51, true},
        {107, 57, false}, {99, 50, false},  {108, 50, false}, {100, 58, false},
    };
    // Only column 100 is opaque in rows 50..57. Column 99 lies left of the frame, and column 108
    // and row 58 lie past its eight pixels.
    for (Case const& c : cases) {
        dslib::InputEvent event;
        event.touching = true;
        event.touchX = static_cast<uint16_t>(c.x);
        event.touchY = static_cast<uint16_t>(c.y);
        EXPECT_EQ(b.checkTouchingUseTransparency(event), c.hit) << c.x << "," << c.y;
    }
    NewButton bare(1, "", false);
    // A button without a sprite never reports a hit.
    EXPECT_FALSE(bare.checkTouchingUseTransparency(dslib::InputEvent()));
}

}  // namespace
