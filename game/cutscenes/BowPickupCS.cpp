#include "game/cutscenes/BowPickupCS.h"

namespace game {

dslib::GenericMenuID const BowPickupCS::ID = dslib::GenericMenu::getTypeIDByName("BowPickupCS");

}  // namespace game
