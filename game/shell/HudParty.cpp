/*
 * Adds a quit panel, found by name, to the party HUD. Showing it disables the back button and pan
 * arrows; hiding it enables them again.
 */
#include "game/shell/HudParty.h"

#include "dslib/scene/Object.h"

namespace game {

dslib::GenericMenuID const HudParty::ID = dslib::GenericMenu::getTypeIDByName("HudParty");

HudParty::HudParty() : Hud("Hud_Party"), m_quitPanel(getObject("panelQuit")) {}

void HudParty::setQuitPanelVisible(bool visible)
{
    if (m_quitPanel != nullptr) {
        m_quitPanel->setVisible(visible);
    }
    // Done even when the panel is missing, so the controls still follow the requested state.
    setBackButtonEnabled(!visible);
    setMovementButtonsEnabled(!visible);
}

bool HudParty::isQuitPanelVisible() const
{
    return m_quitPanel != nullptr && (m_quitPanel->getFlags() & dslib::Object::FLAG_VISIBLE) != 0;
}

}  // namespace game
