// The bonus round page.
#pragma once

#include "game/shell/RXPHubMenu.h"

namespace game {

class ButterflyBowsGame;

// Least form: the page is shown under its menu name; its play is missing.
class ButterflyBowsBonusMatch : public RXPHubMenu {
public:
    ButterflyBowsBonusMatch(ButterflyBowsGame* hub, unsigned menuId);

    void update() override {}
    void handleInput(const dslib::Event<dslib::InputEvent>&) override {}
};

}  // namespace game
