// The widget base: the class ids every widget answers, its id from JSON, its debug text and key
// navigation between components.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/Component.h"
#include "dslib/ui/Lock.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewCheckbox.h"
#include "dslib/ui/NewPanel.h"
#include "dslib/ui/NewRadioButton.h"

using dslib::Component;
using dslib::Object;
using namespace ui_test;

namespace {

using ui_test::KEY_A;
using ui_test::KEY_B;
// The key mask bound to navigation moves in these tests.
constexpr uint16_t KEY_RIGHT = 0x10;

// Notes the frame of every target() call.
struct Counting : Component {
    explicit Counting(unsigned id, int const* clock = nullptr) : Component(id), frame(clock) {}
    void target() override {
        calls.push_back(frame != nullptr ? *frame : -1);
        Component::target();
    }
    int const* frame;
    std::vector<int> calls;
};

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        // The class-id test builds a radio button, so the radio registry is emptied too.
        dslib::NewRadioButton::ms_activeRadioButtons.clear();
    }
    // The current target, the last recorded target and the wait counter are statics shared by
    // every component. Each test starts and ends with them cleared.
    static void reset() {
        Component::ms_pTarget = nullptr;
        Component::ms_pLastTarget = nullptr;
        Component::ms_wait = 0;
    }

    Object root;
    FrameDriver frames{root};
};

TEST_F(ComponentTest, ClassIdsOfTheWidgets) {
    struct Case {
        char const* what;
        // unique_ptr frees each object when the table goes out of scope.
        std::unique_ptr<Object> object;
        std::set<unsigned> ids;
    };
    Case cases[] = {
        {"object", std::make_unique<Object>(), {0}},
        {"sprite object",
         std::make_unique<dslib::NewSpriteObject>(sprite_test::Handle(), dslib::NewSpriteObject::TYPE_BILLBOARD, false),
         {0, 1}},
        {"component", std::make_unique<Component>(0), {0, 5}},
        {"panel", std::make_unique<dslib::NewPanel>(0, "", false), {0, 5, 6}},
        {"button", std::make_unique<dslib::NewButton>(0, "", false), {0, 5, 17}},
        {"check box", std::make_unique<dslib::NewCheckbox>(0), {0, 5, 17, 19}},
        {"radio button", std::make_unique<dslib::NewRadioButton>(0), {0, 5, 17, 19, 20}},
        {"lock", std::make_unique<dslib::Lock>(dslib::Lock::GREY_OUT_NONE), {0}},
    };
    for (Case const& c : cases) {
        // Every id from 0 to 32 is checked, not only the expected ones. An object must answer
        // exactly its set.
        for (unsigned id = 0; id <= 32; ++id) {
            EXPECT_EQ(c.object->instanceOf(id), c.ids.count(id) == 1) << c.what << " id " << id;
        }
        // 1025 lies outside the checked range and is answered by none of them.
        EXPECT_FALSE(c.object->instanceOf(1025)) << c.what;
    }
}

TEST_F(ComponentTest, NewComponentsAreTouchable) {
    Component touchable(1);
    EXPECT_TRUE(touchable.getFlags() & Object::FLAG_TOUCHABLE);
    EXPECT_EQ(touchable.getId(), 1u);

    // A component built while ms_mainEngine is false gets no touch flags. The flag is restored at
    // once, so later components are unaffected.
    Component::ms_mainEngine = false;
    Component other(2);
    Component::ms_mainEngine = true;
    EXPECT_EQ(other.getFlags() & Object::FLAG_TOUCH_MASK, 0u);
}

TEST_F(ComponentTest, JsonIdOwnPartWins) {
    struct Case {
        char const* json;
        unsigned id;
    } const cases[] = {
        {R"({"inheritable": {"id": 3}, "id": 5})", 5},
        {R"({"inheritable": {"id": 3}})", 3},
        {R"({"id": 8, "visible": false})", 8},
        {R"({"visible": true})", 77},
    };
    for (Case const& c : cases) {
        Component component(77);
        EXPECT_TRUE(assign(component, c.json)) << c.json;
        EXPECT_EQ(component.getId(), c.id) << c.json;
    }
    Component component(1);
    // Null JSON data is rejected.
    EXPECT_FALSE(component.assignFromJsonData(nullptr));
    EXPECT_TRUE(assign(component, R"({"visible": false})"));
    EXPECT_FALSE(component.getFlags() & Object::FLAG_VISIBLE) << "the object's members apply first";
}

TEST_F(ComponentTest, DebugText) {
    Component component(42);
    component.setEnabled(false);
    std::string text = component.toString();
    EXPECT_NE(text.find("::<Component: [id=42] disabled>"), std::string::npos) << text;
    // " disabled>" is 10 characters, so it must end the text.
    EXPECT_EQ(text.rfind(" disabled>"), text.size() - 10);

    component.setEnabled(true);
    component.target();
    text = component.toString();
    // 24 characters: the id, then enabled, then target once target() has been called.
    EXPECT_EQ(text.substr(text.size() - 24), " [id=42] enabled target>") << text;
}

TEST_F(ComponentTest, TargetRecords) {
    Component owner(1);
    Component x(2);
    Component y(3);
    // The three records are a mask, a component and a delay. x is bound twice, once to A|B and
    // once to RIGHT.
    owner.addTarget(KEY_A | KEY_B, &x, 2);
    owner.addTarget(KEY_A, &y, 4);
    owner.addTarget(KEY_RIGHT, &x, 1);
    // Lookup needs the exact mask. KEY_A finds y although x's record A|B also contains A, and
    // KEY_B alone finds nothing.
    EXPECT_EQ(owner.getTarget(KEY_A), &y);
    EXPECT_EQ(owner.getTarget(KEY_A | KEY_B), &x);
    EXPECT_EQ(owner.getTarget(0x10000u | KEY_A), nullptr) << "masks above 16 bits never match";
    EXPECT_EQ(owner.getTarget(KEY_B), nullptr);

    // Removing by component drops both of x's records, leaving y's alone.
    owner.removeTarget(&x);
    ASSERT_EQ(owner.getTargets().size(), 1u);
    EXPECT_EQ(owner.getTargets()[0].component, &y);
    EXPECT_EQ(owner.getTargets()[0].delay, 4);
    // The cast selects the overload that removes by key mask.
    owner.removeTarget(static_cast<unsigned>(KEY_A));
    EXPECT_TRUE(owner.getTargets().empty());
}

TEST_F(ComponentTest, TargetingUntargetsThePreviousTarget) {
    Counting a(1);
    struct Untargeting : Component {
        using Component::Component;
        void untarget() override {
            ++untargets;
            Component::untarget();
        }
        int untargets = 0;
    } b(2);
    // b starts as the target. Targeting it again untargets it first, then makes it the target once
    // more.
    b.target();
    EXPECT_EQ(Component::ms_pTarget, &b);
    b.target();
    EXPECT_EQ(b.untargets, 1) << "targeting the target untargets it first";
    a.target();
    EXPECT_EQ(b.untargets, 2);
    EXPECT_EQ(Component::ms_pTarget, &a);
    b.untarget();
    EXPECT_EQ(Component::ms_pTarget, nullptr) << "untarget clears whichever component is the target";
}

TEST_F(ComponentTest, HeldKeyRepeatsAfterDoubleDelayThenEveryDelay) {
    int frame = -1;
    auto* c = new Counting(1, &frame);
    c->raiseFlags(Object::FLAG_OWNED);
    root.add(c);
    // c moves the target to itself on RIGHT with a delay of 5. This makes the repeat timing
    // visible in calls.
    c->addTarget(KEY_RIGHT, c, 5);
    c->target();
    // target() above was recorded with frame -1, so it is cleared before counting.
    c->calls.clear();
    frames.keys(KEY_B);  // a check that records the target as the last one
    for (frame = 0; frame <= 22; ++frame) {
        frames.keys(KEY_RIGHT);
    }
    // The press moves at frame 0. The first repeat comes after double the delay (10), then one
    // comes every delay (15, 20). Frame 22 is too early for the next one.
    EXPECT_EQ(c->calls, (std::vector<int>{0, 10, 15, 20}));

    // Releasing the key lets the next RIGHT count as a new press.
    frames.keys(0);
    frame = 100;
    frames.keys(KEY_RIGHT);
    EXPECT_EQ(c->calls.back(), 100) << "a new press moves at once";
}

TEST_F(ComponentTest, NavigationFollowsTheWalkOrder) {
    struct Case {
        bool firstAddedFirst;  // whether a is visited before b
        int movesToB, movesToC;
    } const cases[] = {
        // Visited after the component that made it the target, b sees the same press and passes on.
        {true, 1, 1},
        {false, 1, 0},
    };
    for (Case const& c : cases) {
        reset();
        Counting a(1);
        Counting b(2);
        Counting target(3);
        // a moves the target to b on RIGHT, and b moves it on to target on the same key.
        a.addTarget(KEY_RIGHT, &b, 3);
        b.addTarget(KEY_RIGHT, &target, 3);
        Object parent;
        // Among equal priorities the newest child comes first.
        parent.add(c.firstAddedFirst ? static_cast<Object*>(&b) : &a);
        parent.add(c.firstAddedFirst ? static_cast<Object*>(&a) : &b);
        FrameDriver driver(parent);
        a.target();
        driver.keys(KEY_B);
        driver.keys(KEY_RIGHT);
        EXPECT_EQ(static_cast<int>(b.calls.size()), c.movesToB) << c.firstAddedFirst;
        EXPECT_EQ(static_cast<int>(target.calls.size()), c.movesToC) << c.firstAddedFirst;
        // Detaches the stack components before the parent is destroyed.
        parent.clear();
    }
}

TEST_F(ComponentTest, ANewTargetWaitsOneCheckBeforeReadingKeys) {
    // Only a takes part in the checks: any component's check records the last target.
    auto* a = new Counting(1);
    a->raiseFlags(Object::FLAG_OWNED);
    root.add(a);
    // other is on the stack and outside the tree, so a's check is the only one in each walk.
    Counting other(2);
    Counting* b = &other;
    a->addTarget(KEY_RIGHT, b, 3);
    frames.keys(KEY_B);
    // A check with no target records none.
    EXPECT_EQ(Component::ms_pLastTarget, nullptr);
    a->target();
    frames.keys(KEY_RIGHT);
    EXPECT_TRUE(b->calls.empty()) << "a was not the target when the previous check finished";
    EXPECT_EQ(Component::ms_pLastTarget, a);
    // Releasing makes the next RIGHT a new press. a is now the recorded last target, so it acts.
    frames.keys(0);
    frames.keys(KEY_RIGHT);
    EXPECT_EQ(b->calls.size(), 1u);
    EXPECT_EQ(Component::ms_pTarget, b);
}

TEST_F(ComponentTest, ADestroyedComponentIsForgotten) {
    Component a(1);
    auto* b = new Component(2);
    a.addTarget(KEY_RIGHT, b, 3);
    a.addTarget(KEY_B, &a, 3);
    b->addTarget(KEY_RIGHT, &a, 3);
    // b is both the current and the recorded last target when it is deleted.
    b->target();
    Component::ms_pLastTarget = b;
    delete b;
    EXPECT_EQ(Component::ms_pTarget, nullptr);
    EXPECT_EQ(Component::ms_pLastTarget, nullptr);
    // Of a's two target records, only the one naming b goes. The record pointing at a itself
    // stays.
    ASSERT_EQ(a.getTargets().size(), 1u);
    EXPECT_EQ(a.getTargets()[0].component, &a);
    // Targeting after the death calls nothing on it.
    a.target();
    EXPECT_EQ(Component::ms_pTarget, &a);
}

}  // namespace
