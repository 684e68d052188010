// The game's hooks into the engine's game loop.
#pragma once

#include <string>

#include "dslib/scene/BaseGameImpl.h"

namespace game {

// Least form: the start-up state, the history size, the sound start-up and the tear-down of the
// globals.
class GameImpl : public dslib::BaseGameImpl {
public:
    // Starts the sound manager and installs the sprites' sound-name lookup.
    void initGameData() override;
    dslib::GameStateID getStartupStateID() override;
    unsigned getGameStateHistorySize() override { return 5; }
    void destroyGlobals() override;
};

// The sprites' sound-name lookup: this game names no sprite sounds, so every name answers -1 and
// sprite resources add no sound triggers.
int SFXTableLookup(std::string const& name);

}  // namespace game
