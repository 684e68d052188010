// The party room in decorating mode.
#pragma once

#include "game/rooms/PartyLevel.h"

namespace game {

// Least form: the party level the party state builds in decorating mode; the stickers, the
// wallpaper choice and the demos are missing.
class PartyDeco : public PartyLevel {
};

}  // namespace game
