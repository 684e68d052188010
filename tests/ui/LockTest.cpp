// The screen lock: while its parent is visible it claims every touch and hands it to the parent; it
// can draw a translucent layer over the whole screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/ui/Lock.h"
#include "dslib/ui/NewButton.h"
#include "gfx/GfxTestSupport.h"

using dslib::Lock;
using dslib::NewButton;
using dslib::Object;
using scene_test::Probe;
using namespace ui_test;

namespace {

// Each case sets both visibilities and the touchable flag before checking, so no case depends on
// the one before it. A lock with no parent claims nothing, whatever it is offered.
TEST(LockTest, ClaimsTouchesWhileItsParentIsVisible) {
    dslib::InputEvent anywhere;
    anywhere.touchX = 300;
    anywhere.touchY = 300;
    Lock lonely(Lock::GREY_OUT_NONE);
    EXPECT_FALSE(lonely.checkTouching(anywhere, true)) << "no parent";
    // This only has to return without a parent to forward to.
    lonely.touch(anywhere);  // forwards to nobody

    Object grandparent;
    Object parent;
    Lock lock(Lock::GREY_OUT_NONE);
    // The lock sits two levels down so that a hidden grandparent alone can be seen to release it,
    // as in the fourth case.
    grandparent.add(&parent);
    parent.add(&lock);
    struct Case {
        bool parentVisible, grandparentVisible, allowed, touchable;
        bool claims;
    } const cases[] = {
        {true, true, true, true, true},
        {true, true, false, true, true},  // whether the scene offers the touch does not matter
        {false, true, true, true, false},
        {true, false, true, true, false},
        {true, true, true, false, false},  // an owner unlocks by making the lock untouchable
    };
    for (Case const& c : cases) {
        parent.setVisible(c.parentVisible);
        grandparent.setVisible(c.grandparentVisible);
        if (c.touchable) {
            lock.raiseFlags(Object::FLAG_TOUCHABLE);
        } else {
            lock.lowerFlags(Object::FLAG_TOUCHABLE);
        }
        EXPECT_EQ(lock.checkTouching(anywhere, c.allowed), c.claims)
            << c.parentVisible << c.grandparentVisible << c.allowed << c.touchable;
    }
    // The tree is emptied before these stack objects are destroyed, so none is destroyed while
    // still linked to another.
    parent.clear();
    grandparent.clear();
}

TEST(LockTest, RoutesEveryTouchToItsParent) {
    sprite_test::ResourceScope resources;
    addButtonArt(resources, "b", {"_up", "_down"});
    ButtonLog log;
    std::vector<std::string> calls;
    Object root;
    FrameDriver frames(root);

    // A button on the screen, and a modal widget in front of it that holds a lock.
    auto* button = new NewButton(1, "b", false);
    button->setPosition(at(10, 10));
    button->raiseFlags(Object::FLAG_OWNED);
    root.add(button);
    button->subscribe(&log);
    auto* modal = new Probe("modal", &calls);
    modal->raiseFlags(Object::FLAG_OWNED | Object::FLAG_TOUCHABLE);
    // The raised priority puts the modal widget in front of the button in the touch order.
    modal->setPriority(10);
    root.add(modal);
    auto* lock = new Lock(Lock::GREY_OUT_NONE);
    lock->raiseFlags(Object::FLAG_OWNED);
    modal->add(lock);
    // Both flags come from the Lock constructor; the test raises only FLAG_OWNED.
    EXPECT_FALSE(lock->getFlags() & Object::FLAG_RELATIVE);
    EXPECT_TRUE(lock->getFlags() & Object::FLAG_TOUCHABLE);

    frames.touch(12, 12);
    frames.release();
    EXPECT_TRUE(log.heard.empty()) << "the button behind the modal widget gets nothing";
    // The press and the release each give the modal one touch and then one update.
    EXPECT_EQ(calls, (std::vector<std::string>{"modal.touch", "modal.update", "modal.touch", "modal.update"}));

    // Hidden, the modal widget lets the touches through again.
    modal->setVisible(false);
    frames.hold();
    calls.clear();
    frames.touch(12, 12);
    frames.release();
    // The button reports four events for the one press and release; their kinds are not checked.
    EXPECT_EQ(log.heard.size(), 4u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "modal.touch"), 0);
}

// The fixture fixes a 256 × 192 screen and sends drawing into a local command buffer.
class LockDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        dslib::LCD_WIDTH = 256;
        dslib::LCD_HEIGHT = 192;
    }
    void TearDown() override {
        dslib::LCD_WIDTH = m_width;
        dslib::LCD_HEIGHT = m_height;
    }

    dslib::CommandBufferGLES m_buffer;
    // m_buffer is declared before the slot, so it already exists when the slot takes its address.
    gfx_test::ScopedSlot<dslib::CommandBufferGLES> m_slot{theDSLib.m_pCommandBuffer, &m_buffer};
    // These are initialised when the fixture is built, before SetUp overwrites the globals, so
    // TearDown restores the earlier sizes.
    int const m_width = dslib::LCD_WIDTH;
    int const m_height = dslib::LCD_HEIGHT;
};

TEST_F(LockDrawTest, GreyOutCoversTheScreen) {
    // greyOut is static and needs no Lock object.
    Lock::greyOut(0x2D6B, 20);
    ASSERT_EQ(m_buffer.getEntryCount(), 1u);
    auto const& e = m_buffer.getEntries()[0];
    EXPECT_EQ(e.flags, 0x06) << "blended";
    // The expected vertex order is (0,0), (0,192), (256,0), (256,192).
    float const corners[4][2] = {{0, 0}, {0, 192}, {256, 0}, {256, 192}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(e.vertices[i].x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(e.vertices[i].y, corners[i][1]) << i;
        // 0x2D6B holds 11 in each channel; 5 bits widen as (c << 3) | (c >> 2).
        EXPECT_EQ(e.vertices[i].r, 90);
        EXPECT_EQ(e.vertices[i].g, 90);
        EXPECT_EQ(e.vertices[i].b, 90);
        // (20 << 3) | (20 >> 2) = 160 | 5 = 165.
        EXPECT_EQ(e.vertices[i].a, (20 << 3) | (20 >> 2));
    }
}

TEST_F(LockDrawTest, OnlyAGreyLockIsDrawn) {
    Object parent;
    Lock grey(Lock::GREY_OUT_DEFAULT);
    Lock plain(Lock::GREY_OUT_NONE);
    parent.add(&grey);
    parent.add(&plain);
    std::vector<Object*> queue;
    // The lock without a grey-out is left out of the render queue.
    parent.renderTree(0, queue);
    ASSERT_EQ(queue, std::vector<Object*>{&grey});
    grey.render();
    ASSERT_EQ(m_buffer.getEntryCount(), 1u);
    auto const& v = m_buffer.getEntries()[0].vertices[0];
    EXPECT_EQ(v.r, 0);
    // (8 << 3) | (8 >> 2) = 64 | 2 = 66.
    EXPECT_EQ(v.a, (8 << 3) | (8 >> 2)) << "black at alpha 8 of 31";
    parent.clear();
}

}  // namespace
