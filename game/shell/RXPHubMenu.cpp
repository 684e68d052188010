#include "game/shell/RXPHubMenu.h"

namespace game {

dslib::GenericMenuID const RXPHubMenu::ID = dslib::GenericMenu::getTypeIDByName("RXPHubMenu");

}  // namespace game
