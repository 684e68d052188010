// The free-design minigame: the player makes the bow a customer ordered by choosing a ribbon, cutting
// it, folding it by tracing and decorating it with gems and glitter. The hub holds the design that
// every page of one play works on and builds the six pages.
#pragma once

#include "game/bowdesigner/BowDesignerDefs.h"
#include "game/data/CustomerDefs.h"
#include "game/minigame/MinigameMenuHub.h"
#include "game/save/Slot.h"

namespace game {

class BowDesignerGame : public MinigameMenuHub {
public:
    static dslib::BaseMenuHubID const ID;

    enum PageId : unsigned {
        PAGE_INTRO = 0,
        PAGE_RIBBON_SELECT = 1,
        PAGE_RIBBON_CUT = 2,
        PAGE_CREATE_BOW = 3,
        PAGE_DECORATE_BOW = 4,
        PAGE_RESULTS = 5,
    };

    // An empty design (no ribbon, no glitter, every slot empty) and the intro pending.
    BowDesignerGame();
    ~BowDesignerGame() override;

    dslib::BaseMenuHubID getClassId() const override { return ID; }
    bool isA(dslib::BaseMenuHubID id) const override { return id == ID || MinigameMenuHub::isA(id); }
    void loadMenu() override;

    bool isSlotAvailable(unsigned slot) const;
    // The lowest empty slot; 19 when every slot holds a gem.
    unsigned getNextAvailableSlot() const;
    // Null beyond slot 19.
    BowDesignerDefs::DecoSlot* getSlot(unsigned slot);
    void clearSlot(unsigned slot);
    // Copies the design into the save slot as the customer's bow; customers above 3 are ignored.
    void saveBowOrder(CustomerDefs::CustomerId customer);

    // The pages read and write the ribbon and the glitter directly.
    save::BowData& getBowData() { return m_bowData; }
    save::BowData const& getBowData() const { return m_bowData; }

private:
    save::BowData m_bowData;
};

}  // namespace game
