// A developer menu that goes straight to the party room in either mode.
#pragma once

#include "dslib/ui/GenericMenu.h"

namespace dslib {
class NewButton;
}

namespace game {

class DebugPartyRoomMenu : public dslib::GenericMenu {
public:
    static dslib::GenericMenuID const ID;

    enum ButtonId : unsigned {
        BACK_BUTTON_ID = 0,
        DECORATING_BUTTON_ID = 2,
        PARTY_BUTTON_ID = 3,
        CUSTOM_BOW_BUTTON_ID = 4,
    };

    DebugPartyRoomMenu();
    ~DebugPartyRoomMenu() override;

    // Presses only.
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    // The switch shows whether party guests wear their custom bows.
    void refreshControls();
    void toggleCustomBowAttachment();

private:
    dslib::NewButton* m_customBowToggle = nullptr;
};

}  // namespace game
