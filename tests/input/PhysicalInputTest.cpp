/*
 * Drives dslib's input manager through the platform glue: touches pushed onto the touch stack and
 * button records queued for the physical source, then one Input::update per frame, whose merged
 * InputEvent the subscribed EventLog keeps. The fixture clears the platform state around every
 * test so no stack entry or key state leaks between them. The tests pin down a touch's frame
 * counters, one stack entry taken per frame, nested disables, the button-to-key mapping and, with
 * a fake source, how several sources merge.
 */
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "dslib/input/Input.h"

using dslib::Input;
using dslib::InputEvent;
using dslib::physicalInput;
using namespace input_test;

namespace {

// Keeps every event the manager sends.
struct EventLog : dslib::Listener<InputEvent> {
    void receive(dslib::Event<InputEvent> const& event) override { events.push_back(*event.data); }
    std::vector<InputEvent> events;
};

class PhysicalInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPlatformInput();
        // The new source is wrapped in a Ref when registered; the raw pointer is kept only to
        // inspect its state.
        source = new physicalInput();
        input.registerInputSource(dslib::Ref<dslib::InputSource>(source));
        input.subscribe(&log);
    }
    void TearDown() override { resetPlatformInput(); }

    // Runs one update and returns the event it sent; the reference points into log.events and may
    // dangle after the next frame(), so tests that keep two events copy them.
    InputEvent const& frame() {
        input.update();
        return log.events.back();
    }

    Input input;
    physicalInput* source = nullptr;
    EventLog log;
};

struct Row {
    bool touching, lastTouching;
    unsigned held, released;
};

void expectRow(InputEvent const& e, Row row) {
    EXPECT_EQ(e.touching, row.touching);
    EXPECT_EQ(e.lastTouching, row.lastTouching);
    EXPECT_EQ(e.heldFrames, row.held);
    EXPECT_EQ(e.releasedFrames, row.released);
}

} // namespace

TEST_F(PhysicalInputTest, TouchHeldThreeFramesThenReleased) {
    // Held frames count 1 to 3 while the finger stays down; the release frame turns touching off
    // with releasedFrames 1, and the next frame without an entry counts it to 2.
    std::vector<Row> const rows = {{true, false, 1, 0}, {true, true, 2, 0}, {true, true, 3, 0},
                                   {false, true, 0, 1}, {false, false, 0, 2}};
    pushTouch(40, 50, DSLIBI_TOUCH_DOWN);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Frames 1 and 2 move the finger one pixel right, so frame 2 reports x 42 after 41.
        if (i == 1 || i == 2) {
            pushTouch(40 + static_cast<int>(i), 50, DSLIBI_TOUCH_DOWN);
        } else if (i == 3) {
            pushTouch(42, 50, DSLIBI_TOUCH_UP, 1);
        }
        InputEvent const& e = frame();
        expectRow(e, rows[i]);
        if (i == 2) {
            EXPECT_EQ(e.touchX, 42);
            EXPECT_EQ(e.lastTouchX, 41);
        }
        if (i == 3) {
            // The release carries no position of its own; the delta undoes the last one.
            EXPECT_EQ(e.touchX, 0);
            EXPECT_EQ(e.touchY, 0);
            EXPECT_EQ(e.lastTouchX, 42);
            EXPECT_EQ(e.lastTouchY, 50);
            // Positions are fixed point, 4096 per pixel: (0 - 42) * 4096 for x.
            EXPECT_EQ(e.getTouchDelta().x, -42 * 4096);
            EXPECT_EQ(e.getTouchDelta().y, -50 * 4096);
            EXPECT_EQ(e.getLastTouchPos().x, 42 * 4096);
        }
    }
}

TEST_F(PhysicalInputTest, OneStackEntryPerFrameOldestFirst) {
    pushTouch(1, 1, DSLIBI_TOUCH_DOWN);
    pushTouch(2, 2, DSLIBI_TOUCH_DOWN);
    pushTouch(3, 3, DSLIBI_TOUCH_DOWN);
    EXPECT_EQ(g_touchStackDepth, 3);
    // Each update takes one entry, the oldest first, so x reads 1, 2, 3 as the depth falls to 2,
    // 1, 0.
    for (int expected = 1; expected <= 3; ++expected) {
        EXPECT_EQ(frame().touchX, expected);
        EXPECT_EQ(g_touchStackDepth, 3 - expected);
    }
    EXPECT_EQ(frame().heldFrames, 4); // nothing new: the touch goes on where it was
    EXPECT_EQ(log.events.back().touchX, 3);
}

TEST_F(PhysicalInputTest, AnEndingEntryWithoutATouchStartsOne) {
    pushTouch(9, 8, DSLIBI_TOUCH_UP);
    InputEvent const& e = frame();
    EXPECT_TRUE(e.touching);
    EXPECT_EQ(e.touchX, 9);
    EXPECT_EQ(e.touchY, 8);
    EXPECT_TRUE(source->isTouchActive());
    pushTouch(9, 8, 4); // the other ending phase ends it
    EXPECT_FALSE(frame().touching);
}

TEST_F(PhysicalInputTest, DisablesNestButEnablesStopAtOne) {
    EXPECT_TRUE(input.isEnabled(dslib::ALL_SOURCES, dslib::ALL));
    input.enable(dslib::ALL_SOURCES, dslib::ALL); // already on: no change
    // Disables are counted but an enable of an enabled type stays at one, so after these two
    // disables one enable leaves everything off.
    input.disable(dslib::ALL_SOURCES, dslib::ALL);
    input.disable(dslib::ALL_SOURCES, dslib::ALL);
    input.enable(dslib::ALL_SOURCES, dslib::ALL);
    for (dslib::InputType type : {dslib::ALL, dslib::KEYS, dslib::TOUCH}) {
        EXPECT_FALSE(input.isEnabled(dslib::ALL_SOURCES, type));
    }
    // Disabled: the poll leaves the record and the stack alone.
    pushTouch(5, 5, DSLIBI_TOUCH_DOWN);
    EXPECT_FALSE(frame().touching);
    EXPECT_EQ(g_touchStackDepth, 1);
    input.enable(dslib::ALL_SOURCES, dslib::ALL);
    EXPECT_TRUE(input.isEnabled(dslib::ALL_SOURCES, dslib::ALL));
    EXPECT_TRUE(input.isEnabled(dslib::PHYSICAL, dslib::TOUCH));
    EXPECT_EQ(g_touchStackDepth, 0); // the enable of touch dropped the pending entry

    // Keys alone.
    input.disable(dslib::PHYSICAL, dslib::KEYS);
    EXPECT_FALSE(input.isEnabled(dslib::ALL_SOURCES, dslib::KEYS));
    EXPECT_TRUE(input.isEnabled(dslib::ALL_SOURCES, dslib::TOUCH));
    input.enable(dslib::PHYSICAL, dslib::KEYS);
    EXPECT_TRUE(input.isEnabled(dslib::ALL_SOURCES, dslib::KEYS));
}

TEST_F(PhysicalInputTest, ATouchCutOffByADisableEndsCleanly) {
    pushTouch(30, 40, DSLIBI_TOUCH_DOWN);
    frame();
    pushTouch(31, 40, DSLIBI_TOUCH_DOWN);
    frame();
    // An enable of an enabled type resets nothing.
    input.enable(dslib::ALL_SOURCES, dslib::ALL);
    EXPECT_TRUE(source->isTouchActive());
    EXPECT_EQ(source->getRecord().heldFrames, 2);

    input.disable(dslib::ALL_SOURCES, dslib::ALL);
    // While disabled the source marks the touch as skipped; after the enable the first frame
    // reports its release with 0 held and 1 released.
    EXPECT_TRUE(source->isSkippingTouch());
    pushTouch(32, 40, DSLIBI_TOUCH_DOWN); // dropped by the enable below
    input.enable(dslib::ALL_SOURCES, dslib::ALL);
    expectRow(frame(), {false, true, 0, 1});
    // The finger is still down: the host's next entry starts a new touch.
    pushTouch(33, 40, DSLIBI_TOUCH_DOWN);
    expectRow(frame(), {true, false, 1, 0});
}

TEST_F(PhysicalInputTest, ButtonsMapToKeyBitsAndOnlyTheNewestRecordCounts) {
    struct Case {
        uint32_t buttons;
        uint16_t keys;
    };
    // Bits 0x0001 to 0x0400 each map to one key bit, 0x0800 and every higher bit to none, so
    // 0x07FF gives all eleven, 0x23FF.
    Case const cases[] = {
        {0x0001, 0x0040}, {0x0002, 0x0080}, {0x0004, 0x0010}, {0x0008, 0x0020}, {0x0010, 0x0001},
        {0x0020, 0x0002}, {0x0040, 0x0200}, {0x0080, 0x0100}, {0x0100, 0x0008}, {0x0200, 0x2000},
        {0x0400, 0x0004}, {0x0800, 0x0000}, {0xFFFFF000u, 0x0000}, {0x07FF, 0x23FF},
    };
    for (Case tc : cases) {
        SCOPED_TRACE(tc.buttons);
        EXPECT_EQ(physicalInput::mapButtons(tc.buttons), tc.keys);
    }

    // Both records are queued before one frame, but only the newest, 0x0030, counts: 0x0010 gives
    // key 0x0001 and 0x0020 gives 0x0002.
    pushButtons(0x0010);
    pushButtons(0x0030);
    InputEvent const first = frame();
    EXPECT_EQ(first.keys, 0x0003);
    EXPECT_EQ(first.lastKeys, 0x0000);
    // No record: the keys stay, so nothing is newly pressed.
    InputEvent const second = frame();
    EXPECT_EQ(second.keys, 0x0003);
    EXPECT_EQ(second.lastKeys, 0x0003);
    pushButtons(0);
    EXPECT_EQ(frame().keys, 0);
}

namespace {

// A source of another kind, to see the merge and the per-type enables.
struct FakeSource : dslib::InputSource {
    InputEvent const* doGetInput() override {
        ++polls;
        return &record;
    }
    dslib::InputSourceType doGetType() override { return type; }
    void doDisable(dslib::InputType t) override { --counts[t]; }
    void doEnable(dslib::InputType t) override { ++counts[t]; }
    bool doIsEnabled(dslib::InputType t) override { return counts[t] > 0; }

    InputEvent record;
    dslib::InputSourceType type = dslib::PHYSICAL;
    int counts[3] = {1, 1, 1};
    int polls = 0;
};

} // namespace

TEST(InputManager, MergesSourcesInRegistrationOrder) {
    Input input;
    EventLog log;
    input.subscribe(&log);
    EXPECT_FALSE(input.isEnabled(dslib::ALL_SOURCES, dslib::ALL)); // no source
    auto* a = new FakeSource();
    auto* b = new FakeSource();
    dslib::Ref<dslib::InputSource> refA(a);
    input.registerInputSource(refA);
    // Registering the same Ref again adds nothing, leaving two sources.
    input.registerInputSource(refA);
    input.registerInputSource(dslib::Ref<dslib::InputSource>(b));
    EXPECT_EQ(input.getSources().size(), 2u);

    a->record.keys = 0x1;
    a->record.touching = true;
    a->record.touchX = 10;
    a->record.heldFrames = 4;
    b->record.keys = 0x2;
    b->record.lastTouching = true;
    b->record.lastTouchX = 20;
    b->record.releasedFrames = 7;
    b->record.multiTouch = true; // its touch data is left out
    input.update();
    InputEvent const& e = log.events.back();
    // Keys from both sources are ORed, 0x1 | 0x2 = 0x3, while touching, touchX and heldFrames come
    // from a alone.
    EXPECT_EQ(e.keys, 0x3);
    EXPECT_TRUE(e.touching);
    EXPECT_EQ(e.touchX, 10);
    EXPECT_FALSE(e.lastTouching);
    EXPECT_EQ(e.heldFrames, 4);
    EXPECT_FALSE(e.multiTouch);

    // A source whose ALL type is off is not polled; one with KEYS off gives no keys.
    b->counts[dslib::ALL] = 0;
    a->counts[dslib::KEYS] = 0;
    input.update();
    // b was polled by the first update only; with b skipped and a's keys off, no keys reach the
    // event.
    EXPECT_EQ(b->polls, 1);
    EXPECT_EQ(log.events.back().keys, 0);
    // ALL_SOURCES answers for the first source alone.
    EXPECT_FALSE(input.isEnabled(dslib::ALL_SOURCES, dslib::KEYS));
    EXPECT_TRUE(input.isEnabled(dslib::ALL_SOURCES, dslib::ALL));
    // refA and the manager's single copy, since the repeated registration took no extra reference.
    EXPECT_EQ(refA.useCount(), 2);
}
