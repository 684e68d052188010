// The states of an actor: the current, previous and default state as plain numbers, the change that
// shows the new state's animation and effect, and the last input the engine sent. Each kind of actor
// derives a handler whose stateUpdate runs the current state's row of a static table of its own member
// functions (a row names a virtual operation, so a further subclass's override is the one called).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"
#include "dslib/scene/Object.h"

namespace game {

class GameActor;

class GenericStateHandler : public dslib::Listener<dslib::InputEvent> {
public:
    // Subscribes to nothing: the handlers that read input subscribe to the engine's input sender.
    GenericStateHandler();
    ~GenericStateHandler() override;
    GenericStateHandler(const GenericStateHandler&) = delete;
    GenericStateHandler& operator=(const GenericStateHandler&) = delete;

    // Keeps a copy of the frame's input for the states to look at.
    void receive(const dslib::Event<dslib::InputEvent>& event) override;
    // Runs the current state's behaviour once per frame; the owner's update calls it.
    virtual void stateUpdate() = 0;
    // Setting a default always enters it.
    virtual void setDefaultState(unsigned state);
    // Enters the state, even the current one (which restarts it): the owner shows its animation and
    // effect, and the state's sound triggers may sound again from its first frame.
    virtual void setNewState(unsigned state);
    virtual unsigned getDefaultState() const;

    // The owning actor keeps the handler itself; this makes state 0 current and default at once.
    void setOwner(GameActor* owner);
    GameActor* getOwner() const { return m_pOwner; }
    unsigned getCurrentState() const { return m_currentState; }
    unsigned getPreviousState() const { return m_previousState; }
    const dslib::InputEvent& getLastInput() const { return m_lastInput; }

    // Helpers of older actor kinds; nothing in this game calls them.
    // a - b going forwards or when b is below a, else b - a.
    static unsigned getDistance(unsigned a, unsigned b, bool forward);
    // A touch that began on the object in this frame: of its four touch flags only touching-now is set.
    static bool isFreshlyTouched(const dslib::Object& object);
    // The effect an attack leaves behind: none.
    virtual std::string getProjectileAfterEffect(unsigned state);
    // Rocks the owner's vertical speed by step within limit, following how its vertical movement
    // changed since the last call.
    void sineYMovement(int limit, int step);

protected:
    bool isOwnerFreshlyTouched() const;
    // Hook of the subclasses, run at the end of construction; empty here.
    void initStateHandler() {}

    // Runs the current state's row of the table on this handler. False when the state lies beyond the
    // table (nothing runs at all) or when the row destroyed the owner, and with it the handler: the
    // caller must then not touch the handler again.
    template <class Handler, std::size_t N>
    bool runStateRow(void (Handler::*const (&table)[N])())
    {
        if (m_currentState >= N) {
            return false;
        }
        void (Handler::*const row)() = table[m_currentState];
        dslib::Object::Watch owner(ownerObject());
        (static_cast<Handler*>(this)->*row)();
        return !owner.gone();
    }

    dslib::InputEvent m_lastInput;
    GameActor* m_pOwner = nullptr;
    uint32_t m_defaultState = 0;
    uint32_t m_currentState = 0;
    uint32_t m_previousState = 0;
    int32_t m_lastMovementY = 0;  // the owner's vertical movement at the last sineYMovement

private:
    const dslib::Object* ownerObject() const;
};

}  // namespace game
