/*
 * Registers the developer minigame menu's class id under its type name.
 */
#include "game/shell/DebugMinigamesMenu.h"

namespace game {

dslib::GenericMenuID const DebugMinigamesMenu::ID = dslib::GenericMenu::getTypeIDByName("DebugMinigamesMenu");

}  // namespace game
