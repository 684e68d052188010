// The camera lead: joystick-like drags past a threshold, pan keys and HUD pan buttons move it at a
// constant speed along x, and it keeps itself inside the room or wraps round a looping one.
#include "RoomTestSupport.h"

#include "dslib/core/Utils.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/NewSpriteObject.h"
#include "game/shell/CameraLeadObject.h"

#include <gtest/gtest.h>

namespace {

using dslib::basic_sVector;
using game::CameraLeadObject;
using room_test::keyEvent;
using room_test::px;
using room_test::touchEvent;

// Each test builds a fresh lead through make, feeds it touch, key or HUD button events, then calls
// update, which turns that input into a direction and moves x by getDirVal times the speed. The
// cases read direction 0 as still, 1 as left and 2 as right. Order matters: the direction read
// after an update reflects the events given before it. The fixture's m_source flags and
// setMovementEnabled decide whether the lead listens at all, and the room width and wrap flag
// given to the constructor decide how update clamps or wraps x.
constexpr int kSpeed = 10240;  // 2.5 pixels a frame

// Fixture that owns one lead at a time and restores the global g_isPimlox when each test ends,
// since the key test changes it.
class CameraLeadObjectTest : public room_test::RoomFixture {
protected:
    // Puts back the value m_savedTablet took at construction, so a test that flips g_isPimlox
    // leaves the tests after it unaffected.
    ~CameraLeadObjectTest() override { g_isPimlox = m_savedTablet; }

    // Replaces any earlier lead, so a reference from a previous make call dangles afterwards; y is
    // always 100, which lets the clamping test check that y is left alone.
    CameraLeadObject& make(int x, int width = 2000, bool wrap = false)
    {
        m_lead.reset(new CameraLeadObject(kSpeed, width, wrap, 1));
        m_lead->setPosition(basic_sVector<int>(px(x), px(100), 0));
        return *m_lead;
    }
    int x() const { return m_lead->getPosition().x; }

    // A member initialiser runs before any test body, so this holds the global's value from before
    // the test changed it.
    bool m_savedTablet = g_isPimlox;
    std::unique_ptr<CameraLeadObject> m_lead;
};

TEST_F(CameraLeadObjectTest, TheRoomsLeadIsAnInvisibleMarkerOfItsOwnClass)
{
    CameraLeadObject& lead = make(500);
    EXPECT_FALSE(lead.hasFlags(dslib::Object::FLAG_VISIBLE));
    ASSERT_TRUE(lead.getSprite());
    EXPECT_EQ(lead.getSprite()->getParent(), &lead);
    EXPECT_EQ(lead.getFirstCameraIndex(), 1);
    EXPECT_EQ(lead.getSwappedCameraIndex(), 1);
    EXPECT_EQ(lead.getPriority(), 100);
    EXPECT_EQ(lead.getDragThreshold(), 10);
    for (unsigned id : {0u, 2u, 1028u}) EXPECT_TRUE(lead.instanceOf(id)) << id;
    for (unsigned id : {1u, 1025u, 1029u}) EXPECT_FALSE(lead.instanceOf(id)) << id;

    // Built with a name instead of through the unnamed form, the lead is visible, unlike the
    // marker above.
    CameraLeadObject named("tools/broken", kSpeed, 2000, false, 1);
    EXPECT_TRUE(named.hasFlags(dslib::Object::FLAG_VISIBLE));

    // A negative threshold is stored as its magnitude, so -12 reads back as 12.
    lead.setDragThreshold(-12);
    EXPECT_EQ(lead.getDragThreshold(), 12);
}

TEST_F(CameraLeadObjectTest, ADragPansOnceItIsTheThresholdAwayFromWhereItBegan)
{
    // Deltas of 9 and -9 are under the default threshold of 10 and leave dir at 0, while exactly
    // 10 or -10 already pans, so reaching the threshold is enough.
    const struct {
        int delta;
        uint32_t dir;
    } cases[] = {{9, 0}, {10, 2}, {40, 2}, {-9, 0}, {-10, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        CameraLeadObject& lead = make(1000);
        // The first event, with its second flag false, sets the drag origin at x 100; the second
        // is a held touch, and getDragDelta is its x less that origin.
        lead.updateInput(touchEvent(true, false, 100));
        lead.updateInput(touchEvent(true, true, 100 + c.delta));
        EXPECT_EQ(lead.getDragDelta(), c.delta);
        lead.update();
        EXPECT_EQ(lead.getDir(), c.dir);
        // Resting the finger keeps the lead going at full speed.
        lead.updateInput(touchEvent(true, true, 100 + c.delta));
        const int before = x();
        lead.update();
        // For the cases under the threshold getDirVal is 0, so this also checks that the lead does
        // not drift.
        EXPECT_EQ(x() - before, lead.getDirVal() * kSpeed);

        // With the first flag false the touch is released: the delta goes to 0 at once, while dir
        // clears only on the next update.
        lead.updateInput(touchEvent(false, true, 100 + c.delta));
        EXPECT_EQ(lead.getDragDelta(), 0);
        lead.update();
        EXPECT_EQ(lead.getDir(), 0u) << "a release stops the lead on the next update";
        EXPECT_EQ(lead.getVelocity().x, 0);
    }
}

TEST_F(CameraLeadObjectTest, PanKeysDependOnTheDevice)
{
    const struct {
        bool tablet;
        uint16_t keys;
        uint32_t dir;
    } cases[] = {
        {false, 0x20, 1}, {false, 0x10, 2}, {false, 0x30, 1}, {false, 0x80, 0},
        {true, 0x80, 1},  {true, 0x40, 2},  {true, 0x20, 0},
    };
    // On the default device 0x20 pans left and 0x10 right, both together choose left, and 0x80
    // does nothing. With g_isPimlox set, 0x80 and 0x40 take those roles and 0x20 is ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tablet " << c.tablet << " keys " << c.keys);
        g_isPimlox = c.tablet;
        CameraLeadObject& lead = make(1000);
        lead.updateInput(keyEvent(c.keys));
        lead.update();
        EXPECT_EQ(lead.getDir(), c.dir);
    }
}

TEST_F(CameraLeadObjectTest, AHeldHudButtonOverridesTouchesAndKeysUntilItIsUp)
{
    CameraLeadObject& lead = make(1000);
    EXPECT_TRUE(lead.updateButtonInput(CameraLeadObject::PAN_RIGHT, dslib::ButtonState::DOWN));
    // A DOWN is taken (true) and raises both the held flag and the direction flag for the button.
    EXPECT_EQ(lead.getInputFlags(), CameraLeadObject::INPUT_HUD_HELD | CameraLeadObject::INPUT_RIGHT);
    lead.updateInput(touchEvent(true, false, 100));
    // This drag of -90 and key 0x20 would each pan left by themselves; dir 2 after the update
    // shows that the held button wins.
    lead.updateInput(touchEvent(true, true, 10));
    lead.updateInput(keyEvent(0x20));
    lead.update();
    EXPECT_EQ(lead.getDir(), 2u);

    EXPECT_TRUE(lead.updateButtonInput(CameraLeadObject::PAN_RIGHT, dslib::ButtonState::GO_UP));
    lead.update();
    EXPECT_EQ(lead.getDir(), 2u) << "states other than up and down change nothing";

    // Only UP clears the held state, and after it another button takes effect on the next update.
    EXPECT_TRUE(lead.updateButtonInput(CameraLeadObject::PAN_RIGHT, dslib::ButtonState::UP));
    lead.update();
    EXPECT_EQ(lead.getDir(), 0u);
    EXPECT_TRUE(lead.updateButtonInput(CameraLeadObject::PAN_LEFT, dslib::ButtonState::DOWN));
    lead.update();
    EXPECT_EQ(lead.getDir(), 1u);
}

TEST_F(CameraLeadObjectTest, WithoutMovementNothingMovesTheLeadAndAMovingOneStops)
{
    // Disabled movement blocks everything; with movement enabled the lead stops only when both the
    // touch and the key flags of m_source are off.
    const struct {
        bool enabled, touch, keys;
        bool moves;
    } cases[] = {
        {true, true, true, true},   {true, false, true, true},  {true, true, false, true},
        {true, false, false, false}, {false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.touch << c.keys);
        CameraLeadObject& lead = make(1000);
        // Every case starts with the lead moving left, so the second update shows whether the new
        // settings stop it.
        EXPECT_TRUE(lead.updateButtonInput(CameraLeadObject::PAN_LEFT, dslib::ButtonState::DOWN));
        lead.update();
        ASSERT_EQ(lead.getDir(), 1u);

        lead.setMovementEnabled(c.enabled);
        m_source->touch = c.touch;
        m_source->keys = c.keys;
        lead.update();
        EXPECT_EQ(lead.getDir(), c.moves ? 1u : 0u);
        // updateButtonInput returns whether the press was taken, which matches whether the lead
        // may move.
        EXPECT_EQ(lead.updateButtonInput(CameraLeadObject::PAN_RIGHT, dslib::ButtonState::DOWN), c.moves);
        lead.updateInput(touchEvent(false, false, 0));
        lead.updateInput(keyEvent(0x10));
        lead.update();
        EXPECT_EQ(lead.getDir(), c.moves ? 2u : 0u);
        // Turns the shared source flags back on so the next case starts with input allowed.
        m_source->touch = m_source->keys = true;
    }
}

TEST_F(CameraLeadObjectTest, TheLeadStaysHalfAScreenFromTheEndsOrWrapsRound)
{
    const int half = dslib::LCD_WIDTH_HALF;
    // In a 1000-pixel room without wrap x is held within half and 1000 - half - 1: 10 rises to
    // half, 5000 falls to the top, and 1000 - half comes down by one. With wrap x goes round
    // modulo 1000: -1 becomes 999, 1000 becomes 0 and 1003 becomes 3.
    const struct {
        bool wrap;
        int from;   // whole pixels
        int to;
    } cases[] = {
        {false, 10, half},           {false, half - 1, half},       {false, half, half},
        {false, 1000 - half, 1000 - half - 1}, {false, 5000, 1000 - half - 1}, {true, -1, 999},
        {true, 1000, 0},             {true, 1003, 3},               {true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " from " << c.from);
        make(c.from, 1000, c.wrap);
        m_lead->update();
        EXPECT_EQ(x(), px(c.to));
        EXPECT_EQ(m_lead->getPosition().y, px(100));
    }

    // Panning right across a looping room's seam goes on from its left end.
    CameraLeadObject& lead = make(998, 1000, true);
    lead.updateButtonInput(CameraLeadObject::PAN_RIGHT, dslib::ButtonState::DOWN);
    // From 998, steps of 2.5 pixels soon pass 1000, so the lead ends at a small x near the left
    // end instead of beyond the room.
    for (int i = 0; i < 3; ++i) lead.update();
    EXPECT_GE(x(), 0);
    EXPECT_LT(x(), px(10));
}

TEST_F(CameraLeadObjectTest, OnlyATouchBeginningOnTheMarkerTouchesIt)
{
    // Camera index 0 here, unlike make's 1; the touch point is worked out from m_camera's view.
    CameraLeadObject lead(kSpeed, 2000, false, 0);
    lead.setPosition(basic_sVector<int>(px(50), px(60), 0));
    const dslib::basic_sBox<int> box = lead.getSprite()->getTouchBox();
    // The touch box's corner and the camera's top-left are both shifted right by 12 and
    // subtracted, giving the screen point over the box's corner that the event carries.
    const int inX = (box.minX >> 12) - (m_camera.getTopLeft().x >> 12);
    const int inY = (box.minY >> 12) - (m_camera.getTopLeft().y >> 12);
    EXPECT_TRUE(lead.checkTouching(touchEvent(true, false, inX, inY), true));
    // With the second argument false, the same fresh touch on the box does not count.
    EXPECT_FALSE(lead.checkTouching(touchEvent(true, false, inX, inY), false));
    EXPECT_FALSE(lead.checkTouching(touchEvent(true, false, inX + 200, inY), true));
    EXPECT_FALSE(lead.checkTouching(touchEvent(true, true, inX, inY), true)) << "a touch already down";
    EXPECT_FALSE(lead.checkTouching(touchEvent(false, false, inX, inY), true));
}

}  // namespace
