/*
 * A tappable scene object with two states, idle (0) and touched (1), whose animations are named
 * from the spawn's first string parameter. The handler subscribes to input when it is built. It
 * moves the object from idle to touched on a fresh touch and back to idle once the touched
 * animation stops. Every state change also plays that state's sound. The object owns its handler
 * and deletes it with itself.
 */
#include "game/rooms/Interactable.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/input/Input.h"

namespace game {

InteractableStateHandler::InteractableStateHandler()
{
    if (dslib::Input* input = theDSLib.m_pInput) input->subscribe(this);
}

void InteractableStateHandler::setNewState(unsigned state)
{
    GenericStateHandler::setNewState(state);
    playAssociatedSound(state);
}

Interactable* InteractableStateHandler::interactable() const { return static_cast<Interactable*>(m_pOwner); }

void InteractableStateHandler::stateIdle()
{
    // State 1 is the touched state, "click1", registered in initAnimationData.
    if (interactable()->hasNewTouch()) setNewState(1);
}

void InteractableStateHandler::stateTouched()
{
    // Returns to idle once the touched animation has finished playing.
    if (!m_pOwner->isAnimPlaying()) setNewState(0);
}

Interactable::Interactable(const dslib::SpawnObject* spawn, InteractableStateHandler* handler)
    : GameActor2D(spawn)
{
    if (spawn != nullptr) {
        if (const char* name = spawn->params.getString(0)) m_name = name;
    }
    setCameraIndices(1, 1);
    if (spawn != nullptr) setPosition(getSpawnPosition());
    m_pStateHandler = handler;
    handler->setOwner(this);
    lowerGameObjectFlags(FLAG_PHYSICS);
    setCheckObjectCollision(false, false, false);
    raiseFlags(FLAG_TOUCHABLE);
    setPriority(100);
}

Interactable::~Interactable() { delete m_pStateHandler; }

// The argument is ignored, so the object is always kept active.
void Interactable::setActive(bool) { GameObject::setActive(true); }

void Interactable::setAnimation(unsigned id) { switchState(id); }

void Interactable::initAnimationData()
{
    // The spawn name is prefixed to each animation, e.g. a name "Lamp" gives "Lampidle" and
    // "Lampclick1".
    addState("state0", m_name + "idle", 0);
    addState("state1", m_name + "click1", 1);
    getHandler()->setDefaultState();
}

bool Interactable::hasNewTouch() const
{
    constexpr uint32_t kTouchBits = FLAG_TOUCHING | FLAG_WAS_TOUCHING | FLAG_DRAGGING | FLAG_WAS_DRAGGING;
    // True only when touching is the sole bit set, so a held touch or a drag does not count.
    return (getFlags() & kTouchBits) == FLAG_TOUCHING;
}

}  // namespace game
