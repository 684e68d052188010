/*
 * Runs the home room's interactables through a four-state cycle, plays their sounds and records
 * their touches. Each frame the handler calls the method for the current state number from the
 * state table. Touched (1) waits for its animation to end. An object with one animation set then
 * returns to idle (0); one with a second set rests in idle2 (2) until a new touch, plays touched2
 * (3) and then returns to 0. Every entry into 1 or 3 is noted in the save, and sounds are looked
 * up by the object's type.
 */
#include "game/rooms/HomeInteractable.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/sound/CarvSound.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"

namespace game {

// Rows are keyed by soundType and matched against the object's type; columns are by state, so
// every row sounds on touched (1) and only the row for type 2 also sounds on touched2 (3).
const HomeInteractableStateHandler::SoundRow HomeInteractableStateHandler::HOME_INTERACTABLE_SOUND_TABLE[5] = {
    {0, {"", "HOME_SX_BELLRING.ogg", "", ""}},
    {1, {"", "HOME_SX_BOXFALL.ogg", "", ""}},
    {2, {"", "HOME_SX_DRAWEROPEN.ogg", "", "HOME_SX_DRAWERCLOSE.ogg"}},
    {3, {"", "HOME_SX_CASHREGISTER.ogg", "", ""}},
    {4, {"", "HOME_SX_LARGEBOW.ogg", "", ""}},
};

void (HomeInteractableStateHandler::*const HomeInteractableStateHandler::HomeInteractableStateTable[4])() = {
    &HomeInteractableStateHandler::stateIdle,
    &HomeInteractableStateHandler::stateTouched,
    &HomeInteractableStateHandler::stateIdle2,
    &HomeInteractableStateHandler::stateTouched2,
};

// Each constructor pre-increments it, so after a reset to 0 the first object gets id 1.
uint32_t HomeInteractable::ms_idGenerator = 0;

HomeInteractable* HomeInteractableStateHandler::home() const { return static_cast<HomeInteractable*>(m_pOwner); }

void HomeInteractableStateHandler::stateUpdate() { runStateRow(HomeInteractableStateTable); }

void HomeInteractableStateHandler::setNewState(unsigned state)
{
    InteractableStateHandler::setNewState(state);
    // The owner and save checks let the transition happen without either; in that case nothing is
    // noted.
    if ((state == 1 || state == 3) && m_pOwner != nullptr && the.m_pSave != nullptr) {
        the.m_pSave->noteTouchedHomeInteractable(int(home()->getId()));
    }
}

void HomeInteractableStateHandler::stateTouched()
{
    if (m_pOwner->isAnimPlaying()) return;
    // Stays here until the touch animation ends; a two-set object then rests in idle2, and any
    // other goes straight back to idle.
    setNewState(home()->hasSecondAnimationSet() ? 2 : 0);
}

void HomeInteractableStateHandler::stateIdle2()
{
    if (home()->hasNewTouch()) setNewState(3);
}

void HomeInteractableStateHandler::stateTouched2()
{
    // The second touch animation plays to its end before the cycle starts over at 0.
    if (!m_pOwner->isAnimPlaying()) setNewState(0);
}

void HomeInteractableStateHandler::initAssociatedSounds()
{
    // -1 means no row matches the type; the first matching row wins.
    m_soundRow = -1;
    for (int row = 0; row < 5; ++row) {
        if (int64_t(HOME_INTERACTABLE_SOUND_TABLE[row].soundType) == home()->getType()) {
            m_soundRow = row;
            break;
        }
    }
}

void HomeInteractableStateHandler::playAssociatedSound(unsigned state)
{
    // Objects without a row, and states past the table's four columns, play nothing; sounds play
    // at volume 80.
    if (m_soundRow < 0 || state >= 4) return;
    const char* name = HOME_INTERACTABLE_SOUND_TABLE[m_soundRow].names[state];
    dslib::CarvSound* sound = theDSLib.m_pCarvSound;
    if (name[0] != '\0' && sound != nullptr) sound->playSFX(name, 80, true, false);
}

HomeInteractable::HomeInteractable(const dslib::SpawnObject* spawn)
    : Interactable(spawn, new HomeInteractableStateHandler()), m_id(++ms_idGenerator)
{
    int8_t soundType = 0;
    // Offsets 4 and 8 hold the set count and the sound type; m_type must be set before
    // initAssociatedSounds below, which looks it up.
    if (spawn != nullptr && spawn->params.read(4, m_animationSetCount) && spawn->params.read(8, soundType)) {
        m_type = soundType;
    } else {
        // A block too short for its values: a plain one-pair object without a sound.
        m_animationSetCount = 0;
    }
    initAnimationData();
    getHandler()->initAssociatedSounds();
}

bool HomeInteractable::instanceOf(unsigned id) const { return id == CLASS_ID || GameActor2D::instanceOf(id); }

void HomeInteractable::initAnimationData()
{
    Interactable::initAnimationData();
    if (hasSecondAnimationSet()) {
        addState("state2", m_name + "idle2", 2);
        addState("state3", m_name + "click2", 3);
    }
}

}  // namespace game
