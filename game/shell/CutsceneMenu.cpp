#include "game/shell/CutsceneMenu.h"

namespace game {

dslib::GenericMenuID const CutsceneMenu::ID = dslib::GenericMenu::getTypeIDByName("CutsceneMenu");

}  // namespace game
