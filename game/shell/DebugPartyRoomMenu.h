// A developer menu that goes straight to the party room in either mode.
#pragma once

#include "dslib/ui/GenericMenu.h"

namespace game {

// Least form: the JSON menu "Debug_PartyRoom" with its class id; its buttons and where they lead are
// missing.
class DebugPartyRoomMenu : public dslib::GenericMenu {
public:
    static dslib::GenericMenuID const ID;

    DebugPartyRoomMenu() : dslib::GenericMenu("Debug_PartyRoom") {}

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }
};

}  // namespace game
