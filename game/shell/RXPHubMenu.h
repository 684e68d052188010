// The base of the minigame pages: a menu page of a menu hub with an input entry of its own.
#pragma once

#include <string>

#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"
#include "dslib/ui/BaseMenuHub.h"

namespace game {

class RXPHubMenu : public dslib::HubMenu {
public:
    static dslib::GenericMenuID const ID;

    RXPHubMenu(std::string const& menuName, dslib::BaseMenuHub* hub, unsigned menuId)
        : dslib::HubMenu(menuName, hub, menuId)
    {
    }

    void update() override = 0;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || dslib::HubMenu::isA(id); }
    virtual void handleInput(const dslib::Event<dslib::InputEvent>& event) = 0;
};

}  // namespace game
