// The bonus-item menu: the eight downloadable items, switched on and off by touch.
#pragma once

#include "dslib/ui/GenericMenu.h"

namespace game {

// Least form: the JSON menu "TrinkletsMenu" with its class id; the item pictures, their touches, the
// welcome lines, the music and the back button are missing.
class TrinkletsMenu : public dslib::GenericMenu {
public:
    static dslib::GenericMenuID const ID;

    TrinkletsMenu() : dslib::GenericMenu("TrinkletsMenu") {}

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }
};

}  // namespace game
