// The wrapping button of the rooms: its press cycle and events, the intro, disabling, its boxes,
// touches taken into the wrapping world, and the area button built on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/Screens.h"
#include "dslib/scene/ClassId.h"
#include "game/util/WrapAreaSpriteObject.h"
#include "game/shell/ScrollingButton.h"
#include "game/shell/WrappingNewButton.h"
#include "ui/UiTestSupport.h"

namespace {

using dslib::ButtonState;
using dslib::NewSpriteObject;
using dslib::Object;
using dslib::WrappingNewButton;
using namespace ui_test;
using H = Heard;

// Short names for the states in the expected event lists, where each entry is the id, the new
// state and the state it left.
constexpr auto UP = ButtonState::UP;
constexpr auto DOWN = ButtonState::DOWN;
constexpr auto GO_UP = ButtonState::GO_UP;
constexpr auto GO_DOWN = ButtonState::GO_DOWN;
constexpr auto DISABLED_UP = ButtonState::DISABLED_UP;
constexpr auto INTRO = ButtonState::INTRO;

// The members are destroyed in reverse order, so the frame driver and root go before the log and
// the resource and time scopes. The driver is declared after root because it is built on it.
class WrappingButtonTest : public ::testing::Test {
protected:
    // A button at (10, 10) with the art of these suffixes (16 x 8 pixels), in the root and heard by
    // the log; its box is (10, 10)-(26, 18).
    template <class B = WrappingNewButton>
    B* button(std::vector<std::string> const& suffixes, unsigned frames = 3, std::string const& base = "w") {
        // The art is registered under base plus each suffix, with the given frame count, before
        // the button on that base is made.
        addButtonArt(resources, base, suffixes, frames);
        // Every event from these buttons carries 4 as its id, as in {4, GO_DOWN, UP}.
        auto* b = new B(4, base, false);
        b->setPosition(at(10, 10));
        b->raiseFlags(Object::FLAG_OWNED);
        root.add(b);
        b->subscribe(&log);
        return b;
    }

    // Finds the first state, in state order, whose animation uses the same loader as the sprite's
    // current resource, and returns that state's suffix, or "?" when none does. The table is
    // indexed by state value, so its order must follow the state order.
    static std::string shown(WrappingNewButton const& b) {
        dslib::ResourceLoader* loader = b.getSprite()->getResource().getLoader();
        char const* const suffixes[] = {"_up",          "_down",          "_go_up",  "_go_down",
                                        "_disabled_up", "_disabled_down", "_target", "_intro"};
        for (unsigned s = 0; s < ButtonState::COUNT; ++s) {
            auto const state = static_cast<ButtonState::Type>(s);
            if (b.getAnimation(state) && b.getAnimation(state).getLoader() == loader) {
                return suffixes[s];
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

TEST_F(WrappingButtonTest, TapAndEarlyReleaseSendEveryStateInOrder) {
    WrappingNewButton* b = button({"_up", "_down", "_go_up", "_go_down"});
    ASSERT_NE(dynamic_cast<game::WrapAreaSpriteObject*>(b->getSprite()), nullptr);

    // (12, 12) lies inside the box (10, 10)-(26, 18), so the touch starts a press at once.
    frames.touch(12, 12);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}}));
    EXPECT_EQ(shown(*b), "_go_down");
    // The go-down art has 3 frames, so DOWN is sent only on the frame after two holds.
    frames.hold(2);
    EXPECT_TRUE(log.heard.empty()) << "DOWN waits for the go-down animation";
    frames.hold();
    EXPECT_EQ(log.take(), (std::vector<H>{{4, DOWN, GO_DOWN}}));
    EXPECT_TRUE(b->getSprite()->getAnimationFlags() & NewSpriteObject::ANIM_LOOPING);
    frames.release();
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_UP, DOWN}}));
    frames.hold(3);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, UP, GO_UP}}));

    // A release before the go-down animation ended sends DOWN and GO_UP in the same frame.
    frames.touch(12, 12);
    // A release while going down sends DOWN and then GO_UP right away, so the press cycle is never
    // left half done.
    frames.release();
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}, {4, GO_UP, DOWN}}));
    frames.hold(3);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, UP, GO_UP}}));

    // Without transitional animations both states of a step are sent at once.
    b->mapStateToAnim(GO_DOWN, "_none", false, false);
    b->mapStateToAnim(GO_UP, "_none", false, false);
    frames.touch(12, 12);
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP}, {4, DOWN, GO_DOWN}}));
    frames.release();
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_UP, DOWN}, {4, UP, GO_UP}}));
}

TEST_F(WrappingButtonTest, IntroPlaysOnceThenTurnsUpSilently) {
    WrappingNewButton* b = button({"_up", "_intro"});
    EXPECT_EQ(b->getState(), INTRO);
    EXPECT_EQ(shown(*b), "_intro");
    // The intro's 3 frames keep the state at INTRO; the button turns UP only on the next frame,
    // and this sends nothing.
    frames.hold(3);
    EXPECT_EQ(b->getState(), INTRO);
    frames.hold();
    EXPECT_EQ(b->getState(), UP);
    EXPECT_EQ(shown(*b), "_up");
    EXPECT_TRUE(log.heard.empty());
}

TEST_F(WrappingButtonTest, DisabledButtonIsGreyAndIgnoresTouches) {
    struct Case {
        char const* base;
        std::vector<std::string> art;
        char const* disabledPicture;
    } const cases[] = {
        {"a", {"_up", "_down", "_disabled_up"}, "_disabled_up"},
        {"b", {"_up", "_down"}, "_up"},
    };
    for (Case const& c : cases) {
        WrappingNewButton* b = button(c.art, 3, c.base);
        // The button starts from DOWN to show that disabling drops a pressed button to
        // DISABLED_UP.
        b->setState(DOWN, false);
        b->setEnabled(false);
        EXPECT_EQ(b->getState(), DISABLED_UP);
        EXPECT_EQ(shown(*b), c.disabledPicture);
        // The tint applies in both cases, with or without a disabled picture.
        EXPECT_EQ(b->getSprite()->getColor(), 0x4210) << "tinted even with a disabled picture of its own";

        frames.touch(12, 12);
        frames.release();
        EXPECT_EQ(b->getState(), DISABLED_UP);
        EXPECT_TRUE(log.heard.empty());

        b->setEnabled(true);
        EXPECT_EQ(b->getState(), UP);
        EXPECT_EQ(b->getSprite()->getColor(), 0x7FFF);
        EXPECT_TRUE(log.heard.empty()) << "enabling and disabling send nothing";
        // Both cases place a button at (10, 10); deleting this enabled, subscribed button keeps it
        // from answering the next case's touch.
        delete b;
    }
}

TEST_F(WrappingButtonTest, BoxesFollowTheSpriteAndItsFlipUntilSetExplicitly) {
    WrappingNewButton* b = button({"_up"});
    dslib::BillboardNewSprite* billboard = b->getSprite()->getSprite();
    ASSERT_NE(billboard, nullptr);
    // A pivot of (4, 2) moves the absolute box from the position (10, 10) to (6, 8)-(22, 16).
    billboard->m_center = at(4, 2);
    expectBox(b->getBoundingBox(), box(0, 0, 16, 8), "frame box");
    expectBox(b->getAbsBoundingBox(), box(6, 8, 22, 16), "less the pivot, at the button's place");

    billboard->m_flags |= dslib::NewSprite::FLAG_MIRROR_X;
    // Mirroring in x flips the frame about the pivot's x of 4, so 0 to 16 becomes -8 to 8.
    expectBox(b->getBoundingBox(), box(-8, 0, 8, 8), "mirrored about the pivot");
    billboard->m_flags &= static_cast<uint8_t>(~dslib::NewSprite::FLAG_MIRROR_X);

    // The default scale is 4096, so 8192 doubles x. The absolute x runs from 10 - 2·4 = 2 to 2 +
    // 2·16 = 34, and y is unchanged.
    b->setScale(dslib::basic_sVector<int>(8192, 4096, 4096));
    expectBox(b->getAbsBoundingBox(), box(2, 8, 34, 16), "scaled about the pivot");

    // An explicit box ignores both flips and the pivot. Only the scale still applies: a width of
    // 2·2 takes x from 10 to 14, and a height of 2 takes y to 12.
    b->setBoundingBox(box(0, 0, 2, 2));
    billboard->m_flags |= dslib::NewSprite::FLAG_MIRROR_X | dslib::NewSprite::FLAG_MIRROR_Y;
    expectBox(b->getBoundingBox(), box(0, 0, 2, 2), "explicit");
    expectBox(b->getAbsBoundingBox(), box(10, 10, 14, 12), "explicit, placed as any object's (scale included)");
}

TEST_F(WrappingButtonTest, ButtonWithoutResourceStillSendsEvents) {
    auto* b = new WrappingNewButton(9, "", true);
    b->raiseFlags(Object::FLAG_OWNED);
    root.add(b);
    b->subscribe(&log);
    EXPECT_EQ(b->getSprite(), nullptr);
    EXPECT_EQ(b->getScale().x, 4096);
    // With no art, GO_DOWN sends GO_DOWN and DOWN in the same call, as when the go states have no
    // animations.
    b->setState(GO_DOWN, true);
    EXPECT_EQ(log.take(), (std::vector<H>{{9, GO_DOWN, UP}, {9, DOWN, GO_DOWN}}));
    b->setState(UP, true);
    EXPECT_TRUE(log.heard.empty()) << "UP without an animation is recorded silently";
    EXPECT_EQ(b->getState(), UP);
}

TEST_F(WrappingButtonTest, ClassAndTextIdentifyAButton) {
    auto* area = button<game::ScrollingButton>({"_up"});
    EXPECT_TRUE(area->instanceOf(dslib::CLASS_BUTTON));
    EXPECT_TRUE(area->instanceOf(dslib::CLASS_COMPONENT));
    EXPECT_FALSE(area->instanceOf(dslib::CLASS_CHECKBOX));
    area->setId(12);
    area->setState(DOWN, true);
    EXPECT_EQ(log.take(), (std::vector<H>{{12, DOWN, UP}}));
    EXPECT_NE(area->toString().find("::<Button: [state=DOWN]>"), std::string::npos) << area->toString();
    // A value that has no state name prints as UNKNOWN.
    area->setState(static_cast<ButtonState::Type>(11), false);
    EXPECT_NE(area->toString().find("[state=UNKNOWN]"), std::string::npos);
}

// A 1000-pixel wrapping world seen by camera 1 from x 900: the screen's x 100 is the world's x 0.
class WrappedTouchTest : public WrappingButtonTest {
protected:
    void SetUp() override {
        m_camera2D.setWorldSize(dslib::basic_sVector<int>(px(1000), px(480), 0));
        // The view runs 320 by 240 pixels about the eye; this setup puts the eye on the view's
        // top-left corner.
        dslib::basic_uBox<int> const view(px(-160), px(-120), 4096, px(160), px(120), px(1000));
        m_screens.addCamera(dslib::Camera3D::MODE_ORTHO, view, true, "first");
        m_screens.addCamera(dslib::Camera3D::MODE_ORTHO, view, true, "room");
        // As the rooms place it: the eye on the view's top-left corner, where the camera draws from.
        m_screens.getCamera(1)->positionCamera(dslib::basic_uVector<int>(px(900), 0, 4096),
                                               dslib::basic_uVector<int>(px(900), 0, 0),
                                               dslib::basic_uVector<int>(0, 4096, 0));
        // The globals point at this fixture's members, so TearDown clears them before those
        // members are destroyed.
        theDSLib.m_pCamera2D = &m_camera2D;
        theDSLib.m_pScreens = &m_screens;
    }
    void TearDown() override {
        theDSLib.m_pCamera2D = nullptr;
        theDSLib.m_pScreens = nullptr;
    }

    dslib::Camera2D m_camera2D;
    dslib::Screens m_screens;
};

// The camera sits at world x 900, so screen x 100 is world x 1000, which wraps to 0. Screen x 12
// is world x 912 and misses the button, while screen x 110 to 126 hits it.
TEST_F(WrappedTouchTest, TouchHitsTheButtonWhereTheWorldWrapsInView) {
    auto* b = button<game::ScrollingButton>({"_up", "_down"});
    b->setCameraIndices(1, 1);
    // World box (10, 10)-(26, 18): screen x 110 to 126, bounds included.
    struct Case {
        int x;
        int y;
        bool hit;
    } const cases[] = {{110, 10, true}, {126, 18, true}, {118, 14, true}, {12, 12, false}, {127, 12, false},
                       {118, 19, false}};
    for (Case const& c : cases) {
        frames.touch(c.x, c.y);
        EXPECT_EQ(!log.take().empty(), c.hit) << c.x << ", " << c.y;
        frames.release();
        // The release and three holds bring the button back to UP before the next case, and take()
        // throws away those events.
        frames.hold(3);
        log.take();
    }
}

TEST_F(WrappedTouchTest, LiftedStylusTouchesNothing) {
    // The lifted stylus reports (0, 0), which lies in this button's box.
    auto* b = button({"_up", "_down"});
    b->setCameraIndices(1, 1);
    // At world x 895 the box reaches screen x -5 to 11, which holds the (0, 0) of a lifted stylus.
    b->setPosition(at(895, 0));
    dslib::InputEvent lifted;
    lifted.touching = false;
    EXPECT_FALSE(b->checkTouching(lifted, true));
    lifted.touching = true;
    EXPECT_TRUE(b->checkTouching(lifted, true));
    // The same touching input misses when the second argument is false.
    EXPECT_FALSE(b->checkTouching(lifted, false));
}

}  // namespace
