// The generic menu: finding widgets by name or class, button names and ids, handlers that see every
// state a button reports (one of them closing the menu), showing and hiding screens, erasing widgets,
// roots put back under the screens, releasing everything, and the registry of menu classes.
#include "MenuTestSupport.h"

#include "dslib/core/Utils.h"
#include "dslib/scene/ClassId.h"
#include "dslib/ui/Component.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewCheckbox.h"

namespace {

using dslib::ButtonState;
using dslib::Component;
using dslib::GenericMenu;
using dslib::Object;
using menu_test::MenuTest;
using menu_test::TestMenu;

// Handlers are static functions, so they record into static members shared by all tests; each test
// that reads s_heard clears it first.
class GenericMenuTest : public MenuTest {
protected:
    // Buttons "play" (id 3), "about" (id 3), "quit" (id 9) and the check box "sound" (id 5) on the
    // bottom screen; the recorded panel "box" holding an anonymous label and the recorded label
    // "title" on the top screen; and an anonymous panel there.
    std::unique_ptr<TestMenu> standard() {
        // "play" and "about" share id 3 on purpose: ButtonNamesAndIds and the handler test rely on
        // that pair.
        return build("standard", R"({
            "topMenu": {"menuProperties": {},
                "panel": [{"name": "box", "record": true, "label": {"name": "note"}}, {"name": "plain"}],
                "label": {"name": "title", "record": true}},
            "bottomMenu": {"menuProperties": {"isBorderPanel": true},
                "button": [{"name": "play", "record": true, "id": 3}, {"name": "about", "record": true, "id": 3},
                           {"name": "quit", "record": true, "id": 9}],
                "checkbox": {"name": "sound", "record": true, "id": 5}}})");
    }

    static dslib::NewButton* button(TestMenu const& menu, char const* name) {
        // Null for any widget that is not a NewButton, and for a name the menu does not know.
        return dynamic_cast<dslib::NewButton*>(menu.getObject(name));
    }

    // What the handlers heard, across the handlers of a test.
    struct Heard {
        // 1, 2 or 3: which of first, second and closing was called.
        int handler;
        ButtonState::Type state;
        bool operator==(Heard const& o) const { return handler == o.handler && state == o.state; }
    };
    inline static std::vector<Heard> s_heard;
    // The menu last passed to first, checked against the menu the handler was registered on.
    inline static GenericMenu* s_menu = nullptr;
    static void first(ButtonState::Type state, GenericMenu* menu) {
        s_heard.push_back({1, state});
        s_menu = menu;
    }
    static void second(ButtonState::Type state, GenericMenu*) { s_heard.push_back({2, state}); }
    // Closes the menu on the press.
    static void closing(ButtonState::Type state, GenericMenu* menu) {
        s_heard.push_back({3, state});
        // Only the press deletes the menu; AHandlerMayCloseTheMenu then checks that later states
        // reach nobody.
        if (state == ButtonState::DOWN) {
            delete menu;
        }
    }
};

TEST_F(GenericMenuTest, WidgetsAreFoundByNameAndClass) {
    std::unique_ptr<TestMenu> menu = standard();
    ASSERT_TRUE(menu->isLoaded());
    Object* const title = menu->getObject("title");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(menu->hasObject("title"));
    EXPECT_TRUE(menu->hasObject("Title")) << "names hash without their first character's case";
    EXPECT_FALSE(menu->hasObject("note")) << "anonymous";
    // The name's hash as an int finds the same widget as the name.
    EXPECT_EQ(menu->getObject(static_cast<int>(dslib::generateHash("title"))), title);
    EXPECT_EQ(menu->getObject("nothing"), nullptr);

    // Recorded ones in ascending name hash, then anonymous ones in the order they were built; the
    // vector is appended to.
    std::vector<Object*> out = {nullptr};
    menu->getObjectsOfType(dslib::CLASS_PANEL, out, GenericMenu::SEARCH_ALL);
    std::vector<Object*> recorded;
    // The recorded list is walked in its own order and taken as the order getObjectsOfType must
    // match.
    for (auto const& entry : menu->getRecordedObjects()) {
        if (entry.second->instanceOf(dslib::CLASS_PANEL)) {
            recorded.push_back(entry.second);
        }
    }
    ASSERT_EQ(recorded.size(), 2u) << "box and title (a label is a panel)";
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(out[1], recorded[0]);
    EXPECT_EQ(out[2], recorded[1]);
    EXPECT_TRUE(out[3]->instanceOf(dslib::CLASS_LABEL)) << "the note inside the box comes first";
    EXPECT_FALSE(out[4]->instanceOf(dslib::CLASS_LABEL));

    // Counts for the standard menu: 4 buttons because the check box counts as one, 1 recorded
    // label (title), 1 anonymous label (note), 2 anonymous panels (note and plain), no sliders,
    // and nothing when no search flag is set.
    struct Case {
        unsigned classId;
        GenericMenu::ObjectSearchFlag flags;
        size_t count;
    } const cases[] = {
        {dslib::CLASS_BUTTON, GenericMenu::SEARCH_ALL, 4},       {dslib::CLASS_CHECKBOX, GenericMenu::SEARCH_ALL, 1},
        {dslib::CLASS_LABEL, GenericMenu::SEARCH_RECORDED, 1},   {dslib::CLASS_LABEL, GenericMenu::SEARCH_ANONYMOUS, 1},
        {dslib::CLASS_PANEL, GenericMenu::SEARCH_ANONYMOUS, 2},  {dslib::CLASS_SLIDER, GenericMenu::SEARCH_ALL, 0},
        {dslib::CLASS_OBJECT, static_cast<GenericMenu::ObjectSearchFlag>(0), 0},
    };
    for (Case const& c : cases) {
        std::vector<Object*> found;
        menu->getObjectsOfType(c.classId, found, c.flags);
        EXPECT_EQ(found.size(), c.count) << "class " << c.classId << " flags " << c.flags;
    }

    // The roots' direct children, top first.
    std::vector<Object*> children;
    // 3 top children (box, plain, title) plus 4 bottom ones (three buttons and the check box);
    // note sits inside box, not under the root.
    menu->getChildrenOfMenu(GenericMenu::BOTH_SCREENS, children);
    EXPECT_EQ(children.size(), 3u + 4u);
    children.clear();
    menu->getChildrenOfMenu(GenericMenu::BOTTOM_SCREEN, children);
    EXPECT_EQ(children.size(), 4u);
}

TEST_F(GenericMenuTest, ButtonNamesAndIds) {
    std::unique_ptr<TestMenu> menu = standard();
    // Id 3 belongs to both play and about; the lookup gives about.
    EXPECT_EQ(menu->getButtonName(3), "about") << "the first name of the id in name order";
    EXPECT_EQ(menu->getButtonName(5), "sound");
    // An id that no button has gives "NoName", and a name that is no button gives 0xFFFFFFFF.
    EXPECT_EQ(menu->getButtonName(4), "NoName");
    EXPECT_EQ(menu->getButtonId("quit"), 9u);
    EXPECT_EQ(menu->getButtonId("box"), 0xFFFFFFFFu);
    EXPECT_EQ(menu->getSenders().size(), 4u) << "subscribed once to each button";
}

TEST_F(GenericMenuTest, HandlersHearEveryStateOfTheirButtons) {
    s_heard.clear();
    std::unique_ptr<TestMenu> menu = standard();
    menu->registerButtonHandler("quit", first);
    menu->registerButtonHandler("nobody", second);  // no such button: nothing changes
    menu->registerButtonHandler("title", second);   // not a button either
    // A null handler on sound leaves it reporting through evalButtonPress, as the check below
    // shows.
    menu->registerButtonHandler("sound", nullptr);

    dslib::NewButton* const quit = button(*menu, "quit");
    ASSERT_NE(quit, nullptr);
    // Every state the button is set to, not only the press, reaches its handler.
    quit->setState(ButtonState::DOWN, true);
    quit->setState(ButtonState::GO_UP, true);
    quit->setState(ButtonState::DISABLED_UP, true);
    std::vector<Heard> const heard = {{1, ButtonState::DOWN}, {1, ButtonState::GO_UP}, {1, ButtonState::DISABLED_UP}};
    EXPECT_EQ(s_heard, heard);
    EXPECT_EQ(s_menu, menu.get());
    EXPECT_TRUE(menu->presses.empty()) << "a button with a handler does not reach evalButtonPress";

    // Without a handler, evalButtonPress gets the state and the id.
    auto* const sound = dynamic_cast<dslib::NewCheckbox*>(menu->getObject("sound"));
    ASSERT_NE(sound, nullptr);
    // Checking the box reports DOWN with its id 5 to evalButtonPress.
    sound->setChecked(true, true);
    ASSERT_FALSE(menu->presses.empty());
    EXPECT_EQ(menu->presses.back().first, 5u);
    EXPECT_EQ(menu->presses.back().second, ButtonState::DOWN);

    // Buttons that share an id share a handler; a later registration replaces it.
    s_heard.clear();
    // Play and about share id 3, so about's registration replaces first and the press on play
    // reaches second only.
    menu->registerButtonHandler("play", first);
    menu->registerButtonHandler("about", second);
    button(*menu, "play")->setState(ButtonState::DOWN, true);
    std::vector<Heard> const shared = {{2, ButtonState::DOWN}};
    EXPECT_EQ(s_heard, shared);
}

TEST_F(GenericMenuTest, AHandlerMayCloseTheMenu) {
    s_heard.clear();
    // Released from the unique_ptr because the handler deletes the menu; the smart pointer would
    // otherwise delete it a second time.
    TestMenu* const menu = standard().release();
    menu->registerButtonHandler("play", closing);
    dslib::NewButton* const play = button(*menu, "play");
    ASSERT_NE(play, nullptr);
    // Taken before the press, as the menu that hands it out is gone afterwards.
    Component* const bottomRoot = menu->getBottomRoot();

    play->setState(ButtonState::DOWN, true);
    std::vector<Heard> const heard = {{3, ButtonState::DOWN}};
    EXPECT_EQ(s_heard, heard);
    // The widgets wait in the screens until their next tree update.
    EXPECT_TRUE(bottomRoot->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    EXPECT_TRUE(play->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    // With the menu gone, a later state reaches no handler.
    play->setState(ButtonState::GO_UP, true);
    EXPECT_EQ(s_heard.size(), 1u) << "the button has no listener left";

    // Only the screens' tree update takes the flagged widgets out.
    updateScreens();
    EXPECT_TRUE(topScreen().getChildren().empty());
    EXPECT_TRUE(bottomScreen().getChildren().empty());
}

TEST_F(GenericMenuTest, ScreensAreShownAndHidden) {
    std::unique_ptr<TestMenu> both = standard();
    std::unique_ptr<TestMenu> bottomOnly = build("bottomOnly", R"({"bottomMenu": {"menuProperties": {}}})");
    // No file was registered under this name, so the menu has no roots.
    std::unique_ptr<TestMenu> none(new TestMenu("none"));  // no such file
    using S = GenericMenu;
    EXPECT_TRUE(both->isVisible(S::BOTH_SCREENS));
    EXPECT_TRUE(bottomOnly->isVisible(S::BOTH_SCREENS)) << "the missing top root does not count";
    EXPECT_FALSE(bottomOnly->isVisible(S::TOP_SCREEN));
    EXPECT_FALSE(none->isVisible(S::BOTH_SCREENS)) << "no roots at all";
    EXPECT_FALSE(both->isVisible(static_cast<S::menuScreen>(3)));

    both->setVisible(S::TOP_SCREEN, false);
    EXPECT_FALSE(both->isVisible(S::TOP_SCREEN));
    EXPECT_TRUE(both->isVisible(S::BOTTOM_SCREEN));
    // BOTH_SCREENS needs every existing root shown.
    EXPECT_FALSE(both->isVisible(S::BOTH_SCREENS)) << "a hidden top root";
    // Hiding the root hides the widgets under it.
    EXPECT_FALSE(both->getObject("title")->isVisibleRecursive());
    both->setVisible(S::BOTH_SCREENS, true);
    EXPECT_TRUE(both->isVisible(S::BOTH_SCREENS));
    both->setVisible(S::BOTH_SCREENS, false);
    EXPECT_FALSE(both->isVisible(S::BOTTOM_SCREEN));
    // The value 7 changes nothing: the top root stays hidden from the call before.
    both->setVisible(static_cast<S::menuScreen>(7), true);
    EXPECT_FALSE(both->isVisible(S::TOP_SCREEN));
    // A menu with no roots takes the call; nothing is checked after it.
    none->setVisible(S::BOTH_SCREENS, true);

    // Roots handed out by class: a plain panel only as a panel, a border panel as either.
    struct Case {
        S::menuScreen screen;
        unsigned classId;
        bool found;
    } const cases[] = {
        {S::TOP_SCREEN, dslib::CLASS_PANEL, true},
        {S::TOP_SCREEN, dslib::CLASS_BORDER_PANEL, false},
        {S::BOTTOM_SCREEN, dslib::CLASS_PANEL, true},
        {S::BOTTOM_SCREEN, dslib::CLASS_BORDER_PANEL, true},
        {S::BOTTOM_SCREEN, dslib::CLASS_COMPONENT, false},
        {S::BOTH_SCREENS, dslib::CLASS_PANEL, false},
    };
    for (Case const& c : cases) {
        Component* out = nullptr;
        both->getScreenAs(c.screen, c.classId, out);
        // For BOTH_SCREENS the expected root does not matter, since no root is found.
        Component* const expected = c.screen == S::TOP_SCREEN ? both->getTopRoot() : both->getBottomRoot();
        EXPECT_EQ(out, c.found ? expected : nullptr) << c.screen << " " << c.classId;
    }
    EXPECT_TRUE(both->screenExists(S::BOTTOM_SCREEN));
    EXPECT_FALSE(both->screenExists(S::BOTH_SCREENS));
    EXPECT_FALSE(bottomOnly->screenExists(S::TOP_SCREEN));
}

TEST_F(GenericMenuTest, ErasedWidgetsLeaveWithTheNextUpdate) {
    std::unique_ptr<TestMenu> menu = standard();
    Object* const title = menu->getObject("title");
    Component* const top = menu->getTopRoot();
    // Buttons and check boxes cannot be erased and stay in the lookup; an unknown name returns
    // false too.
    EXPECT_FALSE(menu->eraseObject("play")) << "buttons stay";
    EXPECT_FALSE(menu->eraseObject("sound")) << "check boxes are buttons";
    EXPECT_FALSE(menu->eraseObject("nothing"));
    EXPECT_NE(menu->getObject("play"), nullptr);

    // An erased widget leaves the lookup at once but stays flagged under its root.
    EXPECT_TRUE(menu->eraseObject("title"));
    EXPECT_EQ(menu->getObject("title"), nullptr);
    EXPECT_EQ(title->getParent(), top) << "still in the scene until the root's next update";
    EXPECT_TRUE(title->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));

    // The box goes with the anonymous label inside it, which leaves the menu's list at once.
    EXPECT_TRUE(menu->eraseObject(static_cast<int>(dslib::generateHash("box"))));
    std::vector<Object*> labels;
    menu->getObjectsOfType(dslib::CLASS_LABEL, labels, GenericMenu::SEARCH_ALL);
    EXPECT_TRUE(labels.empty());
    updateScreens();
    // After the update only the anonymous plain panel is left under the top root.
    EXPECT_EQ(top->getChildren().size(), 1u) << "the anonymous panel";
    // Destroying the menu and updating again leaves the top screen empty.
    menu.reset();
    updateScreens();
    EXPECT_TRUE(topScreen().getChildren().empty());
}

TEST_F(GenericMenuTest, RootsReturnUnderTheScreensAndEverythingIsReleased) {
    std::unique_ptr<TestMenu> menu = standard();
    Component* const top = menu->getTopRoot();
    Component* const bottom = menu->getBottomRoot();

    // The screens manager replaces its roots (the menu's roots are not owned by them and survive).
    m_screens.clear();
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_EQ(bottom->getParent(), nullptr);
    menu->update();
    EXPECT_EQ(top->getParent(), &topScreen());
    EXPECT_EQ(bottom->getParent(), &bottomScreen());

    // Detached roots are deleted at once, with every widget they own.
    topScreen().remove(top);
    bottomScreen().remove(bottom);
    menu->deInitMenu();
    EXPECT_FALSE(menu->isLoaded());
    EXPECT_EQ(menu->getTopRoot(), nullptr);
    EXPECT_EQ(menu->getObject("play"), nullptr);
    EXPECT_TRUE(menu->getAnonymousObjects().empty());
    // The button tables are emptied with the widgets.
    EXPECT_EQ(menu->getButtonId("play"), 0xFFFFFFFFu);
    EXPECT_TRUE(menu->getSenders().empty()) << "the buttons are gone";
    menu->update();
    EXPECT_TRUE(topScreen().getChildren().empty()) << "an unloaded menu puts nothing back";
}

TEST_F(GenericMenuTest, MenuClassesRegisterTheirNames) {
    std::vector<std::string>& names = GenericMenu::getNameVector();
    size_t const before = names.size();
    // A new name gets the next id: with 5 names before, LaterMenu gets 6 and 7 is out of range.
    dslib::GenericMenuID const id = GenericMenu::getTypeIDByName("LaterMenu");
    EXPECT_EQ(id, before + 1);
    EXPECT_EQ(GenericMenu::getNameByTypeID(id), "LaterMenu");
    EXPECT_EQ(GenericMenu::getNameByTypeID(TestMenu::ID), "TestMenu");
    EXPECT_EQ(GenericMenu::getNameByTypeID(GenericMenu::GENERIC_MENU_ID), "GenericMenu");
    EXPECT_EQ(GenericMenu::getNameByTypeID(id + 1), "<! GenericMenuID OUT OF RANGE !>");
    // A default-built TestMenu is named after its class, counts as a GenericMenu and is not a
    // LaterMenu.
    TestMenu menu;
    EXPECT_EQ(menu.getName(), "TestMenu");
    EXPECT_TRUE(menu.isA(GenericMenu::GENERIC_MENU_ID));
    EXPECT_FALSE(menu.isA(id));
}

}  // namespace
