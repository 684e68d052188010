#include "game/shell/Trinklet.h"

namespace game {

void Trinklet::initAvailableTrinklets() {}

}  // namespace game
