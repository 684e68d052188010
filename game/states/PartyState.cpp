/*
 * Enters the party room in decorating or party-time mode and steps it each frame.
 */
#include "game/states/PartyState.h"

#include "dslib/scene/BaseGame.h"
#include "dslib/scene/BroadcastMember.h"
#include "game/rooms/PartyDeco.h"
#include "game/rooms/PartyTime.h"
#include "game/shell/Globals.h"

namespace game {

dslib::GameStateID const PartyState::ID = dslib::GameState::initAndGetId<PartyState>(false, "PartyState");

PartyState::PartyLevelType PartyState::requestedMode()
{
    if (the.m_pGame == nullptr) return PARTY_TIME;
    auto parameters = the.m_pGame->getGameStateParameters<PartyStateParameters>();
    // Only an explicit PARTY_DECO gives decorating; a missing game, missing parameters or any
    // other mode value all give PARTY_TIME.
    return parameters && parameters->mode == PARTY_DECO ? PARTY_DECO : PARTY_TIME;
}

PartyState::PartyState() : m_mode(requestedMode())
{
    setRoomPhysics();
    if (m_mode == PARTY_DECO) {
        startLevel(new PartyDeco());
    } else {
        startLevel(new PartyTime());
    }
}

// Splits the room update so that the collision event reaches its broadcast members after the
// title-level update and before the level update.
void PartyState::update()
{
    updateTitleLevel();
    dslib::BroadcastMember<UpdateCollisionEvent>::broadcast(UpdateCollisionEvent());
    getLevel()->update();
}

}  // namespace game
