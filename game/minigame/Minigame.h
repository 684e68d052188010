// What the minigame state runs: one minigame of a game type, stepped once per frame and given the
// player's input.
#pragma once

#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"
#include "game/minigame/MinigameDefs.h"

namespace game {

class Minigame {
public:
    // Takes the game type from the parameters of the state being entered and starts its music;
    // without parameters the type stays none and no music plays.
    Minigame();
    virtual ~Minigame();
    Minigame(const Minigame&) = delete;
    Minigame& operator=(const Minigame&) = delete;

    virtual void update() = 0;
    virtual void handleInput(dslib::Event<dslib::InputEvent> const& event);

    MinigamesEnum::GameType getGameType() const { return m_gameType; }

protected:
    MinigamesEnum::GameType m_gameType = MinigamesEnum::GAME_TYPE_NONE;
};

}  // namespace game
