/*
 * The bow designer hub owns the one design record, save::BowData, that every page edits. It
 * registers the six page ids and builds the page object for whichever id is pending. Pages move
 * play forward by asking the hub to change menu. loadMenu then constructs the new page and passes
 * it this hub, so the page can reach the design. A slot counts as free when its deco field holds
 * DecoSlot::kEmpty. saveBowOrder copies the finished record into the save.
 */
#include "game/bowdesigner/BowDesignerGame.h"

#include "game/bowdesigner/BowDesignerCreateBow.h"
#include "game/bowdesigner/BowDesignerDecorateBow.h"
#include "game/bowdesigner/BowDesignerIntro.h"
#include "game/bowdesigner/BowDesignerResults.h"
#include "game/bowdesigner/BowDesignerRibbonCut.h"
#include "game/bowdesigner/BowDesignerRibbonSelect.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"

namespace game {

dslib::BaseMenuHubID const BowDesignerGame::ID = dslib::BaseMenuHub::getTypeIDByName("BowDesignerGame");

BowDesignerGame::BowDesignerGame()
{
    // The design is reset before any page exists, because pages read the ribbon and slots from
    // their constructors.
    m_bowData.clear();
    // Registers ids 0 to 5, which relies on PageId running contiguously from PAGE_INTRO to
    // PAGE_RESULTS. A page id outside that range would never be registered.
    for (unsigned id = PAGE_INTRO; id <= PAGE_RESULTS; ++id) {
        addMenu(new dslib::MenuMetaInfo(id, ""));
    }
    changeToMenu(PAGE_INTRO);
}

BowDesignerGame::~BowDesignerGame() = default;

void BowDesignerGame::loadMenu()
{
    // An id with no case builds nothing, and the current page stays.
    switch (getPendingMenuId()) {
    case PAGE_INTRO:
        forceMenu(new BowDesignerIntro(this, PAGE_INTRO));
        break;
    case PAGE_RIBBON_SELECT:
        forceMenu(new BowDesignerRibbonSelect(this, PAGE_RIBBON_SELECT));
        break;
    case PAGE_RIBBON_CUT:
        forceMenu(new BowDesignerRibbonCut(this, PAGE_RIBBON_CUT));
        break;
    case PAGE_CREATE_BOW:
        forceMenu(new BowDesignerCreateBow(this, PAGE_CREATE_BOW));
        break;
    case PAGE_DECORATE_BOW:
        forceMenu(new BowDesignerDecorateBow(this, PAGE_DECORATE_BOW));
        break;
    case PAGE_RESULTS:
        forceMenu(new BowDesignerResults(this, PAGE_RESULTS));
        break;
    default:
        break;
    }
}

bool BowDesignerGame::isSlotAvailable(unsigned slot) const
{
    // An index of 20 or more reports unavailable rather than reading past the slot array.
    return slot < save::BowData::kDecoSlots && m_bowData.decoSlots[slot].deco == BowDesignerDefs::DecoSlot::kEmpty;
}

unsigned BowDesignerGame::getNextAvailableSlot() const
{
    for (unsigned slot = 0; slot < save::BowData::kDecoSlots; ++slot) {
        if (isSlotAvailable(slot)) {
            return slot;
        }
    }
    // A full bow still yields a valid index, the last slot. Callers can tell a free slot 19 from a
    // full bow only by checking isSlotAvailable.
    return save::BowData::kDecoSlots - 1;
}

BowDesignerDefs::DecoSlot* BowDesignerGame::getSlot(unsigned slot)
{
    return slot < save::BowData::kDecoSlots ? &m_bowData.decoSlots[slot] : nullptr;
}

void BowDesignerGame::clearSlot(unsigned slot)
{
    // An out-of-range slot gets null from getSlot and is left alone. Otherwise the slot returns to
    // the origin, the empty kind and order 0.
    if (BowDesignerDefs::DecoSlot* record = getSlot(slot)) {
        *record = BowDesignerDefs::DecoSlot{0, 0, BowDesignerDefs::DecoSlot::kEmpty, 0};
    }
}

void BowDesignerGame::saveBowOrder(CustomerDefs::CustomerId customer)
{
    // Ignores a customer id at or above CUSTOMER_COUNT, and does nothing when there is no save.
    if (customer < CustomerDefs::CUSTOMER_COUNT && the.m_pSave != nullptr) {
        the.m_pSave->saveBow(customer, m_bowData);
    }
}

}  // namespace game
