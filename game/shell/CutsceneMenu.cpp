/*
 * Holds the shared steps of segmented scenes. advance bumps m_segment and has the subclass's
 * initSegment set up the new segment, and the static callback lets a sequencer do the same through
 * a void pointer. The wipe helpers find the chosen screen's root in the global screens and wipe
 * it, doing nothing when the screens are missing.
 */
#include "game/shell/CutsceneMenu.h"

#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "game/shell/Globals.h"

namespace game {

dslib::GenericMenuID const CutsceneMenu::ID = dslib::GenericMenu::getTypeIDByName("CutsceneMenu");

namespace {

dslib::Screen* screenRoot(dslib::ScreenChoice screen)
{
    dslib::Screens* screens = the.m_pScreens;
    if (screens == nullptr) {
        return nullptr;
    }
    return screen == dslib::SCREEN_TOP ? screens->m_topScreen : screens->m_bottomScreen;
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
    if (dslib::Screen* root = screenRoot(screen)) {
        root->wipeIn(effect, nullptr);
    }
}

void CutsceneMenu::wipeOutScreen(dslib::ScreenChoice screen, dslib::Wiper::Effect effect)
{
    if (dslib::Screen* root = screenRoot(screen)) {
        root->wipeOut(effect, nullptr);
    }
}

}  // namespace game
