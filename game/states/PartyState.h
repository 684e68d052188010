// The party room's game state.
#pragma once

#include <cstdint>

#include "dslib/scene/GameState.h"

namespace game {

class PartyLevel;

// Least form: registered and created, with the end-of-frame step the game hooks call and the mode
// and level queries of the badge tracker; the party parameters and the party level are not built
// yet, so the mode is always party time and there is no level.
class PartyState : public dslib::GameState {
public:
    enum PartyLevelType : uint32_t {
        PARTY_TIME = 0,
        PARTY_DECO = 1,
    };

    static dslib::GameStateID const ID;

    dslib::GameStateID getId() override { return ID; }
    // Removes the level's spawned objects flagged dead.
    void postFrame() {}

    PartyLevelType getPartyLevelType() const { return m_mode; }
    // A PartyTime in party time, a decorating level otherwise; null while none is built.
    PartyLevel* getLevel() const { return m_pLevel; }

private:
    PartyLevelType m_mode = PARTY_TIME;
    PartyLevel* m_pLevel = nullptr;
};

}  // namespace game
