// The party room's interactables: balloons, cake, CD player, fountain, flowers, music box, party
// favours and table setting, each in one of two looks that decorating switches. In party time the
// first touch of each is reported to the party; music ducks under their sounds.
#pragma once

#include <cstdint>

#include "game/data/InteractableDefs.h"
#include "game/rooms/Interactable.h"

namespace game {

class PartyInteractable;

class PartyInteractableStateHandler : public InteractableStateHandler {
public:
    struct SoundRow {
        uint32_t type;
        uint32_t variant;
        const char* name;
    };
    static const SoundRow PARTY_INTERACTABLE_SOUND_TABLE[16];

    // The state's row, then the music's return once the touched sound is over.
    void stateUpdate() override;
    // The first touch of the object is reported.
    void setNewState(unsigned state) override;
    void playAssociatedSound(unsigned state) override;
    void stateIdle() override;
    void stateTouched() override;
    void initAssociatedSounds() override;
    // Only in party time: the party level notes the type, and the badge follows once all are touched.
    void noteTouchedPartyInteractable();

    bool isTouchNoted() const { return m_touchNoted != 0; }
    uint32_t getSoundHandle() const { return m_soundHandle; }

private:
    PartyInteractable* party() const;

    static void (PartyInteractableStateHandler::*const PartyInteractableStateTable[2])();

    uint8_t m_touchNoted = 0;
    uint32_t m_soundHandle = 0xFFFFFFFFu;
};

class PartyInteractable : public Interactable {
public:
    static constexpr unsigned CLASS_ID = 1041;

    explicit PartyInteractable(const dslib::SpawnObject* spawn);

    bool instanceOf(unsigned id) const override;
    // The variant's "state0" (resource + "_idle") and "state1" (resource + "_touched"); the handler's
    // state stays as it is.
    void initAnimationData() override;
    // Values above 1 are ignored; the new look's idle animation shows at once.
    void setVariant(unsigned variant);
    void changeVariant() { setVariant((m_variant + 1) % 2); }

    unsigned getVariant() const { return m_variant; }
    bool isInteractionEnabled() const { return m_interactionEnabled != 0; }
    void setInteractionEnabled(bool on) { m_interactionEnabled = on ? 1 : 0; }

private:
    uint32_t m_variant = InteractableDefs::VARIANT_NONE;
    uint8_t m_interactionEnabled = 1;
};

}  // namespace game
