// The phonics minigame.
#pragma once

#include "game/minigame/MinigameMenuHub.h"

namespace game {

// Least form: the hub the minigame state builds for its game type; the game itself is missing.
class ButterflyBowsGame : public MinigameMenuHub {
};

}  // namespace game
