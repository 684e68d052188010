// The party room's level, in decorating mode or in party time.
#pragma once

#include "game/rooms/GameLevelStandard.h"

namespace game {

// Least form: the level base over the party room's level type; the characters, interactables,
// wallpaper and stickers are missing.
class PartyLevel : public GameLevelStandard {
public:
    PartyLevel() : GameLevelStandard(1) {}
};

}  // namespace game
