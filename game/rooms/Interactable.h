// The tappable props of the rooms: an actor that idles in a looping animation and, when the stylus
// touches it, plays a one-shot touched animation with a sound, then idles again. Its state handler's
// state number is the animation state it shows.
#pragma once

#include <cstdint>
#include <string>

#include "game/characters/GameActor2D.h"
#include "game/characters/GenericStateHandler.h"

namespace game {

class Interactable;

class InteractableStateHandler : public GenericStateHandler {
public:
    // Listens to the engine's input events for as long as it lives.
    InteractableStateHandler();

    // Shows the state's animation, then plays its sound.
    void setNewState(unsigned state) override;
    unsigned getDefaultState() const override { return 0; }
    using GenericStateHandler::setDefaultState;
    void setDefaultState() { setNewState(getDefaultState()); }
    virtual void playAssociatedSound(unsigned state) = 0;
    virtual void stateIdle();
    virtual void stateTouched();
    virtual void initAssociatedSounds() = 0;

    int getSoundRow() const { return m_soundRow; }

protected:
    Interactable* interactable() const;

    int32_t m_soundRow = -1;
};

class Interactable : public GameActor2D {
public:
    // No type yet.
    static constexpr int32_t TYPE_NONE = 13;

    // Takes the handler, which it owns from here on.
    Interactable(const dslib::SpawnObject* spawn, InteractableStateHandler* handler);
    ~Interactable() override;

    bool instanceOf(unsigned id) const override = 0;
    // An interactable never deactivates itself.
    void setActive(bool active) override;
    using GameActor2D::setAnimation;
    void setAnimation(unsigned id) override;
    // "state0" shows name + "idle", "state1" name + "click1"; then the default state.
    virtual void initAnimationData();

    // Touching in this pass only: not before, not dragging.
    bool hasNewTouch() const;
    int getType() const { return m_type; }
    const std::string& getName() const { return m_name; }
    InteractableStateHandler* getHandler() const { return static_cast<InteractableStateHandler*>(m_pStateHandler); }

protected:
    int32_t m_type = TYPE_NONE;
    std::string m_name;
};

}  // namespace game
