/*
 * Registers the party-room debug menu's class id under its menu type name.
 */
#include "game/shell/DebugPartyRoomMenu.h"

namespace game {

dslib::GenericMenuID const DebugPartyRoomMenu::ID = dslib::GenericMenu::getTypeIDByName("DebugPartyRoomMenu");

}  // namespace game
