// A modal dialog whose look comes from a JSON menu description: a confirm and a cancel button, shown
// and hidden as a whole, each open and close reported to listeners. Whether a confirm may close the
// dialog is the concrete dialog's decision.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/scene/Event.h"
#include "dslib/ui/GenericMenu.h"
#include "dslib/ui/Lock.h"
#include "dslib/ui/NewDialog.h"

namespace dslib {
class Component;
}

namespace game {

struct SimpleDialogState {
    enum Type : uint32_t {
        SHOWN = 0,
        HIDDEN = 1,
    };
};

class JsonDialog : public dslib::GenericMenu, public dslib::Sender<dslib::DialogEvent> {
public:
    static dslib::GenericMenuID const ID;

    // Starts hidden, without telling anyone.
    JsonDialog(std::string const& menuName, unsigned confirmId, unsigned cancelId);
    ~JsonDialog() override;

    // Showing or hiding the top screen shows or hides the dialog.
    void setVisible(menuScreen screen, bool visible) override;
    using dslib::GenericMenu::isVisible;
    bool isVisible() const;
    // Acts on releases of the confirm and cancel buttons.
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    // A change to the state it already has does nothing, not even notify.
    virtual void setState(SimpleDialogState::Type type, bool notify);
    // Asked with the confirm button's event: true lets the dialog close as confirmed.
    virtual bool canConfirm(dslib::ButtonState::Type state, unsigned id) = 0;

    // Shades the screen behind the dialog and takes the touches that reach it; once only.
    static void greyOut(JsonDialog* dialog);

    SimpleDialogState::Type getState() const { return m_state; }
    // 1 when last closed by confirm, 0 by cancel.
    uint32_t getConfirmed() const { return m_confirmed; }
    dslib::Component* getRootPanel() const { return m_rootPanel; }
    dslib::Lock const& getBlocker() const { return m_blocker; }

private:
    dslib::Component* m_rootPanel = nullptr;
    SimpleDialogState::Type m_state = SimpleDialogState::HIDDEN;
    uint32_t m_confirmed = 0;
    uint32_t m_confirmId;
    uint32_t m_cancelId;
    dslib::Lock m_blocker;
};

}  // namespace game
