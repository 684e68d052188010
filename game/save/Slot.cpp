#include "game/save/Slot.h"

#include <cstring>

namespace save {

void BowData::clear()
{
    ribbon = kNoRibbon;
    glitter = kNoGlitter;
    for (game::BowDesignerDefs::DecoSlot& slot : decoSlots) {
        slot = game::BowDesignerDefs::DecoSlot{0, 0, game::BowDesignerDefs::DecoSlot::kEmpty, 0};
    }
}

bool OrletCustomOutfitData::isSectionValid(unsigned category) const
{
    if (category >= 3) {
        return false;
    }
    const OutfitItemData& item = items[category];
    return item.category <= 2 && item.variant != 255 && (item.special != 0 || item.color <= 4);
}

bool OrletCustomOutfitData::isOutfitValid() const
{
    return isHeadSectionValid() && isTorsoSectionValid() && isFootSectionValid();
}

void OrletCustomOutfitData::clear()
{
    for (OutfitItemData& item : items) {
        item = OutfitItemData{3, 5, 255, 0, {0, 0}};
    }
}

// The first load either copies the file's record in or resets it to the slot defaults. Until then
// the record is zero apart from these fields, so no undefined byte can ever reach the file.
Slot::Slot()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    for (BowData& bow : party.bows) {
        bow.clear();
    }
    party.variantBits = 0;
    singleFireEvents = 0;
    trinkletBits = 0;
    homeArea.charactersTouched = 0;
    homeArea.interactablesTouched = 0;
    homeArea.areaButtonsTouched = 0;
    homeArea.areasPlayed = 0;
    reserved1 = 0;
    storyCutscenesPlayed = 0;
}

}  // namespace save
