// The party room's game state.
#pragma once

#include <cstdint>

#include "dslib/scene/GameStateParameters.h"
#include "game/rooms/PartyLevel.h"
#include "game/states/RoomState.h"

namespace game {

// Sent to the members of its broadcast list before each party level update.
struct UpdateCollisionEvent {};

// Builds the party level of its mode (decorating, or party time for any other mode and without
// parameters) and deletes it when the state ends.
class PartyState : public RoomState<PartyLevel> {
public:
    enum PartyLevelType : uint32_t {
        PARTY_TIME = 0,
        PARTY_DECO = 1,
    };

    static dslib::GameStateID const ID;

    PartyState();

    dslib::GameStateID getId() override { return ID; }
    void update() override;

    // The mode of the party state being entered (or the current one): decorating only when its
    // parameters ask for it, party time for any other mode and without parameters, so that the level
    // built and the objects it spawns always agree.
    static PartyLevelType requestedMode();

    PartyLevelType getPartyLevelType() const { return m_mode; }

private:
    PartyLevelType m_mode = PARTY_TIME;
};

struct PartyStateParameters : dslib::GameStateParameters {
    explicit PartyStateParameters(PartyState::PartyLevelType levelType) : mode(levelType) {}

    PartyState::PartyLevelType mode;
};

}  // namespace game
