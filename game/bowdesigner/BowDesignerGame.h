// The free-design minigame: choosing, cutting, folding and decorating a bow.
#pragma once

#include "game/minigame/MinigameMenuHub.h"

namespace game {

// Least form: the hub the minigame state builds for its game type; the game itself is missing.
class BowDesignerGame : public MinigameMenuHub {
};

}  // namespace game
