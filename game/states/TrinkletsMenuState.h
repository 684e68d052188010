// The bonus-item menu's game state.
#pragma once

#include "game/shell/TrinkletsMenu.h"
#include "game/states/RXPState.h"

namespace game {

// Holds the bonus-item menu for its whole life and updates it after the cutscene sequencer; input
// events are not passed on, as the menu hears its own buttons.
class TrinkletsMenuState : public RXPState {
public:
    static dslib::GameStateID const ID;

    dslib::GameStateID getId() override { return ID; }
    void update() override;

    TrinkletsMenu& getMenu() { return m_menu; }

private:
    TrinkletsMenu m_menu;
};

}  // namespace game
