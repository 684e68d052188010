// The home room's interactables: a bell, a box, a drawer, a cash register and a large bow. One with a
// second idle and touched pair opens on one tap and closes on the next. Their touches count towards
// the home-screen badge.
#pragma once

#include <cstdint>

#include "game/rooms/Interactable.h"

namespace game {

class HomeInteractable;

class HomeInteractableStateHandler : public InteractableStateHandler {
public:
    struct SoundRow {
        uint32_t soundType;
        const char* names[4];  // by state; an empty name plays nothing
    };
    static const SoundRow HOME_INTERACTABLE_SOUND_TABLE[5];

    void stateUpdate() override;
    // Touched states are noted in the save slot by the object's id.
    void setNewState(unsigned state) override;
    void playAssociatedSound(unsigned state) override;
    void stateTouched() override;
    void initAssociatedSounds() override;
    virtual void stateIdle2();
    virtual void stateTouched2();

private:
    HomeInteractable* home() const;

    static void (HomeInteractableStateHandler::*const HomeInteractableStateTable[4])();
};

class HomeInteractable : public Interactable {
public:
    static constexpr unsigned CLASS_ID = 1040;
    // The home room sets it to 0 before it spawns its objects, so that they are numbered from 1.
    static uint32_t ms_idGenerator;

    explicit HomeInteractable(const dslib::SpawnObject* spawn);

    bool instanceOf(unsigned id) const override;
    // The base pair, then "state2" (name + "idle2") and "state3" (name + "click2") with a second set.
    void initAnimationData() override;
    bool hasSecondAnimationSet() const { return m_animationSetCount > 2; }

    uint32_t getId() const { return m_id; }
    uint32_t getAnimationSetCount() const { return m_animationSetCount; }

private:
    uint32_t m_id;
    uint32_t m_animationSetCount = 0;
};

}  // namespace game
