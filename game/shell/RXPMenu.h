// The base of the title menu and the story scenes: a JSON menu whose widgets fly or fade in.
#pragma once

#include <string>

#include "dslib/ui/GenericMenu.h"

namespace game {

// Least form: the class id and the fly-in entry the game states call; the batch transition and its
// finish test are missing, so transitionIn does nothing yet.
class RXPMenu : public dslib::GenericMenu {
public:
    static dslib::GenericMenuID const ID;

    explicit RXPMenu(std::string const& menuName) : dslib::GenericMenu(menuName) {}

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || id == GENERIC_MENU_ID; }

    // The menu's entrance; its owner calls it once after construction.
    virtual void transitionIn() {}
};

}  // namespace game
