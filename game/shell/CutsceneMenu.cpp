#include "game/shell/CutsceneMenu.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"

namespace game {

dslib::GenericMenuID const CutsceneMenu::ID = dslib::GenericMenu::getTypeIDByName("CutsceneMenu");

namespace {

// The screen flag of the chosen screen's root; false for a missing root or wiper.
bool screenFlag(dslib::ScreenChoice screen, bool& flag)
{
    dslib::Screens* screens = theDSLib.m_pScreens;
    if (screens == nullptr || theDSLib.m_pWiper == nullptr) {
        return false;
    }
    dslib::Screen* root = screen == dslib::SCREEN_TOP ? screens->m_topScreen : screens->m_bottomScreen;
    if (root == nullptr) {
        return false;
    }
    flag = root->m_mainScreen;
    return true;
}

}  // namespace

void CutsceneMenu::advance()
{
    ++m_segment;
    initSegment();
}

void CutsceneMenu::advanceCutsceneCallback(void* menu)
{
    if (menu != nullptr) {
        static_cast<CutsceneMenu*>(menu)->advance();
    }
}

void CutsceneMenu::wipeInScreen(dslib::ScreenChoice screen, dslib::Wiper::Effect effect)
{
    bool flag = false;
    if (screenFlag(screen, flag)) {
        theDSLib.m_pWiper->wipeIn(effect, flag, nullptr, 1, 0);
    }
}

void CutsceneMenu::wipeOutScreen(dslib::ScreenChoice screen, dslib::Wiper::Effect effect)
{
    bool flag = false;
    if (screenFlag(screen, flag)) {
        theDSLib.m_pWiper->wipeOut(effect, flag, nullptr, 1, 0);
    }
}

}  // namespace game
