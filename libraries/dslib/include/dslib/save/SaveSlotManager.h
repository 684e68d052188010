// A save manager that keeps the game's slot record inside itself and registers it with the
// persistence as a checksummed area. The game supplies the slot's defaults (initSlot) and the
// global settings' defaults (initGlobalSettings).
#pragma once

#include <cstdint>

#include "dslib/save/Persistence.h"

namespace dslib {

enum UseGlobalSettings : uint32_t {
    NO_GLOBAL_SETTINGS = 0,
    GLOBAL_SETTINGS = 1,
};

// Only the form a game of one slot and no global-settings area needs is provided: one embedded slot,
// one area.
template <class SlotT, class GlobalSettingsT, unsigned SlotCount, unsigned ExtraCount, UseGlobalSettings UseGlobals>
class SaveSlotManager : public Persistence {
    static_assert(SlotCount == 1 && ExtraCount == 0 && UseGlobals == NO_GLOBAL_SETTINGS,
                  "only one slot and no global-settings area are provided");

public:
    explicit SaveSlotManager(unsigned alignment) : Persistence(alignment, SlotCount)
    {
        m_pCurrentSlot = &m_slot;
        m_slotArea = registerMemAreaHelper(&m_slot, sizeof(SlotT), 0xFFFFFFFFu, true);
    }
    ~SaveSlotManager() override = default;

    // A cleared slot area (damaged, from another version, or a fresh card) gets the game's defaults.
    void initializeDefaultsOfClearedSlots() override
    {
        if (m_clearAllSlots || isAreaCleared(m_slotArea)) {
            initSlot(0);
        }
    }

    // There is one slot: whatever index is asked for, it becomes current.
    virtual void setCurrentSlot(unsigned)
    {
        m_pCurrentSlot = &m_slot;
        m_currentSlotIndex = 0;
    }
    virtual void initGlobalSettings() = 0;
    virtual void initSlot(unsigned slot) = 0;

    SlotT* getCurrentSlot() { return m_pCurrentSlot; }
    const SlotT* getCurrentSlot() const { return m_pCurrentSlot; }
    unsigned getCurrentSlotIndex() const { return m_currentSlotIndex; }
    unsigned getSlotAreaIndex() const { return m_slotArea; }

protected:
    SlotT m_slot;
    SlotT* m_pCurrentSlot = nullptr;
    GlobalSettingsT* m_pGlobalSettings = nullptr;
    bool m_clearAllSlots = false;
    unsigned m_slotArea = 0;
    unsigned m_currentSlotIndex = 0;
};

}  // namespace dslib
