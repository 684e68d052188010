// The letter-matching minigame: the hub of its intro page and its match page.
#pragma once

#include "game/minigame/MinigameMenuHub.h"

namespace game {

class RibbonRoundupGame : public MinigameMenuHub {
public:
    static dslib::BaseMenuHubID const ID;

    enum PageId : unsigned {
        PAGE_INTRO = 0,
        PAGE_MATCH = 1,
    };

    // JSON menu names by page id.
    static char const* const MenuNames[2];

    // Registers the two pages; the intro is built in the first update.
    RibbonRoundupGame();
    ~RibbonRoundupGame() override;

    dslib::BaseMenuHubID getClassId() const override { return ID; }
    bool isA(dslib::BaseMenuHubID id) const override { return id == ID || MinigameMenuHub::isA(id); }
    void loadMenu() override;
};

}  // namespace game
