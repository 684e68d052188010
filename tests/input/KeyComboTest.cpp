/*
 * Exercises key combinations: each KeyCombo walks a list of key-change steps, one frame's
 * InputEvent at a time, and KeyComboProcessor holds combos by id, feeds each event to them and
 * announces each id that completes to its subscribed listeners. A combo's step counts how far it
 * has got and framesLeft how long it may still wait for the next change; a wrong change or a
 * timeout puts step back to 0.
 */
#include <vector>

#include <gtest/gtest.h>

#include "dslib/input/InputEvent.h"
#include "dslib/input/KeyCombo.h"

using dslib::InputEvent;
using dslib::KeyCombo;
using dslib::KeyComboEvent;
using dslib::KeyComboProcessor;

namespace {

struct ComboLog : dslib::Listener<KeyComboEvent> {
    void receive(dslib::Event<KeyComboEvent> const& event) override { ids.push_back(event.data->id); }
    std::vector<unsigned> ids;
};

// Feeds held-key states frame by frame.
struct Keys {
    // Chains frames: each call returns an event whose lastKeys is the previous call's held keys,
    // so the first call starts from all keys up.
    InputEvent next(uint16_t held) {
        InputEvent e;
        e.lastKeys = last;
        e.keys = held;
        last = held;
        return e;
    }
    uint16_t last = 0;
};

// A press of A, then its release, each within timeout frames of the step before.
KeyCombo twoStep(uint16_t id, unsigned timeout) {
    KeyCombo combo;
    combo.id = id;
    combo.addKeyEvent(0x1, 0, 0, timeout); // A down
    combo.addKeyEvent(0, 0x1, 0, timeout); // A up
    return combo;
}

} // namespace

TEST(KeyCombos, TwoStepsCompleteOnceAndStartOver) {
    KeyComboProcessor processor;
    ComboLog log;
    processor.subscribe(&log);
    KeyCombo combo = twoStep(7, 10);
    processor.addKeyCombo(combo);
    Keys keys;
    processor.processEvent(keys.next(0x1));
    EXPECT_TRUE(log.ids.empty());
    processor.processEvent(keys.next(0x1)); // no change: one frame of the ten used
    processor.processEvent(keys.next(0x0));
    EXPECT_EQ(log.ids, std::vector<unsigned>{7});
    // After completing, the combo is back at its first step, ready to match again.
    EXPECT_EQ(processor.getCombos().at(7).step, 0);
    processor.processEvent(keys.next(0x1));
    processor.processEvent(keys.next(0x0));
    EXPECT_EQ(log.ids, (std::vector<unsigned>{7, 7}));
}

TEST(KeyCombos, WrongChangesAndTimeoutsStartOver) {
    Keys keys;
    KeyCombo combo = twoStep(1, 2);
    EXPECT_FALSE(combo.completed(keys.next(0x1)));
    EXPECT_FALSE(combo.completed(keys.next(0x3))); // B went down: not the second step
    EXPECT_EQ(combo.step, 0);
    // The changed frame is not tried as a first step either.
    EXPECT_FALSE(combo.completed(keys.next(0x0)));
    EXPECT_EQ(combo.step, 0);

    EXPECT_FALSE(combo.completed(keys.next(0x1)));
    // framesLeft starts at the timeout and drops by one per unchanged frame: 2, then 1, then 0 on
    // the second frame, which resets.
    EXPECT_EQ(combo.framesLeft, 2);
    combo.completed(keys.next(0x1));
    combo.completed(keys.next(0x1)); // out of time
    EXPECT_EQ(combo.step, 0);
    EXPECT_FALSE(combo.completed(keys.next(0x0)));

    // A timeout of 0 wraps before it is tested: 65,535 frames remain.
    KeyCombo patient = twoStep(2, 0);
    Keys k2;
    patient.completed(k2.next(0x1));
    for (int i = 0; i < 1000; ++i) {
        patient.completed(k2.next(0x1));
    }
    EXPECT_EQ(patient.step, 1);
    // From 0, 1000 decrements wrap framesLeft to 65536 - 1000, so the second step is still
    // awaited.
    EXPECT_EQ(patient.framesLeft, 65536 - 1000);
    EXPECT_TRUE(patient.completed(k2.next(0x0)));
}

TEST(KeyCombos, ACombinationWithoutEntriesNeverCompletes) {
    KeyComboProcessor processor;
    ComboLog log;
    processor.subscribe(&log);
    KeyCombo empty;
    empty.id = 3;
    processor.addKeyCombo(empty);
    Keys keys;
    for (uint16_t held : {0x1, 0x0, 0x3, 0x2, 0x0}) {
        processor.processEvent(keys.next(held));
    }
    EXPECT_TRUE(log.ids.empty());
    EXPECT_EQ(processor.getCombos().at(3).step, 0);
}

TEST(KeyCombos, DisabledCombosKeepTheirStateAndIdsOrderTheAnnouncements) {
    KeyComboProcessor processor;
    ComboLog log;
    processor.subscribe(&log);
    KeyCombo high = twoStep(9, 10);
    KeyCombo low = twoStep(4, 10);
    processor.addKeyCombo(high);
    processor.addKeyCombo(low);
    Keys keys;
    processor.processEvent(keys.next(0x1));
    processor.processEvent(keys.next(0x0));
    // Both complete on the same frame and are announced in ascending id order, not in the order
    // added.
    EXPECT_EQ(log.ids, (std::vector<unsigned>{4, 9}));

    KeyCombo paused = twoStep(4, 10);
    paused.step = 1;
    paused.framesLeft = 10;
    paused.enabled = false;
    processor.addKeyCombo(paused); // replaces id 4
    EXPECT_EQ(processor.getCombos().size(), 2u);
    // B going down would reset an enabled combo at step 1; the disabled one keeps its step.
    processor.processEvent(keys.next(0x2));
    EXPECT_EQ(processor.getCombos().at(4).step, 1);
    processor.removeKeyCombo(4);
    EXPECT_EQ(processor.getCombos().count(4), 0u);
}
