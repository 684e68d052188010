/*
 * Makes a billboard sprite that counts its delay down each frame while no effect is attached. Once
 * the delay reaches zero or below, it pushes a blocking straight-line move to the target followed
 * by a kill effect. Deleting the object broadcasts the finish event, so listeners learn when the
 * flight has ended and the sprite is gone.
 */
#include "game/minigame/FlyingObject.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/effects/KillEffect.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BroadcastMember.h"
#include "dslib/scene/RootObject.h"

namespace game {

namespace {

dslib::ResourceRef<dslib::ResourceData, 0> lookUp(std::string const& name) {
    dslib::ResourceManager* resources = theDSLib.m_pResourceManager;
    // Without a resource manager the sprite gets an empty resource reference.
    return resources != nullptr ? resources->get(name) : dslib::ResourceRef<dslib::ResourceData, 0>();
}

}  // namespace

FlyingObject::FlyingObject(int priority, std::string const& resource, FlightDescr const& flight)
    : dslib::NewSpriteObject(lookUp(resource), TYPE_BILLBOARD, true),
      m_delay(flight.delay),
      m_target(flight.target),
      m_duration(flight.duration) {
    setPriority(priority);
}

FlyingObject::~FlyingObject() {
    dslib::BroadcastMember<FlyingObjectFinishEvent>::broadcast(FlyingObjectFinishEvent{});
}

void FlyingObject::update() {
    dslib::NewSpriteObject::update();
    if (hasEffects()) {
        return;
    }
    // Subtracts the frame time each frame. After triggerFlight the effects are attached, so the
    // early return above stops any second trigger.
    m_delay -= dslib::RootObject::ms_frameTime;
    if (m_delay <= 0) {
        triggerFlight();
    }
}

void FlyingObject::triggerFlight() {
    dslib::MoveLinearEffect* move =
        new dslib::MoveLinearEffect(dslib::basic_uVector<int>(m_target), true, 0, m_duration);
    move->setBlocking(true);
    pushEffect(move);
    // The kill follows the blocking move, so the removal waits until the sprite has arrived.
    pushEffect(new dslib::KillEffect(0, dslib::KillEffect::ENDLESS));
}

}  // namespace game
