#include "game/shell/LevelNotifier.h"

namespace game {

bool LevelNotifier::ms_userJustLeveledUp = false;

}  // namespace game
