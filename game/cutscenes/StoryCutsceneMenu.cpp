#include "game/cutscenes/StoryCutsceneMenu.h"

namespace game {

dslib::GenericMenuID const StoryCutsceneMenu::ID = dslib::GenericMenu::getTypeIDByName("StoryCutsceneMenu");

}  // namespace game
