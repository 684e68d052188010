// The base of the story scenes: a title-level menu played as numbered segments.
#pragma once

#include <string>

#include "game/shell/RXPMenu.h"

namespace game {

// Least form: the class id; the segment counter, its advance callback and the screen wipes are
// missing.
class CutsceneMenu : public RXPMenu {
public:
    static dslib::GenericMenuID const ID;

    explicit CutsceneMenu(std::string const& menuName) : RXPMenu(menuName) {}

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || RXPMenu::isA(id); }
};

}  // namespace game
