#include "game/shell/RXPMenu.h"

namespace game {

dslib::GenericMenuID const RXPMenu::ID = dslib::GenericMenu::getTypeIDByName("RXPMenu");

}  // namespace game
