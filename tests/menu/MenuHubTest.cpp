// Menu hubs: which changes are accepted, a switch through transition-out, unload, load and
// transition-in (waiting for a slow transition, retrying when a derived unload keeps the menu), going
// back to the last menu, button events of hub menus going to the hub, and the hub class registry.
#include "MenuTestSupport.h"

#include "dslib/scene/ClassId.h"
#include "dslib/ui/BaseMenuHub.h"
#include "dslib/ui/NewButton.h"

namespace {

using dslib::BaseMenuHub;
using dslib::ButtonState;
using dslib::HubMenu;
using dslib::MenuMetaInfo;
using menu_test::MenuTest;
using Calls = std::vector<std::string>;

// Records each hook call in order in calls. It counts update checks until a transition out
// finishes, and it can refuse the next keep unloads so that their retry can be observed.
class TestHub : public BaseMenuHub {
public:
    // Registered by name during static initialisation, before any hub is constructed.
    inline static dslib::BaseMenuHubID const ID = BaseMenuHub::getTypeIDByName("TestHub");

    struct Press {
        unsigned menu;
        unsigned button;
        ButtonState::Type state;
    };

    // Id 3 has two records, page2 then page1. The test at 386 shows that the first one is used.
    TestHub() {
        addMenu(new MenuMetaInfo(1, "page1"));
        addMenu(new MenuMetaInfo(2, "page2"));
        addMenu(new MenuMetaInfo(3, "page2"));
        addMenu(new MenuMetaInfo(3, "page1"));
    }

    // Records the press instead of handling it, so tests can check the menu id, button id and
    // state the hub received.
    void evalButtonPress(dslib::Event<dslib::ButtonEvent> const& event, unsigned menuId) override {
        presses.push_back({menuId, event.data->id, event.data->state});
    }
    void transitionOut() override {
        calls.push_back("out");
        // Resets the count here so that each transition out waits a full framesToFinish checks.
        waited = 0;
    }
    // True on the framesToFinish-th check since transitionOut. With 3, the checks return false,
    // false, then true.
    bool isTransitionOutFinished() override { return ++waited >= framesToFinish; }
    void transitionIn() override { calls.push_back("in"); }
    void hubUpdate() override { calls.push_back("hub"); }
    // While keep is positive, the base unload is skipped, so the current menu stays and the hub
    // tries the unload again on its next update.
    void unloadMenu() override {
        calls.push_back("unload");
        if (keep > 0) {
            --keep;
            return;
        }
        BaseMenuHub::unloadMenu();
    }
    void loadMenu() override {
        calls.push_back("load");
        BaseMenuHub::loadMenu();
    }
    dslib::BaseMenuHubID getClassId() const override { return ID; }
    bool isA(dslib::BaseMenuHubID id) const override { return id == ID || id == BASE_MENU_HUB_ID; }

    // The calls since the last take.
    Calls take() {
        // Swapping leaves calls empty for the next take.
        Calls out;
        out.swap(calls);
        return out;
    }

    Calls calls;
    std::vector<Press> presses;
    int framesToFinish = 1;
    int waited = 0;
    int keep = 0;
};

class MenuHubTest : public MenuTest {
protected:
    // Both pages sit on the bottom screen. Each holds one button that tells them apart: "next"
    // with id 7 and "back" with id 8.
    MenuHubTest() {
        addMenu("page1", R"({"bottomMenu": {"menuProperties": {},
            "button": {"name": "next", "record": true, "id": 7}}})");
        addMenu("page2", R"({"bottomMenu": {"menuProperties": {},
            "button": {"name": "back", "record": true, "id": 8}}})");
    }

    // The description a hub menu was built from, told by its button.
    static std::string pageOf(HubMenu const* menu) {
        if (menu == nullptr) {
            return "none";
        }
        // Checks for the two button names in turn and returns "?" when neither is present.
        return menu->hasObject("next") ? "page1" : menu->hasObject("back") ? "page2" : "?";
    }
};

TEST_F(MenuHubTest, TheFirstChangeLoadsAtOnce) {
    TestHub hub;
    EXPECT_EQ(hub.getCurrentMenuId(), 0u);
    EXPECT_EQ(hub.getCurrentMenuButtonName(7), dslib::NO_CURRENT_BUTTON_NAME);
    // No record has id 9, so nothing becomes pending.
    EXPECT_FALSE(hub.changeToMenu(9)) << "no record has that id";

    ASSERT_TRUE(hub.changeToMenu(1));
    // A change only sets the pending id; the menu is built on the next update.
    EXPECT_EQ(hub.getCurMenu(), nullptr) << "the switch waits for the update";
    EXPECT_EQ(hub.getCurrentMenuId(), 1u) << "the pending menu's id";
    EXPECT_EQ(hub.getPendingMenuId(), 1u);
    // On the first change, the last menu id becomes the requested id too.
    EXPECT_EQ(hub.getLastMenuId(), 1u);
    hub.update();
    // With no current menu there is no transition out or unload, so all steps run in the first
    // update.
    EXPECT_EQ(hub.take(), (Calls{"load", "in", "hub"}));
    ASSERT_NE(hub.getCurMenu(), nullptr);
    EXPECT_TRUE(hub.getCurMenu()->isLoaded());
    EXPECT_EQ(hub.getCurMenu()->getMenuId(), 1u);
    EXPECT_EQ(hub.getCurMenu()->getHub(), &hub);
    EXPECT_EQ(pageOf(hub.getCurMenu()), "page1");
    EXPECT_EQ(hub.getCurrentMenuButtonName(7), "next");
    std::vector<dslib::Object*> buttons;
    hub.getAllCurrentMenuObjectOfType(dslib::CLASS_BUTTON, buttons);
    EXPECT_EQ(buttons.size(), 1u);

    // Asking again for the menu already shown is refused, and the hub update still runs.
    EXPECT_FALSE(hub.changeToMenu(1)) << "already shown";
    EXPECT_EQ(hub.getPendingMenuId(), 1u);
    hub.update();
    EXPECT_EQ(hub.take(), (Calls{"hub"}));

    // Of two records with one id the first is used.
    ASSERT_TRUE(hub.changeToMenu(3));
    hub.update();
    EXPECT_EQ(pageOf(hub.getCurMenu()), "page2");
    EXPECT_EQ(hub.getCurrentMenuId(), 3u);
    // The switch to menu 3 makes the previously shown id, 1, the last menu id.
    EXPECT_EQ(hub.getLastMenuId(), 1u);
}

TEST_F(MenuHubTest, ASwitchWaitsForTheTransitionOut) {
    TestHub hub;
    hub.changeToMenu(1);
    hub.update();
    hub.take();
    HubMenu* const first = hub.getCurMenu();

    hub.framesToFinish = 3;
    ASSERT_TRUE(hub.changeToMenu(2));
    EXPECT_EQ(hub.getLastMenuId(), 1u);
    EXPECT_EQ(hub.getPendingMenuId(), 2u);
    EXPECT_EQ(hub.getCurrentMenuId(), 1u);
    hub.update();
    hub.update();
    // Trace with framesToFinish 3: the first update calls out and its check returns false (1 of
    // 3), and the second update's check returns false (2 of 3). The hub update is held back
    // throughout.
    EXPECT_EQ(hub.take(), (Calls{"out"})) << "one transition out, no hub update while it runs";
    EXPECT_EQ(hub.getCurMenu(), first);
    hub.update();
    // The third check succeeds, and the unload, load, transition in and hub update all happen in
    // that same update.
    EXPECT_EQ(hub.take(), (Calls{"unload", "load", "in", "hub"}));
    EXPECT_EQ(pageOf(hub.getCurMenu()), "page2");
    EXPECT_EQ(hub.getCurrentMenuId(), 2u);

    // The old menu's widgets leave the screen with its next update.
    updateScreens();
    // After the screens update, the bottom screen has a single child left.
    EXPECT_EQ(bottomScreen().getChildren().size(), 1u);

    hub.framesToFinish = 1;
    // Goes back to id 1 and makes 2 the last menu id. With framesToFinish 1, the whole switch fits
    // in one update.
    ASSERT_TRUE(hub.returnToLastMenu());
    hub.update();
    EXPECT_EQ(pageOf(hub.getCurMenu()), "page1");
    EXPECT_EQ(hub.getLastMenuId(), 2u);
    EXPECT_EQ(hub.take(), (Calls{"out", "unload", "load", "in", "hub"}));
}

TEST_F(MenuHubTest, AnUnloadThatKeepsTheMenuIsRetried) {
    TestHub hub;
    hub.changeToMenu(1);
    hub.update();
    hub.take();

    // Refuses exactly one unload.
    hub.keep = 1;
    hub.changeToMenu(2);
    hub.update();
    // The refused unload stops the load and transition in, but the hub update still runs.
    EXPECT_EQ(hub.take(), (Calls{"out", "unload", "hub"}));
    EXPECT_EQ(pageOf(hub.getCurMenu()), "page1");
    hub.update();
    // The retry goes straight to unload, since the transition out already finished.
    EXPECT_EQ(hub.take(), (Calls{"unload", "load", "in", "hub"})) << "no second transition out";
    EXPECT_EQ(pageOf(hub.getCurMenu()), "page2");

    // A menu forced in replaces the current one at once and leaves a pending change alone.
    hub.changeToMenu(1);
    // forceMenu installs id 5 at once, calls none of the hooks, and leaves the pending id 1 in
    // place.
    hub.forceMenu(new HubMenu("page2", &hub, 5));
    EXPECT_EQ(hub.getCurrentMenuId(), 5u);
    EXPECT_EQ(hub.getPendingMenuId(), 1u);
    EXPECT_TRUE(hub.take().empty());
}

TEST_F(MenuHubTest, ButtonEventsOfAHubMenuGoToTheHub) {
    TestHub hub;
    hub.changeToMenu(1);
    hub.update();
    HubMenu* const menu = hub.getCurMenu();
    ASSERT_NE(menu, nullptr);
    // Static, so the captureless lambda can set it.
    static bool s_handled = false;
    menu->registerButtonHandler("next", [](ButtonState::Type, dslib::GenericMenu*) { s_handled = true; });

    auto* const next = dynamic_cast<dslib::NewButton*>(menu->getObject("next"));
    ASSERT_NE(next, nullptr);
    // Pressing the button sends the event to the hub's evalButtonPress with the menu id and button
    // id. The menu's own registered handler is not called.
    next->setState(ButtonState::DOWN, true);
    ASSERT_EQ(hub.presses.size(), 1u);
    EXPECT_EQ(hub.presses[0].menu, 1u);
    EXPECT_EQ(hub.presses[0].button, 7u);
    EXPECT_EQ(hub.presses[0].state, ButtonState::DOWN);
    EXPECT_FALSE(s_handled);

    EXPECT_EQ(menu->getClassId(), HubMenu::ID);
    EXPECT_EQ(menu->getName(), "HubMenu");
    EXPECT_TRUE(menu->isA(HubMenu::ID));
    EXPECT_TRUE(menu->isA(dslib::GenericMenu::GENERIC_MENU_ID));
}

TEST_F(MenuHubTest, HubClassesRegisterTheirNames) {
    TestHub hub;
    EXPECT_EQ(hub.getName(), "TestHub");
    dslib::BaseMenuHubID const id = BaseMenuHub::getTypeIDByName("LaterHub");
    // A new name's id equals the registry size after it is registered, and the next id up is out
    // of range.
    EXPECT_EQ(id, BaseMenuHub::getNameVector().size());
    EXPECT_EQ(BaseMenuHub::getNameByTypeID(id), "LaterHub");
    EXPECT_EQ(BaseMenuHub::getNameByTypeID(BaseMenuHub::BASE_MENU_HUB_ID), "BaseMenuHub");
    // An id outside the registry returns this placeholder text instead of a name.
    EXPECT_EQ(BaseMenuHub::getNameByTypeID(id + 1), "<! BaseMenuHubID OUT OF RANGE !>");
    EXPECT_TRUE(hub.isA(BaseMenuHub::BASE_MENU_HUB_ID));
}

}  // namespace
