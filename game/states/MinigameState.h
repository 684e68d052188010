// The game state in which one of the four minigames runs.
#pragma once

#include <cstdint>

#include "dslib/scene/GameStateParameters.h"
#include "game/minigame/MinigameDefs.h"
#include "game/states/RXPState.h"

namespace game {

class MinigameMenuHub;

struct MinigameStateParameters : dslib::GameStateParameters {
    MinigameStateParameters(uint32_t type, uint32_t startValue) : gameType(type), value(startValue) {}

    // The engine compares through the base, which never answers equal.
    using dslib::GameStateParameters::operator==;
    virtual bool operator==(MinigameStateParameters const& other) const
    {
        return gameType == other.gameType && value == other.value;
    }

    uint32_t gameType;  // MinigamesEnum::GameType
    uint32_t value;     // 1: started from the debug minigames menu
};

// Builds the hub of the requested game type and deletes it when the state ends; with a type above 3,
// or without parameters, it runs without a minigame and ignores input.
class MinigameState : public RXPState {
public:
    static constexpr uint32_t kFromDebugMenu = 1;
    static dslib::GameStateID const ID;

    MinigameState();
    ~MinigameState() override;

    dslib::GameStateID getId() override { return ID; }
    bool canPause() override { return true; }
    void update() override;
    void receive(dslib::Event<dslib::InputEvent> const& event) override;

    uint32_t getValue() const { return m_value; }
    MinigamesEnum::GameType getGameType() const { return m_gameType; }
    MinigameMenuHub* getMinigame() { return m_pMinigame; }
    const MinigameMenuHub* getMinigame() const { return m_pMinigame; }

private:
    uint32_t m_value = 0;
    MinigameMenuHub* m_pMinigame = nullptr;
    MinigamesEnum::GameType m_gameType = MinigamesEnum::GAME_TYPE_NONE;
};

}  // namespace game
