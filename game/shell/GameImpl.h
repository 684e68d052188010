// The game's hooks into the engine's game loop.
#pragma once

#include <string>

#include "dslib/scene/BaseGameImpl.h"

namespace game {

// Every hook not named here keeps the engine's default, which does nothing.
class GameImpl : public dslib::BaseGameImpl {
public:
    // Starts the sound manager and installs the sprites' sound-name lookup.
    void initGameData() override;
    dslib::GameStateID getStartupStateID() override;
    unsigned getGameStateHistorySize() override { return 5; }
    // The party room removes its spawned objects flagged dead before the frame is drawn.
    void prePostFrame() override;
    // Nothing of one state runs on into the next: all sound stops, the touch sparkles go off and
    // the notifiers halt, which writes the save game.
    void preTransition() override;
    // The badge tracker runs before the current state's update.
    void updateTreeDuringState() override;
    void destroyGlobals() override;
};

// The sprites' sound-name lookup: this game names no sprite sounds, so every name answers -1 and
// sprite resources add no sound triggers.
int SFXTableLookup(std::string const& name);

}  // namespace game
