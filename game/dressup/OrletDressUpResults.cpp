/*
 * Builds a result page that copies the hub's finished outfit into its head, torso and foot sprite
 * places in that order, then calls exitResult in the constructor, so the page closes as soon as it
 * is built.
 */
#include "game/dressup/OrletDressUpResults.h"

#include <string>

#include "dslib/scene/NewSpriteObject.h"
#include "game/dressup/OrletDressUpGame.h"

namespace game {

dslib::GenericMenuID const OrletDressUpResults::ID = dslib::GenericMenu::getTypeIDByName("OrletDressUpResults");

namespace {
const char* const OUTFIT_SLOT_OBJ_NAMES[] = {"headSlot", "torsoSlot", "footSlot"};
constexpr size_t kSlotCount = sizeof OUTFIT_SLOT_OBJ_NAMES / sizeof OUTFIT_SLOT_OBJ_NAMES[0];
}  // namespace

OrletDressUpResults::OrletDressUpResults(OrletDressUpGame* hub, unsigned pageId)
    : MinigameResultPage("DressingRoom_Result", hub, pageId)
{
    if (OrletDressUpGame const* game = OrletDressUpGame::fromHub(hub)) {
        // The page has three places; handles beyond them have nowhere to show.
        for (size_t i = 0; i < game->m_finalOutfit.size() && i < kSlotCount; ++i) {
            // A place that is missing, or is not a sprite object, is skipped and left unchanged.
            auto* sprite = dynamic_cast<dslib::NewSpriteObject*>(getObject(std::string(OUTFIT_SLOT_OBJ_NAMES[i])));
            if (sprite != nullptr) {
                sprite->setResource(game->m_finalOutfit[i], true);
            }
        }
    }
    exitResult();
}

OrletDressUpResults::~OrletDressUpResults() = default;

}  // namespace game
