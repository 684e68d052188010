// The game state of the badge gallery.
#pragma once

#include "game/shell/BadgesMenu.h"
#include "game/states/RXPState.h"

namespace game {

// Not kept in the history, so back and home return to the state that opened it.
class BadgesMenuState : public RXPState {
public:
    static dslib::GameStateID const ID;

    BadgesMenuState();
    ~BadgesMenuState() override;

    dslib::GameStateID getId() override { return ID; }
    bool shouldBeRecorded() const override { return false; }
    void update() override;

    BadgesMenu& getMenu() { return m_menu; }

private:
    BadgesMenu m_menu;
};

}  // namespace game
