#include "game/shell/DebugPartyRoomMenu.h"

#include "dslib/ui/NewButton.h"
#include "game/characters/NPC.h"
#include "game/save/Save.h"
#include "game/shell/DebugMenuToggle.h"
#include "game/shell/Globals.h"
#include "game/util/StateUtil.h"

namespace game {

namespace {

void skipBowOrders()
{
    if (the.m_pSave != nullptr) {
        the.m_pSave->skipBowOrders();
    }
}

}  // namespace

dslib::GenericMenuID const DebugPartyRoomMenu::ID = dslib::GenericMenu::getTypeIDByName("DebugPartyRoomMenu");

DebugPartyRoomMenu::DebugPartyRoomMenu() : dslib::GenericMenu("Debug_PartyRoom")
{
    m_customBowToggle = dynamic_cast<dslib::NewButton*>(getObject("optionCustomBow"));
    refreshControls();
}

DebugPartyRoomMenu::~DebugPartyRoomMenu() = default;

void DebugPartyRoomMenu::refreshControls()
{
    showDebugToggle(m_customBowToggle, NPC::ms_enableCustomBow);
}

void DebugPartyRoomMenu::toggleCustomBowAttachment()
{
    NPC::ms_enableCustomBow = !NPC::ms_enableCustomBow;
    refreshControls();
}

void DebugPartyRoomMenu::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state != dslib::ButtonState::DOWN) {
        return;
    }
    switch (id) {
    case BACK_BUTTON_ID:
        StateUtil::gotoMainMenu();
        break;
    case DECORATING_BUTTON_ID:
        skipBowOrders();
        StateUtil::gotoPartyDeco();
        break;
    case PARTY_BUTTON_ID:
        skipBowOrders();
        StateUtil::gotoParty();
        break;
    case CUSTOM_BOW_BUTTON_ID:
        toggleCustomBowAttachment();
        break;
    default:
        break;
    }
}

}  // namespace game
