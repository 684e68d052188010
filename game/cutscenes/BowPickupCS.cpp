/*
 * The scene in which a customer collects the finished bow: one segment of alternating customer and
 * host lines. On ending it advances the bow order, unlocks a ribbon and saves, then returns home.
 * The random line picks are made when the segment is queued.
 */
#include "game/cutscenes/BowPickupCS.h"

#include <cstdlib>

#include "dslib/save/Persistence.h"
#include "dslib/scene/NewSpriteObject.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"

namespace game {

// Looked up by name once at static initialisation.
dslib::GenericMenuID const BowPickupCS::ID = dslib::GenericMenu::getTypeIDByName("BowPickupCS");

namespace {

// Volume for the looping cutscene music.
constexpr unsigned char kStoryMusicVolume = 65;

}  // namespace

// The scene is built from the "CS_BowPickup" menu.
BowPickupCS::BowPickupCS() : StoryCutsceneMenu("CS_BowPickup")
{
    SoundUtil::playMusic(BOW_PICKUP_MUSIC_NAME, kStoryMusicVolume, true);
    // No host sprite or character means the random-talk setting is skipped.
    if (CharacterRef const host = getCharacter(PELLINE)) {
        host->setRandomTalk(false);  // the bow gifting switches it on again
    }
    initSegment();
}

BowPickupCS::~BowPickupCS() = default;

// Only the base update; the sequencer drives the scene.
void BowPickupCS::update()
{
    StoryCutsceneMenu::update();
}

void BowPickupCS::initSegment()
{
    // Only segment 0 queues anything; the scene has a single segment.
    if (m_segment != 0) {
        return;
    }
    // The menu may lack either sprite: only those it has are shown.
    if (dslib::NewSpriteObject* host = characterSprite(PELLINE)) {
        host->setVisible(true);
    }
    // The customer is shown and mirrored to face the host.
    dslib::NewSpriteObject* customerSprite = characterSprite(CUSTOMER);
    if (customerSprite != nullptr) {
        customerSprite->setVisible(true);
        mirror(customerSprite);
    }
    CustomerDefs::CustomerId const customer = getCurrentCustomer();
    playCustomerDialog(customer, 4, NONE);
    uint32_t const gift = std::rand() % 3 == 0 ? 5 : 7 + (static_cast<uint32_t>(std::rand()) & 1);
    playPellineGiftBowDialog(gift, NONE);
    playCustomerDialog(customer, 5, NONE);
    uint32_t const thanks = (std::rand() & 3) == 0 ? 6 : 9 + static_cast<uint32_t>(std::rand()) % 3;
    playPellineDialog(thanks, NONE);
    queueEnd();
}

// Advances the order and unlocks the ribbon only on the first call that gets past m_ended.
void BowPickupCS::endCutscene()
{
    // The order must be delivered once, whatever asks for the ending again.
    if (m_ended) {
        return;
    }
    StoryCutsceneMenu::endCutscene();
    // Without a save the scene still goes home, but no progress is kept.
    if (save::Save* save = the.m_pSave) {
        save->advanceBowOrder();
        save->incrementNumRibbonsUnlocked();
        save->saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    }
    // Returns home with no event queued.
    StateUtil::gotoHome(OrletEvents::NO_EVENT);
}

}  // namespace game
