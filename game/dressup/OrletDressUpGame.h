// The colour minigame: dressing up the assistant.
#pragma once

#include "game/minigame/MinigameMenuHub.h"

namespace game {

// Least form: the hub the minigame state builds for its game type; the game itself is missing.
class OrletDressUpGame : public MinigameMenuHub {
};

}  // namespace game
