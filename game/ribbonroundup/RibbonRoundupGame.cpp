/*
 * The minigame's hub registers its intro and match pages under their menu names and asks for the
 * intro first. When loadMenu is called, it builds the page object for whichever id is pending.
 */
#include "game/ribbonroundup/RibbonRoundupGame.h"

#include <string>

#include "game/ribbonroundup/RibbonMatch.h"
#include "game/ribbonroundup/RibbonRoundupIntro.h"

namespace game {

dslib::BaseMenuHubID const RibbonRoundupGame::ID = dslib::BaseMenuHub::getTypeIDByName("RibbonRoundupGame");

char const* const RibbonRoundupGame::MenuNames[2] = {"RibbonRoundup_Intro", "RibbonRoundup"};

RibbonRoundupGame::RibbonRoundupGame()
{
    // Each id indexes MenuNames, so the enum values must stay 0 and 1, in the array's order.
    for (unsigned id : {PAGE_INTRO, PAGE_MATCH}) {
        addMenu(new dslib::MenuMetaInfo(id, MenuNames[id]));
    }
    // Only asks for the page; the page object itself is made later by loadMenu.
    changeToMenu(PAGE_INTRO);
}

RibbonRoundupGame::~RibbonRoundupGame() = default;

void RibbonRoundupGame::loadMenu()
{
    const unsigned id = getPendingMenuId();
    switch (id) {
    case PAGE_INTRO:
        forceMenu(new RibbonRoundupIntro(MenuNames[id], this, id));
        break;
    case PAGE_MATCH:
        forceMenu(new RibbonMatch(MenuNames[id], this, id));
        break;
    default:
        // A page registered later without a class of its own is a plain menu of its name.
        for (dslib::MenuMetaInfo const* info : getMenus()) {
            // An id with no registered entry forces no menu at all.
            if (info->getId() == id) {
                forceMenu(new dslib::HubMenu(info->getMenuName(), this, id));
                break;
            }
        }
        break;
    }
}

}  // namespace game
