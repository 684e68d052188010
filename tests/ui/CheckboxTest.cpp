// Check boxes toggle on the press; radio buttons keep at most one checked per group, groups come
// from JSON or from the parent, and the groups are forgotten between game states.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "dslib/ui/NewCheckbox.h"
#include "dslib/ui/NewRadioButton.h"

using dslib::ButtonState;
using dslib::NewCheckbox;
using dslib::NewRadioButton;
using dslib::Object;
using namespace ui_test;

namespace {

using H = Heard;
using ui_test::UP;
using ui_test::DOWN;
using ui_test::GO_UP;
using ui_test::GO_DOWN;

// Fixture for check boxes and radio buttons. The radio registry is static and shared by every
// radio button, so it is emptied around each test.
class CheckboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test can use the "c" art, which has only "_up" and "_down" animations.
        addButtonArt(resources, "c", {"_up", "_down"});
        NewRadioButton::ms_activeRadioButtons.clear();
    }
    // The root is cleared first: a destroyed radio button empties its group's slot. The registry
    // is then cleared of anything that was not in the root.
    void TearDown() override {
        root.clear();
        NewRadioButton::ms_activeRadioButtons.clear();
    }

    // A widget at (10 + 20 × slot, 10) in the root, heard by the log.
    template <typename T>
    T* place(T* widget, int slot) {
        // Widgets sit 20 pixels apart. tap(slot) touches 2 pixels inside the widget at that slot.
        widget->setPosition(at(10 + 20 * slot, 10));
        widget->raiseFlags(Object::FLAG_OWNED);
        root.add(widget);
        widget->subscribe(&log);
        return widget;
    }
    // A touch and release in one step, which is a full tap for the widget at that slot.
    void tap(int slot) {
        frames.touch(12 + 20 * slot, 12);
        frames.release();
    }
    NewRadioButton* radio(unsigned id, unsigned group, int slot) {
        auto* r = place(new NewRadioButton(id, "c", false), slot);
        r->setGroup(group);
        return r;
    }

    // log is declared before root, so on destruction the root and its subscribed widgets go before
    // the log they report to.
    sprite_test::ResourceScope resources;
    sprite_test::FrameTimeScope time{1};
    ButtonLog log;
    Object root;
    FrameDriver frames{root};
};

TEST_F(CheckboxTest, APressTogglesTheBox) {
    NewCheckbox* box = place(new NewCheckbox(1, "c", false), 0);
    EXPECT_FALSE(box->isChecked());
    // The box toggles on the press, not the release. With no "_go_down" art it passes through
    // GO_DOWN to DOWN during the touch itself.
    frames.touch(12, 12);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(log.take(), (std::vector<H>{{1, GO_DOWN, UP}, {1, DOWN, GO_DOWN}}));
    frames.hold(3);
    frames.release();
    frames.hold(3);
    // take() emptied the log above, so this checks that holding and releasing added no events.
    EXPECT_TRUE(log.heard.empty()) << "holding and releasing change nothing";
    EXPECT_TRUE(box->isChecked());

    // The second tap unchecks the box, sending GO_UP and then UP.
    tap(0);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(log.take(), (std::vector<H>{{1, GO_UP, DOWN}, {1, UP, GO_UP}}));
    std::string const text = box->toString();
    // The last 13 characters of an unchecked box's text are "::<Checkbox:>". A checked box ends
    // with the 21 characters "::<Checkbox: checked>".
    EXPECT_EQ(text.substr(text.size() - 13), "::<Checkbox:>") << text;
    tap(0);
    EXPECT_EQ(box->toString().substr(box->toString().size() - 21), "::<Checkbox: checked>");
}

TEST_F(CheckboxTest, CheckedDuringThePressAnimation) {
    // With "_go_down" art the box stays in GO_DOWN after the touch but is already checked. Three
    // held frames then bring it to DOWN.
    addButtonArt(resources, "g", {"_up", "_down", "_go_down"});
    NewCheckbox* box = place(new NewCheckbox(2, "g", false), 0);
    frames.touch(12, 12);
    EXPECT_EQ(box->getState(), GO_DOWN);
    EXPECT_TRUE(box->isChecked());
    frames.release();
    frames.hold(3);
    EXPECT_EQ(box->getState(), DOWN);
    EXPECT_EQ(log.take(), (std::vector<H>{{2, GO_DOWN, UP}, {2, DOWN, GO_DOWN}}));
}

TEST_F(CheckboxTest, SetCheckedFromEachState) {
    addButtonArt(resources, "g", {"_up", "_down", "_go_up", "_go_down"});
    // Each row gives a starting state, the value to set, the events expected and the state the box
    // ends in.
    struct Case {
        ButtonState::Type from;
        bool checked;
        std::vector<H> heard;
        ButtonState::Type to;
    } const cases[] = {
        {UP, true, {{1, GO_DOWN, UP}}, GO_DOWN},
        // checking a box that is down replays the press
        {DOWN, true, {{1, GO_DOWN, DOWN}}, GO_DOWN},
        {GO_UP, true, {{1, UP, GO_UP}, {1, GO_DOWN, UP}}, GO_DOWN},
        {DOWN, false, {{1, GO_UP, DOWN}}, GO_UP},
        {GO_DOWN, false, {{1, DOWN, GO_DOWN}, {1, GO_UP, DOWN}}, GO_UP},
        {UP, false, {}, UP},
        {GO_UP, false, {}, GO_UP},
    };
    // Each row uses a fresh box. It subscribes after setState, so only the events from setChecked
    // are logged.
    for (Case const& c : cases) {
        NewCheckbox box(1, "g", false);
        box.setState(c.from, false);
        box.subscribe(&log);
        box.setChecked(c.checked, true);
        EXPECT_EQ(log.take(), c.heard) << ButtonState::getName(c.from) << " " << c.checked;
        EXPECT_EQ(box.getState(), c.to) << ButtonState::getName(c.from) << " " << c.checked;
    }
    // Passing false as the second argument changes the value but sends no event.
    NewCheckbox quiet(1, "c", false);
    quiet.subscribe(&log);
    quiet.setChecked(true, false);
    EXPECT_TRUE(quiet.isChecked());
    EXPECT_TRUE(log.heard.empty());
}

TEST_F(CheckboxTest, DisabledBoxesDoNotToggle) {
    NewCheckbox* box = place(new NewCheckbox(1, "c", false), 0);
    // A checked box that is disabled shows DISABLED_DOWN. Its sprite keeps its colour.
    box->setChecked(true, false);
    box->setEnabled(false);
    EXPECT_EQ(box->getState(), ButtonState::DISABLED_DOWN);
    EXPECT_EQ(box->getSprite()->getColor(), 0x7FFF) << "no tint";
    // A tap on a disabled box is ignored and leaves the state unchanged.
    tap(0);
    EXPECT_EQ(box->getState(), ButtonState::DISABLED_DOWN);
    box->setEnabled(true);
    EXPECT_EQ(box->getState(), DOWN);
    EXPECT_TRUE(log.heard.empty()) << "enabling and disabling send nothing";

    box->setEnabled(false);
    // While disabled, an unchecking that notifies moves the box between the two disabled states
    // with a single event.
    box->setChecked(false, true);
    EXPECT_EQ(log.take(), (std::vector<H>{{1, ButtonState::DISABLED_UP, ButtonState::DISABLED_DOWN}}));
    box->setChecked(true, false);
    EXPECT_EQ(box->getState(), ButtonState::DISABLED_DOWN);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(CheckboxTest, JsonChecksWithEvents) {
    NewCheckbox box(0);
    box.subscribe(&log);
    // The press events already carry id 6, so the id from the same JSON is applied before
    // isChecked.
    ASSERT_TRUE(assign(box, R"({"resource": "c", "isChecked": true, "id": 6})"));
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(log.take(), (std::vector<H>{{6, GO_DOWN, UP}, {6, DOWN, GO_DOWN}}));
    ASSERT_TRUE(assign(box, R"({"inheritable": {"isChecked": false}, "isChecked": true})"));
    // The inheritable false is applied before the box's own true: the box goes up and then back
    // down.
    EXPECT_EQ(log.take(), (std::vector<H>{{6, GO_UP, DOWN}, {6, UP, GO_UP}, {6, GO_DOWN, UP}, {6, DOWN, GO_DOWN}}));
    // Null JSON data is rejected with false.
    EXPECT_FALSE(box.assignFromJsonData(nullptr));

    // A listener that destroys the box stops the reading.
    auto* doomed = new NewCheckbox(0);
    doomed->subscribe(&log);
    log.action = [](dslib::ButtonEvent const& e) { delete e.button; };
    // assign returns false and only one event is heard, because the reading ends once the box is
    // destroyed.
    EXPECT_FALSE(assign(*doomed, R"({"isChecked": true, "inheritable": {"isChecked": true}})"));
    EXPECT_EQ(log.take().size(), 1u);
    // The action is cleared so that later events delete nothing.
    log.action = nullptr;
}

TEST_F(CheckboxTest, OneCheckedRadioButtonPerGroup) {
    // Three buttons in group 2 and one in group 3. The group-3 button is checked silently, so it
    // logs nothing.
    NewRadioButton* first = radio(1, 2, 0);
    NewRadioButton* second = radio(2, 2, 1);
    NewRadioButton* third = radio(3, 2, 2);
    NewRadioButton* elsewhere = radio(4, 3, 3);
    elsewhere->setChecked(true, false);

    tap(0);
    EXPECT_EQ(log.take(), (std::vector<H>{{1, GO_DOWN, UP}, {1, DOWN, GO_DOWN}}));
    tap(1);
    // The previous one goes up before the new one goes down.
    EXPECT_EQ(log.take(), (std::vector<H>{{1, GO_UP, DOWN}, {1, UP, GO_UP}, {2, GO_DOWN, UP}, {2, DOWN, GO_DOWN}}));
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(third->isChecked());
    EXPECT_TRUE(elsewhere->isChecked()) << "another group is not touched";
    // The registry is indexed by group and holds that group's checked button.
    EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[2], second);
    EXPECT_FALSE(first->isUncheckable()) << "its flag is restored";

    // Touching the checked button changes nothing.
    tap(1);
    EXPECT_TRUE(log.heard.empty());
    EXPECT_TRUE(second->isChecked());

    std::string const text = second->toString();
    // The radio part of the text shows its id and group after the check box part.
    std::string const tail = "::<Checkbox: checked>::<RadioButton:  ID #2 [group=2]>";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(CheckboxTest, UncheckableRadioButtonGoesUpAndStaysRegistered) {
    NewRadioButton* a = radio(1, 5, 0);
    NewRadioButton* b = radio(2, 5, 1);
    // isUncheckable comes from JSON. It lets a second tap uncheck the button.
    ASSERT_TRUE(assign(*a, R"({"isUncheckable": true})"));
    EXPECT_TRUE(a->isUncheckable());
    tap(0);
    tap(0);
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(log.take(), (std::vector<H>{{1, GO_DOWN, UP}, {1, DOWN, GO_DOWN}, {1, GO_UP, DOWN}, {1, UP, GO_UP}}));
    // The unchecked button stays in group 5's slot of the registry.
    EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[5], a);
    // Checking another one then unchecks it again, which shows nothing.
    tap(1);
    // Only b's events are logged, because a is already up when b is checked.
    EXPECT_EQ(log.take(), (std::vector<H>{{2, GO_DOWN, UP}, {2, DOWN, GO_DOWN}}));
    EXPECT_TRUE(a->isUncheckable());
    EXPECT_TRUE(b->isChecked());
}

TEST_F(CheckboxTest, GroupsFromTheParent) {
    Object left;
    Object right;
    auto* a = new NewRadioButton(1);
    auto* b = new NewRadioButton(2);
    auto* c = new NewRadioButton(3);
    // 255 is the group a radio button has before it has a parent or an explicit group.
    EXPECT_EQ(a->getGroup(), 255u);
    for (NewRadioButton* r : {a, b, c}) {
        r->raiseFlags(Object::FLAG_OWNED);
    }
    left.add(a);
    left.add(b);
    right.add(c);
    // A parent-derived group is bits 2 to 9 of the parent's address. Two parents can therefore
    // share a group.
    auto derived = [](Object const* parent) { return unsigned((reinterpret_cast<uintptr_t>(parent) >> 2) & 0xFF); };
    EXPECT_EQ(a->getGroup(), derived(&left));
    EXPECT_EQ(b->getGroup(), a->getGroup());
    EXPECT_EQ(c->getGroup(), derived(&right));

    // Even a silent check unchecks the other button of the same group.
    a->setChecked(true, false);
    b->setChecked(true, false);
    EXPECT_FALSE(a->isChecked()) << "one group under one parent";
    c->setChecked(true, false);
    // b stays checked only if the two parents' derived groups differ.
    EXPECT_EQ(b->isChecked(), derived(&left) != derived(&right));

    // Leaving the parent gives no group, and a given group stays through a move.
    b->lowerFlags(Object::FLAG_OWNED);
    left.remove(b);
    // Once removed, b still reports the group derived from left.
    EXPECT_EQ(b->getGroup(), derived(&left));
    b->setGroup(9);
    b->raiseFlags(Object::FLAG_OWNED);
    // A group given by setGroup is kept when b joins a new parent; it is not replaced by right's
    // derived group.
    right.add(b);
    EXPECT_EQ(b->getGroup(), 9u);
}

TEST_F(CheckboxTest, JsonGroupRechecksInTheNamedGroup) {
    Object parent;
    auto* r = new NewRadioButton(0);
    r->raiseFlags(Object::FLAG_OWNED);
    parent.add(r);
    unsigned const parentGroup = r->getGroup();
    // The named group is chosen to differ from the parent's derived group: 7, or 8 when that group
    // is 7.
    unsigned const named = parentGroup == 7 ? 8 : 7;
    NewRadioButton* old = radio(8, named, 0);
    old->setChecked(true, false);
    r->subscribe(&log);
    std::string const json =
        R"({"resource": "c", "isChecked": true, "id": 4, "radioGroupId": )" + std::to_string(named) + "}";
    ASSERT_TRUE(assign(*r, json));
    EXPECT_EQ(r->getGroup(), named);
    EXPECT_TRUE(r->isChecked());
    EXPECT_FALSE(old->isChecked()) << "the named group's active button was unchecked";
    // The registry is indexed with the group's low byte.
    EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[static_cast<uint8_t>(named)], r);
    EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[static_cast<uint8_t>(parentGroup)], nullptr)
        << "leaving the parent's group leaves its place empty";
    // Checked first in the parent's group, then again in the named one, after the old one went up.
    EXPECT_EQ(log.take(), (std::vector<H>{{4, GO_DOWN, UP},
                                          {4, DOWN, GO_DOWN},
                                          {8, GO_UP, DOWN},
                                          {8, UP, GO_UP},
                                          {4, GO_DOWN, DOWN},
                                          {4, DOWN, GO_DOWN}}));
}

TEST_F(CheckboxTest, SetGroupAloneNeitherRegistersNorUnchecks) {
    NewRadioButton* active = radio(1, 4, 0);
    active->setChecked(true, false);
    NewRadioButton* joining = radio(2, 6, 1);
    joining->setChecked(true, false);
    // Changing group empties the old group's slot (6) but does not register the button in group 4,
    // and does not uncheck that group's active button.
    joining->setGroup(4);
    EXPECT_TRUE(active->isChecked());
    EXPECT_TRUE(joining->isChecked());
    EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[4], active);
    EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[6], nullptr);
}

TEST_F(CheckboxTest, GroupsAreForgottenBetweenGameStates) {
    NewRadioButton* before = radio(1, 2, 0);
    before->setChecked(true, false);
    NewRadioButton::ms_activeRadioButtons.clear();  // what the frame loop does between game states
    // After the registry is cleared, checking `after` cannot find `before` to uncheck it.
    NewRadioButton* after = radio(2, 2, 1);
    after->setChecked(true, false);
    EXPECT_TRUE(before->isChecked()) << "not registered any more";
    EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[2], after);

    // A destroyed active button leaves its group's place empty.
    delete after;
    EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[2], nullptr);
    // With the slot empty, checking `before` registers it again.
    before->setChecked(true, false);
    EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[2], before);
}

TEST_F(CheckboxTest, ListenersMayDestroyRadioButtonsWhileTheGroupSwitches) {
    // Each row chooses which button the listener deletes when the old active button starts going
    // up.
    struct Case {
        char const* what;
        bool killOld;  // else the new one
    } const cases[] = {
        {"the old active button", true},
        {"the button being checked", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        NewRadioButton* old = radio(1, 2, 0);
        NewRadioButton* fresh = radio(2, 2, 1);
        old->setChecked(true, false);
        // The listener fires only on the old button's GO_UP, which is the first step of the group
        // switch.
        log.action = [&](dslib::ButtonEvent const& e) {
            if (e.id == 1 && e.state == GO_UP) {
                NewRadioButton* const victim = c.killOld ? old : fresh;
                log.action = nullptr;  // destroys this closure: nothing captured is used after it
                delete victim;
            }
        };
        fresh->setChecked(true, true);
        // Deleting the old button still lets fresh's two press events follow, for three in all.
        // Deleting fresh ends the switch after two events.
        EXPECT_EQ(log.take().size(), c.killOld ? 3u : 2u);
        if (c.killOld) {
            EXPECT_TRUE(fresh->isChecked());
            EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[2], fresh);
        } else {
            // When fresh dies, the old button stays in the group's slot even though it has gone
            // up.
            EXPECT_EQ(NewRadioButton::ms_activeRadioButtons[2], old) << "the check never happened";
        }
        log.action = nullptr;
        // Per-iteration cleanup, so each row starts with an empty root and an empty registry.
        root.clear();
        NewRadioButton::ms_activeRadioButtons.clear();
    }
}

}  // namespace
