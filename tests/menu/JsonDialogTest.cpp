// The JSON dialog: shown and hidden as a whole with one event per change, closed by the release of
// its confirm (when the concrete dialog agrees) or cancel button, and greyed out behind once.
#include "MenuTestSupport.h"

#include "dslib/ui/Component.h"
#include "game/shell/JsonDialog.h"

namespace {

using dslib::ButtonState;
using dslib::Component;
using dslib::GenericMenu;
using dslib::Object;
using game::JsonDialog;
using game::SimpleDialogState;

// Records every confirm question and answers with allow, which starts false so the dialog refuses.
class TestDialog : public JsonDialog {
public:
    using JsonDialog::JsonDialog;
    bool canConfirm(ButtonState::Type state, unsigned id) override {
        asked.emplace_back(state, id);
        return allow;
    }
    bool allow = false;
    std::vector<std::pair<ButtonState::Type, unsigned>> asked;
};

// Keeps the state, id and dialog of each DialogEvent in arrival order.
struct Heard : dslib::Listener<dslib::DialogEvent> {
    void receive(dslib::Event<dslib::DialogEvent> const& event) override {
        states.push_back(event.data->state);
        ids.push_back(event.data->id);
        dialogs.push_back(event.data->dialog);
    }
    std::vector<unsigned> states;
    std::vector<uint32_t> ids;
    std::vector<dslib::NewDialog*> dialogs;
};

class JsonDialogTest : public menu_test::MenuTest {
protected:
    // Confirm (id 7) and cancel (id 8) on the top panel, a label on the bottom.
    std::unique_ptr<TestDialog> dialog() {
        // Confirm 7, cancel 8 and a third button 9 that is neither; the constructor's two numbers
        // pick the first two.
        addMenu("QuitDialog", R"({
            "topMenu": {"menuProperties": {},
                "button": [{"name": "yes", "record": true, "id": 7}, {"name": "no", "record": true, "id": 8},
                           {"name": "other", "record": true, "id": 9}]},
            "bottomMenu": {"menuProperties": {}, "label": {"name": "note", "record": true}}})");
        auto made = std::make_unique<TestDialog>("QuitDialog", 7, 8);
        // Subscribed before any change, so every show and hide is heard.
        made->subscribe(&m_heard);
        return made;
    }

    // What the menu hears from the named button in that state.
    static void press(TestDialog& dialog, char const* name, ButtonState::Type state) {
        // Calls evalButtonPress directly with the id the name maps to, without going through the
        // button widget.
        dialog.evalButtonPress(state, dialog.getButtonId(name));
    }

    Heard m_heard;
};

TEST_F(JsonDialogTest, ShowingAndHidingSendOneEventPerChange) {
    std::unique_ptr<TestDialog> d = dialog();
    EXPECT_EQ(GenericMenu::getNameByTypeID(d->getClassId()), "game::JsonDialog");
    EXPECT_TRUE(d->isA(GenericMenu::GENERIC_MENU_ID));
    ASSERT_NE(d->getRootPanel(), nullptr);
    EXPECT_EQ(d->getRootPanel(), d->getTopRoot());
    EXPECT_EQ(d->getState(), SimpleDialogState::HIDDEN);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->isVisible(GenericMenu::BOTTOM_SCREEN));
    EXPECT_TRUE(m_heard.states.empty()) << "a new dialog is already hidden";

    // The second show of an already shown dialog sends no event.
    d->setVisible(GenericMenu::TOP_SCREEN, true);
    d->setVisible(GenericMenu::TOP_SCREEN, true);
    EXPECT_EQ(m_heard.states, std::vector<unsigned>{0}) << "showing a shown dialog says nothing";
    EXPECT_EQ(m_heard.ids, std::vector<uint32_t>{JsonDialog::ID});
    EXPECT_EQ(m_heard.dialogs, std::vector<dslib::NewDialog*>{nullptr}) << "a plain panel is no window";
    Component* const root = d->getRootPanel();
    EXPECT_TRUE(root->hasFlags(Object::FLAG_ACTIVE | Object::FLAG_TOUCHABLE));
    EXPECT_TRUE(d->isVisible());

    // Hiding the bottom screen leaves the dialog's state alone, as only the top panel is the
    // dialog.
    d->setVisible(GenericMenu::BOTTOM_SCREEN, false);
    EXPECT_EQ(d->getState(), SimpleDialogState::SHOWN) << "the bottom screen is not the dialog";
    EXPECT_EQ(m_heard.states.size(), 1u);

    // Touch flags raised here must be cleared by the hide, along with FLAG_ACTIVE.
    root->raiseFlags(Object::FLAG_TOUCHING | Object::FLAG_WAS_DRAGGING);
    d->setVisible(GenericMenu::BOTH_SCREENS, false);
    EXPECT_EQ(m_heard.states, (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(root->getFlags() & (Object::FLAG_ACTIVE | Object::FLAG_TOUCH_MASK), 0u);
    EXPECT_FALSE(d->isVisible());

    // Setting the state shows the screen itself; notifying is the caller's choice.
    d->setState(SimpleDialogState::SHOWN, false);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(m_heard.states.size(), 2u);
    // An unknown state 5 is stored and reported but does not hide the dialog.
    d->setState(static_cast<SimpleDialogState::Type>(5), true);
    EXPECT_EQ(d->getState(), 5u);
    EXPECT_TRUE(d->isVisible()) << "another state only changes the stored value";
    EXPECT_EQ(m_heard.states.back(), 5u);
}

TEST_F(JsonDialogTest, ReleasesOfConfirmAndCancelCloseIt) {
    std::unique_ptr<TestDialog> d = dialog();
    d->setVisible(GenericMenu::TOP_SCREEN, true);

    // Presses do nothing; the release asks the concrete dialog, which refuses.
    press(*d, "yes", ButtonState::DOWN);
    press(*d, "no", ButtonState::DOWN);
    EXPECT_TRUE(d->asked.empty());
    press(*d, "yes", ButtonState::UP);
    ASSERT_EQ(d->asked.size(), 1u);
    EXPECT_EQ(d->asked[0], std::make_pair(ButtonState::UP, 7u));
    EXPECT_EQ(d->getState(), SimpleDialogState::SHOWN);
    EXPECT_EQ(d->getConfirmed(), 0u);

    // Once allowed, the release hides the dialog, sets getConfirmed to 1 and sends the hide event.
    d->allow = true;
    press(*d, "yes", ButtonState::DOWN);
    press(*d, "yes", ButtonState::UP);
    EXPECT_EQ(d->getState(), SimpleDialogState::HIDDEN);
    EXPECT_EQ(d->getConfirmed(), 1u);
    EXPECT_EQ(m_heard.states, (std::vector<unsigned>{0, 1}));

    d->setVisible(GenericMenu::TOP_SCREEN, true);
    // Id 9 is neither confirm nor cancel, so its release does nothing.
    press(*d, "other", ButtonState::DOWN);
    press(*d, "other", ButtonState::UP);
    EXPECT_EQ(d->getState(), SimpleDialogState::SHOWN);
    // Releasing cancel hides the dialog and getConfirmed reads 0.
    press(*d, "no", ButtonState::UP);
    EXPECT_EQ(d->getState(), SimpleDialogState::HIDDEN);
    EXPECT_EQ(d->getConfirmed(), 0u);
    EXPECT_EQ(m_heard.states, (std::vector<unsigned>{0, 1, 0, 1}));
}

TEST_F(JsonDialogTest, GreyOutAddsTheBlockerOnce) {
    std::unique_ptr<TestDialog> d = dialog();
    Component* const root = d->getRootPanel();
    size_t const children = root->getChildren().size();
    // Two calls add one blocker; a null dialog is ignored.
    JsonDialog::greyOut(d.get());
    JsonDialog::greyOut(d.get());
    JsonDialog::greyOut(nullptr);
    EXPECT_EQ(root->getChildren().size(), children + 1);
    EXPECT_EQ(d->getBlocker().getParent(), root);
    EXPECT_TRUE(d->getBlocker().hasFlags(Object::FLAG_TOUCHABLE));

    // Without a top panel there is nothing to shade.
    addMenu("BottomOnly", R"({"bottomMenu": {"menuProperties": {}}})");
    // With only a bottom screen there is no root panel, the blocker stays unparented and showing
    // still sets SHOWN.
    TestDialog bottomOnly("BottomOnly", 1, 2);
    EXPECT_EQ(bottomOnly.getRootPanel(), nullptr);
    JsonDialog::greyOut(&bottomOnly);
    EXPECT_EQ(bottomOnly.getBlocker().getParent(), nullptr);
    bottomOnly.setVisible(GenericMenu::TOP_SCREEN, true);
    EXPECT_EQ(bottomOnly.getState(), SimpleDialogState::SHOWN);

    // The blocker leaves the panel before the menu lets it go.
    d.reset();
    updateScreens();
    EXPECT_TRUE(topScreen().getChildren().empty());
}

}  // namespace
