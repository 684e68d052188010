/*
 * Defines the menu's class id, looked up by its JSON menu name.
 */
#include "game/shell/TrinkletsMenu.h"

namespace game {

dslib::GenericMenuID const TrinkletsMenu::ID = dslib::GenericMenu::getTypeIDByName("TrinkletsMenu");

}  // namespace game
