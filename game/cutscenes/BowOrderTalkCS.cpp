/*
 * The phone call in which a customer orders a bow, played as three segments picked by m_segment.
 * The constructor starts the music, mirrors the host and gives her the phone animations, then
 * places the customer over the background before queueing segment 0. Segment 0 is the order talk
 * and segment 1 a short exchange. Segment 2 hides the customer, swaps in the empty background and
 * the hung-up phone animations, and queues the closing lines and the end. endCutscene opens the
 * bow designer minigame.
 */
#include "game/cutscenes/BowOrderTalkCS.h"

#include <cstdlib>

#include "dslib/scene/NewSpriteObject.h"
#include "game/cutscenes/Cutscene.h"
#include "game/cutscenes/StorySceneDefs.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"
#include "platform/app/cvutils.h"

namespace game {

// Looked up by name once at static initialisation; getClassId and isA compare against it.
dslib::GenericMenuID const BowOrderTalkCS::ID = dslib::GenericMenu::getTypeIDByName("BowOrderTalkCS");

namespace {

// Volume for the looping cutscene music.
constexpr unsigned char kStoryMusicVolume = 65;
// Delay passed with each closing line in segment 2.
constexpr int kLineDelay = 20;
// Minigame index given to StateUtil::gotoMinigame on ending.
constexpr uint32_t kBowDesigner = 3;

// The host's idle, talk, talk-in and talk-out animations.
void setTalkAnimations(StoryCutsceneMenu::CharacterRef const& host, char const* const (&names)[4])
{
    // Without a host the animation set is left alone.
    if (!host) {
        return;
    }
    // State n takes names[n], so each array's order (idle, talk, talk-in, talk-out) must match
    // states 0–3.
    for (unsigned state = 0; state < 4; ++state) {
        host->setStateAnim(state, names[state]);
    }
}

// The four animations used while she is on the phone.
char const* const kPhoneAnimations[4] = {PELLINE_PHONE_IDLE_RESOURCE, PELLINE_PHONE_TALK_RESOURCE,
                                         PELLINE_PHONE_TALKIN_RESOURCE, PELLINE_PHONE_TALKOUT_RESOURCE};
// The four animations used after she has hung up, set in segment 2.
char const* const kPhoneDownAnimations[4] = {PELLINE_PHONEDOWN_IDLE_RESOURCE, PELLINE_PHONEDOWN_TALK_RESOURCE,
                                             PELLINE_PHONEDOWN_TALKIN_RESOURCE, PELLINE_PHONEDOWN_TALKOUT_RESOURCE};

}  // namespace

// The scene is built from the "CS_BowOrder_PhoneTalk" menu, whose sprites the lookups below find.
BowOrderTalkCS::BowOrderTalkCS() : StoryCutsceneMenu("CS_BowOrder_PhoneTalk")
{
    // Music starts before the first segment's lines are queued.
    SoundUtil::playMusic(BOW_ORDER_MUSIC_NAME, kStoryMusicVolume, true);
    CharacterRef const host = getCharacter(PELLINE);
    // Her random talk is switched off, so only the queued lines move her mouth.
    if (host) {
        host->setRandomTalk(false);
        mirror(host->getSprite());
    }
    setTalkAnimations(host, kPhoneAnimations);
    dslib::NewSpriteObject* background = menuSprite(BG_OBJECT);
    dslib::NewSpriteObject* customer = characterSprite(CUSTOMER);
    // The customer is moved only when both sprites exist; otherwise it stays where the menu placed
    // it.
    if (background != nullptr && customer != nullptr) {
        dslib::basic_sBox<int> const box = background->getAttackBox();
        dslib::basic_sBox<int> const& own = customer->getBoundingBox();
        // Horizontal centre of the background's attack box: minX 100 and maxX 300 give
        // wholePixels(200).
        int const x = wholePixels((box.minX + box.maxX) / 2);
        // The top of the box plus the customer's own height, each converted with wholePixels
        // before adding.
        int const y = wholePixels(box.minY) + wholePixels(own.maxY - own.minY);
        customer->setPosition(dslib::basic_sVector<int>(x, y, 0));
    }
    // Queues segment 0; m_segment is read there.
    initSegment();
}

BowOrderTalkCS::~BowOrderTalkCS() = default;

void BowOrderTalkCS::initSegment()
{
    ics::Cutscene* cutscene = the.m_pCutscene;
    // With no sequencer no segment is queued.
    if (cutscene == nullptr) {
        return;
    }
    CustomerDefs::CustomerId const customer = getCurrentCustomer();
    // Each case queues a whole segment's script; any later value queues nothing.
    switch (m_segment) {
    case 0: {
        bool const firstCycle = the.m_pSave != nullptr && the.m_pSave->getOrderSetToggle();
        playPellineDialog(1, NONE);
        playCustomerDialog(customer, firstCycle ? 1 : 2, NONE);
        chooseAndPlayPellineDialog(2, 5);
        chooseAndPlayCustomerDialog(customer, 2, 3);
        chooseAndPlayPellineDialog(3, 2);
        queueAdvance();
        break;
    }
    case 1:
        // The customer's key is built from the "SNOF_" base, the host's from "SNOF".
        playCustomerDialog(customer, "SNOF_", 1, NONE);
        playPellineDialog("SNOF", 1 + (static_cast<uint32_t>(std::rand()) & 1), NONE);
        queueAdvance();
        break;
    case 2:
        // The customer has hung up: the sprite is hidden and the background swapped for one
        // without a customer.
        if (dslib::NewSpriteObject* sprite = characterSprite(CUSTOMER)) {
            sprite->setVisible(false);
        }
        if (dslib::NewSpriteObject* background = menuSprite(BG_OBJECT)) {
            // The background resource depends on whether cvutils reports the device as TX900.
            background->setResource(
                cvutils::isTX900Device() ? NOCUSTOMER_BACKGROUND_RESOURCE_32 : NOCUSTOMER_BACKGROUND_RESOURCE_16, true);
        }
        // The host's states 0–3 now show her with the phone down.
        setTalkAnimations(getCharacter(PELLINE), kPhoneDownAnimations);
        playPellineDialog("END", NONE, NONE);
        // Only an open order has a closing line.
        if (customer < CustomerDefs::CUSTOMER_COUNT) {
            // CUSTOMER_HELP_NA is read only for an id below CUSTOMER_COUNT.
            cutscene->dialog(CUSTOMER_HELP_NA[customer], ics::WAIT, kLineDelay);
        }
        // This closing line is queued whatever the customer.
        cutscene->dialog("CS_CUST_ORLET_END2", ics::WAIT, kLineDelay);
        // Segment 2 is the last; it ends the scene instead of advancing.
        queueEnd();
        break;
    // A segment number past 2 queues nothing.
    default:
        break;
    }
}

void BowOrderTalkCS::endCutscene()
{
    // Once m_ended is set, a further call neither ends the base again nor opens the minigame a
    // second time.
    if (m_ended) {
        return;
    }
    StoryCutsceneMenu::endCutscene();
    // Runs after the base ending, which it follows on every first call.
    StateUtil::gotoMinigame(kBowDesigner, 0);
}

}  // namespace game
