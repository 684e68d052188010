/*
 * Keeps an actor's current, previous and default state numbers and applies a state change to the
 * owner. setOwner and setDefaultState both end in setNewState, so attaching an owner at once
 * enters state 0 on it. setNewState drives the owner's animation, effect and sound-frame reset,
 * and stops as soon as the owner is gone. sineYMovement keeps the owner's vertical movement in
 * m_lastMovementY to compare with on the next call.
 */
#include "game/characters/GenericStateHandler.h"

#include "game/characters/GameActor.h"

namespace game {

namespace {

int wrap32(int64_t value)
{
    // Keeps the low 32 bits and reads them as signed, so a sum past the int range wraps:
    // 2147483647 + 1 gives -2147483648 on two's-complement targets.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

}  // namespace

GenericStateHandler::GenericStateHandler()
{
    initStateHandler();
}

GenericStateHandler::~GenericStateHandler() = default;

void GenericStateHandler::receive(const dslib::Event<dslib::InputEvent>& event)
{
    // An event without data leaves the previous input in place.
    if (event.data != nullptr) {
        m_lastInput = *event.data;
    }
}

void GenericStateHandler::setOwner(GameActor* owner)
{
    m_pOwner = owner;
    setDefaultState(0);
}

void GenericStateHandler::setDefaultState(unsigned state)
{
    m_defaultState = state;
    setNewState(state);
}

unsigned GenericStateHandler::getDefaultState() const
{
    return m_defaultState;
}

void GenericStateHandler::setNewState(unsigned state)
{
    // Entering the current state again makes the previous state equal to the current one.
    m_previousState = m_currentState;
    m_currentState = state;
    if (m_pOwner == nullptr) {
        return;
    }
    // The animation and the effect run the owner's code and the effect listeners: the owner is
    // watched so that one that went meanwhile is not touched again.
    dslib::Object::Watch owner(m_pOwner);
    m_pOwner->setAnimation(state);
    if (owner.gone()) {
        return;
    }
    m_pOwner->playVFX();
    if (owner.gone()) {
        return;
    }
    m_pOwner->setLastSFXFrame(-1);
}

bool GenericStateHandler::isFreshlyTouched(const dslib::Object& object)
{
    const uint32_t touch = dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING |
                           dslib::Object::FLAG_DRAGGING | dslib::Object::FLAG_WAS_DRAGGING;
    // Other flags are masked out; TOUCHING together with WAS_TOUCHING gives false, since that
    // touch began in an earlier frame.
    return (object.getFlags() & touch) == dslib::Object::FLAG_TOUCHING;
}

bool GenericStateHandler::isOwnerFreshlyTouched() const
{
    return m_pOwner != nullptr && isFreshlyTouched(*m_pOwner);
}

const dslib::Object* GenericStateHandler::ownerObject() const
{
    return m_pOwner;
}

unsigned GenericStateHandler::getDistance(unsigned a, unsigned b, bool forward)
{
    return forward || b < a ? a - b : b - a;
}

std::string GenericStateHandler::getProjectileAfterEffect(unsigned)
{
    return std::string();
}

void GenericStateHandler::sineYMovement(int limit, int step)
{
    if (m_pOwner == nullptr) {
        return;
    }
    dslib::basic_sVector<int> velocity = m_pOwner->getVelocity();
    const int32_t movement = m_pOwner->getPositionDelta().y;
    const int64_t speed = velocity.y;
    const bool grew = movement > m_lastMovementY;
    // With limit 4 and step 1: speed 3 while the movement grew gives 4; at speed 4 on the next
    // call the first test fails and, the speed not being negative, it drops to 3.
    if (speed >= 0 && speed < limit && grew) {
        velocity.y = wrap32(speed + step);
    } else if (speed < 0 && speed > -int64_t(limit) && movement < m_lastMovementY) {
        velocity.y = wrap32(speed - step);
    } else if (grew && speed < 0) {
        velocity.y = wrap32(speed + step);
    } else {
        velocity.y = wrap32(speed - step);
    }
    m_pOwner->setVelocity(velocity);
    m_lastMovementY = movement;
}

}  // namespace game
