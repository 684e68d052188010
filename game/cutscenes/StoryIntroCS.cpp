#include "game/cutscenes/StoryIntroCS.h"

namespace game {

dslib::GenericMenuID const StoryIntroCS::ID = dslib::GenericMenu::getTypeIDByName("StoryIntroCS");

}  // namespace game
