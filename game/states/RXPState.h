// The base of the title-level game states: menus, rooms, minigames and story scenes on the one-screen
// layout.
#pragma once

#include "dslib/scene/GameState.h"
#include "game/states/InputRelay.h"

namespace game {

// Built, it prepares the one-screen layout and hears every input event before the scene does; each
// frame it runs the in-game cutscene sequencer; destroyed, it silences effects and voice-over and
// drops any unfinished sequence. Music is left to the pre-transition hook, which has already
// stopped it.
class RXPState : public dslib::GameState, public InputRelay {
public:
    RXPState();
    ~RXPState() override;

    void update() override;
    // Subclasses pass the event to their menu, room or minigame.
    void receive(dslib::Event<dslib::InputEvent> const& event) override;

    // The one-screen layout with the top root drawn by camera 1; the debug menu state uses it too.
    static void initScreens();
};

}  // namespace game
