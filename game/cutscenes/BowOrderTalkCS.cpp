#include "game/cutscenes/BowOrderTalkCS.h"

namespace game {

dslib::GenericMenuID const BowOrderTalkCS::ID = dslib::GenericMenu::getTypeIDByName("BowOrderTalkCS");

}  // namespace game
