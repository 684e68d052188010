// The map controller: the touch phases and key changes it hands its methods, suspension, and the map
// items it places and culls after a scroll.
#include "MapTestSupport.h"

#include "dslib/map/MapController.h"
#include "dslib/scene/Object.h"

#include <string>
#include <vector>

namespace {

using dslib::basic_sVector;
using dslib::basic_uVector;
using gfx_test::kOne;
using dslib::BaseMapController;
using dslib::Object;
using map_test::at;
using map_test::Touch;
using Log = std::vector<std::string>;

// Positions carry 12 fraction bits, so >> 12 gives whole pixels, e.g. x = 50 × 4096 prints 50; a
// nonzero depth or any fraction bit appends a marker, so the log also shows points that are not on
// a whole pixel.
std::string point(char const* what, basic_sVector<int> const& p)
{
    return std::string(what) + " " + std::to_string(p.x >> 12) + "," + std::to_string(p.y >> 12) +
           (p.z != 0 || ((p.x | p.y) & 0xFFF) != 0 ? " (not whole pixels)" : "");
}

// Logs each touch callback, and its own deletion, so tests can check the order of calls and that
// the controller deletes its methods.
class RecordingTouch : public dslib::BaseTouchControlMethod {
public:
    explicit RecordingTouch(Log& log) : m_log(log) {}
    ~RecordingTouch() override { m_log.push_back("touch method deleted"); }
    void onNoTouch() override { m_log.push_back("none"); }
    void onTouchTrigger(basic_sVector<int> const& p) override { m_log.push_back(point("trigger", p)); }
    void onTouchUpdate(basic_sVector<int> const& p) override { m_log.push_back(point("update", p)); }
    void onTouchUntrigger(basic_sVector<int> const& p) override { m_log.push_back(point("untrigger", p)); }

private:
    // The fixture's log, which must outlive the method.
    Log& m_log;
};

// Keypad counterpart; the key mask each call receives is logged in decimal.
class RecordingKeys : public dslib::BaseKeypadControlMethod {
public:
    explicit RecordingKeys(Log& log) : m_log(log) {}
    ~RecordingKeys() override { m_log.push_back("keypad method deleted"); }
    void onKeypadTrigger(unsigned keys) override { m_log.push_back("keys down " + std::to_string(keys)); }
    void onKeypadUntrigger(unsigned keys) override { m_log.push_back("keys up " + std::to_string(keys)); }
    void keypadUpdate() override { m_log.push_back("keys update"); }

private:
    Log& m_log;
};

// Scrolls the layer to the touched point, so that a tap sets the map's scroll.
class TapToScroll : public dslib::BaseTouchControlMethod {
public:
    // Makes the touched point the layer's position, e.g. a down at (150, 290) leaves layer 0 at
    // (150, 290).
    void onTouchTrigger(basic_sVector<int> const& p) override
    {
        theDSLib.m_pBGManager->scrollToPosition(0, p);
    }
    // Empty, so a held touch never scrolls.
    void onTouchUpdate(basic_sVector<int> const&) override {}
};

// The test can switch suspension on and off, and childReceive calls are counted so tests can
// compare them with the events sent.
class Controller : public BaseMapController {
public:
    using BaseMapController::BaseMapController;
    bool isControlSuspended() override { return suspended; }
    void childReceive(dslib::Event<dslib::InputEvent> const&) override { ++children; }

    bool suspended = false;
    int children = 0;
};

// An item box of 16 by 16 pixels at its position, at depth 0.
class Item : public Object {
public:
    Item(int x, int y) { place(x, y); }
    void place(int x, int y)
    {
        // The box runs from the item's origin to 16 pixels right and down, with zero depth.
        setBoundingBox(dslib::basic_sBox<int>(0, 0, 0, 16 * kOne, 16 * kOne, 0));
        setPosition(at(x, y));
    }
};

class MapControllerTest : public map_test::MapFixture {
protected:
    // Touch lines of the log since the last call.
    Log take()
    {
        // Swapping empties m_log, so the next call returns only lines logged after this one.
        Log out;
        out.swap(m_log);
        return out;
    }

    Log m_log;
};

TEST_F(MapControllerTest, ItListensFromCreationAndOwnsItsMethods)
{
    setLayer(at(0, 0));
    {
        // Construction alone moves layer 0 to (96, 264) and subscribes the controller; one event
        // then calls the touch method before the keypad method, and childReceive once.
        Controller controller(0, new RecordingTouch(m_log), new RecordingKeys(m_log));
        EXPECT_EQ(layer(), at(96, 264));
        EXPECT_TRUE(m_input.isSubscribed(&controller));
        EXPECT_EQ(controller.getSenders().size(), 1u);
        send(Touch::none());
        EXPECT_EQ(take(), (Log{"none", "keys update"}));
        EXPECT_EQ(controller.children, 1);
    }
    // Leaving the scope deletes both methods, touch first, and unsubscribes the controller.
    EXPECT_EQ(take(), (Log{"touch method deleted", "keypad method deleted"}));
    send(Touch::none());
    EXPECT_TRUE(take().empty()) << "unsubscribed when destroyed";

    // Without a touch method nothing at all happens, keys included.
    Controller keysOnly(0, nullptr, new RecordingKeys(m_log));
    // With a null touch method, neither key changes nor touches reach the keypad method or
    // childReceive.
    send(Touch::none(0x10, 0));
    send(Touch::down(5, 5));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(keysOnly.children, 0);
}

TEST_F(MapControllerTest, TouchPhasesWaitOutATouchHeldAtCreation)
{
    Controller controller(0, new RecordingTouch(m_log), nullptr);
    struct Frame {
        dslib::InputEvent event;
        const char* expected;
    };
    // A touch already down at creation reports none while it is held, not update; its release
    // still reports untrigger at the last point, and only the next down triggers.
    const Frame frames[] = {
        {Touch::held(10, 10, 10, 10), "none"},  // down before the controller existed
        {Touch::held(12, 10, 10, 10), "none"},
        {Touch::released(12, 10), "untrigger 12,10"},
        {Touch::none(), "none"},
        {Touch::down(50, 60), "trigger 50,60"},
        {Touch::held(55, 61, 50, 60), "update 55,61"},
        {Touch::held(56, 61, 55, 61), "update 56,61"},
        {Touch::released(56, 61), "untrigger 56,61"},
        {Touch::down(70, 80), "trigger 70,80"},
    };
    int frame = 0;
    for (const Frame& f : frames) {
        send(f.event);
        EXPECT_EQ(take(), Log{f.expected}) << "frame " << frame;
        EXPECT_EQ(controller.children, ++frame);
    }
}

TEST_F(MapControllerTest, SuspensionSilencesTheMethodsAndRetriggersAHeldTouch)
{
    Controller controller(0, new RecordingTouch(m_log), new RecordingKeys(m_log));
    send(Touch::down(20, 20));
    EXPECT_EQ(take(), (Log{"trigger 20,20", "keys update"}));

    // While suspended there is no touch or keypad call, keypadUpdate included; the count of 4 is
    // the first event plus the three suspended ones.
    controller.suspended = true;
    send(Touch::held(25, 20, 20, 20));
    send(Touch::none(0x10, 0));
    send(Touch::held(30, 20, 25, 20));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(controller.children, 4) << "the child hook still hears every event";

    // The touch still held starts afresh where it is now.
    controller.suspended = false;
    // A touch still down when suspension ends reports trigger at its current point, and only the
    // next frame reports update.
    send(Touch::held(31, 22, 30, 20));
    send(Touch::held(32, 22, 31, 22));
    EXPECT_EQ(take(), (Log{"trigger 31,22", "keys update", "update 32,22", "keys update"}));
}

TEST_F(MapControllerTest, KeyChangesReachTheKeypadMethod)
{
    // A touch method is needed, because without one no keypad call happens at all.
    Controller controller(0, new TapToScroll(), new RecordingKeys(m_log));
    struct Frame {
        uint16_t keys, lastKeys;
        Log expected;
    };
    // Each call gets the whole current mask, not the changed bits: 0x60 after 0x40 reports 96.
    // When one key goes down as another comes up (0x40 after 0x10), only the down call happens.
    const Frame frames[] = {
        {0x10, 0x00, {"keys down 16", "keys update"}},
        {0x10, 0x10, {"keys update"}},
        {0x40, 0x10, {"keys down 64", "keys update"}},  // one pressed while another is let go
        {0x60, 0x40, {"keys down 96", "keys update"}},
        {0x20, 0x60, {"keys up 32", "keys update"}},     // one of two let go: the one still held
        {0x00, 0x20, {"keys up 0", "keys update"}},
        {0x00, 0x00, {"keys update"}},
    };
    for (const Frame& f : frames) {
        send(Touch::none(f.keys, f.lastKeys));
        EXPECT_EQ(take(), f.expected) << f.keys << " after " << f.lastKeys;
    }
}

TEST_F(MapControllerTest, ItemsArePlacedAndCulledAfterAScroll)
{
    Controller controller(0, new TapToScroll(), nullptr);
    Object root;
    // Map positions; the layer will show (150, 290) at the screen's top-left.
    Item inside(200, 300), leftEdge(134, 300), pastLeft(133, 300), rightEdge(406, 290), pastRight(407, 290),
        above(200, 258), deep(200, 300);
    deep.setBoundingBox(dslib::basic_sBox<int>(0, 0, kOne, 16 * kOne, 16 * kOne, 2 * kOne));
    struct Expect {
        Item* item;
        int x, y;
        bool visible;
        const char* what;
    };
    // Screen position is map position minus the layer's (150, 290), so (200, 300) lands at (50,
    // 10). An item shows only while its box meets the screen: x = -16 ends at 0 and shows, -17
    // hides; x = 256 shows, 257 hides; y = -32 hides; deep's box misses depth 0.
    const Expect expects[] = {
        {&inside, 50, 10, true, "on the screen"},
        {&leftEdge, -16, 10, true, "ending at x = 0"},
        {&pastLeft, -17, 10, false, "ending at x = -1"},
        {&rightEdge, 256, 0, true, "starting at the right edge"},
        {&pastRight, 257, 0, false, "starting past it"},
        {&above, 50, -32, false, "above the screen"},
        {&deep, 50, 10, false, "not reaching depth 0"},
    };
    for (const Expect& e : expects) {
        root.add(e.item);
        controller.registerMapItem(e.item);
    }
    // Registering moves nothing; items are placed only after a scroll.
    EXPECT_EQ(inside.getPosition(), at(200, 300)) << "registering places nothing";

    // The down scrolls the layer through TapToScroll, and that scroll places and culls every
    // registered item.
    send(Touch::down(150, 290));
    ASSERT_EQ(layer(), at(150, 290));
    for (const Expect& e : expects) {
        EXPECT_EQ(e.item->getPosition(), at(e.x, e.y)) << e.what;
        EXPECT_EQ(e.item->hasFlags(Object::FLAG_VISIBLE), e.visible) << e.what;
    }

    // Without a scroll nothing is placed again.
    inside.setPosition(at(1, 1));
    send(Touch::held(150, 290, 150, 290));
    EXPECT_EQ(inside.getPosition(), at(1, 1));

    // Items that left the scene are forgotten at the next scroll, not deleted.
    root.remove(&pastLeft);
    above.raiseFlags(Object::FLAG_REMOVE);
    // The release and a new down scroll to (160, 290): entries whose item left its parent or
    // carries FLAG_REMOVE are dropped, 7 - 2 = 5, and inside lands at 200 - 160 = 40.
    send(Touch::released(150, 290));
    send(Touch::down(160, 290));
    EXPECT_EQ(controller.getMapItems().size(), 5u);
    EXPECT_EQ(inside.getPosition(), at(40, 10));
    EXPECT_EQ(pastLeft.getPosition(), at(-17, 10)) << "left where it was";
    for (const BaseMapController::MapItem& entry : controller.getMapItems()) {
        EXPECT_NE(entry.item, &pastLeft);
        EXPECT_NE(entry.item, &above);
    }
}

TEST_F(MapControllerTest, AnItemRegisteredTwiceHasTwoEntries)
{
    Controller controller(0, new TapToScroll(), nullptr);
    Object root;
    Item item(300, 400), other(310, 400);
    root.add(&item);
    root.add(&other);
    controller.registerMapItem(&item);
    controller.registerMapItem(&other);
    item.place(320, 400);
    controller.registerMapItem(&item);

    // Both entries take the new map position, and the item is placed at once.
    controller.changeMapItemPosition(&item, at(500, 500));
    for (const BaseMapController::MapItem& entry : controller.getMapItems()) {
        if (entry.item == &item) {
            EXPECT_EQ(entry.mapPosition, at(500, 500));
        }
    }
    EXPECT_EQ(item.getPosition(), at(500 - 96, 500 - 264));
    EXPECT_FALSE(item.hasFlags(Object::FLAG_VISIBLE));

    // Only the first entry goes.
    controller.unregisterMapItem(&item);
    ASSERT_EQ(controller.getMapItems().size(), 2u);
    EXPECT_EQ(controller.getMapItems().front().item, &other);
    EXPECT_EQ(controller.getMapItems().back().item, &item);
    controller.unregisterMapItem(&root);  // never registered
    EXPECT_EQ(controller.getMapItems().size(), 2u);
}

// Unregisters another item when it is placed.
class Pushy : public Item {
public:
    Pushy(int x, int y, BaseMapController& controller) : Item(x, y), m_controller(controller) {}
    // Unregisters an entry from inside the controller's placement walk.
    void setPosition(basic_sVector<int> const& p) override
    {
        Object::setPosition(p);
        if (victim != nullptr) m_controller.unregisterMapItem(victim);
    }
    Object* victim = nullptr;

private:
    BaseMapController& m_controller;
};

TEST_F(MapControllerTest, AnItemMayUnregisterItemsWhileItIsPlaced)
{
    Controller controller(0, new TapToScroll(), nullptr);
    Object root;
    Pushy pushy(200, 300, controller);
    Item next(210, 300), last(220, 300);
    // In this order pushy is placed first, and it removes next before the walk reaches it.
    for (Object* item : {static_cast<Object*>(&pushy), static_cast<Object*>(&next), static_cast<Object*>(&last)}) {
        root.add(item);
        controller.registerMapItem(item);
    }
    pushy.victim = &next;  // the entry the walk visits next
    send(Touch::down(100, 290));
    ASSERT_EQ(controller.getMapItems().size(), 2u);
    // last still lands at (220 - 100, 300 - 290); next, removed before it was placed, keeps its
    // map position.
    EXPECT_EQ(last.getPosition(), at(120, 10)) << "the walk goes on past the removed entry";
    EXPECT_EQ(next.getPosition(), at(210, 300));
}

}  // namespace
