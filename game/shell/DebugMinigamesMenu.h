// A developer menu that goes straight to the minigames, each started at the chosen level.
#pragma once

#include "dslib/ui/GenericMenu.h"

namespace game {

// Least form: the JSON menu "Debug_Minigames" with its class id; its buttons and where they lead are
// missing.
class DebugMinigamesMenu : public dslib::GenericMenu {
public:
    static dslib::GenericMenuID const ID;

    DebugMinigamesMenu() : dslib::GenericMenu("Debug_Minigames") {}

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }
};

}  // namespace game
