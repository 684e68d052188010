// The home room from frame to frame: the arrival lines, the sticker award, the order phone, the door
// prompts, the idle reminder, the shelves' noises and the area buttons.
#include "game/rooms/HomeLevel.h"

#include <cstdlib>

#include <boost/pointer_cast.hpp>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/Math.h"
#include "dslib/effects/FadeScaleEffects.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/ui/NewButton.h"
#include "game/characters/CVActor.h"
#include "game/characters/Orlet.h"
#include "game/characters/Pelline.h"
#include "game/characters/Tobble.h"
#include "game/cutscenes/Cutscene.h"
#include "game/rooms/HomeInteractable.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Hud.h"
#include "game/shell/Player.h"
#include "game/shell/ScrollingButton.h"
#include "game/shell/TransitionObject.h"
#include "game/states/StoryCutsceneState.h"
#include "game/util/SoundUtil.h"
#include "game/util/WrapAreaSpriteObject.h"

namespace game {

namespace {

// Fixed-point one: scales and opacities here carry 12 fractional bits, so 4096 is 1.0 and scaled()
// shifts the product back down by 12.
constexpr int kOne = 4096;
constexpr int kAwardGrowth = 6144;   // 1.5: the award objects shrink from this into place
constexpr int kPulseScale = 5120;    // 1.25
constexpr int kCoverOpacity = 2662;  // 65%
constexpr unsigned kAwardFadeStart = 20;
constexpr unsigned kAwardFadeEnd = 40;
constexpr unsigned kCoverFadeFrames = 20;
constexpr unsigned kPulseFrames = 15;
constexpr int kActorPriority = 100;
// The sticker count at which the award sends the child to the party room.
constexpr unsigned kPartyRoomStickers = 4;

char const* const FIRST_TIME_INTRO = "HOME_NA_FIRSTTIMEINTRO";
char const* const PHONE_RING_SFX = "CS_GEN_SFX_PHONE.ogg";
char const* const BOWS_MADE_LINES[3] = {"CS_PICKUP_END_1BOWMADE", "CS_PICKUP_END_2BOWSMADE",
                                        "CS_PICKUP_END_3BOWSMADE"};

// The global cutscene may be null; every helper below checks it before use.
ics::Cutscene* sequencer() { return the.m_pCutscene; }

bool isSequencerPlaying() { return sequencer() != nullptr && sequencer()->isPlaying(); }

bool isShown(dslib::Object const* object)
{
    return object != nullptr && (object->getFlags() & dslib::Object::FLAG_VISIBLE) != 0;
}

// The sprite an award object shows: the object itself, or a button's sprite.
dslib::NewSpriteObject* spriteOf(dslib::Object* object)
{
    // A null object fails both casts, so it yields null like any object that is neither a sprite
    // nor a button.
    if (auto* sprite = dynamic_cast<dslib::NewSpriteObject*>(object)) return sprite;
    if (auto* button = dynamic_cast<dslib::NewButton*>(object)) return button->getSprite();
    return nullptr;
}

// Multiplies in 64 bits so large fixed-point values do not overflow before the shift, e.g.
// scaled(4096, 6144) = 4096 * 6144 >> 12 = 6144, that is 1.0 times 1.5.
int scaled(int value, int factor) { return int((int64_t(value) * factor) >> 12); }

}  // namespace

char const* const HomeLevel::ORLET_RETURN_LINES[4] = {"HOME_ORLET_RETURN_OD", "HOME_ORLET_RETURN_BB",
                                                      "HOME_ORLET_RETURN_RR", "HOME_ORLET_RETURN_PR"};
char const* const HomeLevel::STICKER_LINES[9] = {
    "MG_GENERIC_OL_STICKER1", "MG_GENERIC_OL_STICKER2", "MG_GENERIC_OL_STICKER3",
    "MG_GENERIC_OL_STICKER4", "MG_GENERIC_OL_STICKER5", "MG_GENERIC_OL_STICKER6",
    "MG_GENERIC_OL_STICKER7", "MG_GENERIC_OL_STICKER8", "MG_GENERIC_OL_STICKER9",
};
char const* const HomeLevel::ORLET_ALLBOW_PROMPT_FILES[3] = {"HOME_ORLET_ALLBOWS_IP", "HOME_ORLET_ALLBOWS_IP_2",
                                                             "HOME_ORLET_ALLBOWS_IP_3"};
char const* const HomeLevel::HOME_PARTY_PROMPT_FILES[2] = {"HOME_NA_IP_TAPPARTY_2", "HOME_NA_IP_TAPPARTY_2B"};
char const* const HomeLevel::CUSTOMER_NAME_LINES[4] = {"CS_PICKUP_END_NA_VESPRI", "CS_PICKUP_END_NA_WHIRRA",
                                                       "CS_PICKUP_END_NA_ROSALT", "CS_PICKUP_END_NA_TIBBET"};
char const* const HomeLevel::PELLINE_INTRO_LINE = "FPM_PELLINE_INTRO1";
char const* const HomeLevel::stickerPath = "stickers/large/sticker";
char const* const HomeLevel::PHONE_RINGING_RESOURCE = "objects/interactables/home/Phone/click1";
char const* const HomeLevel::PHONE_BUTTON_RESOURCE = "homescreen/Minigame_Buttons/BowOrderPhone_up";

// Lines are queued on the global cutscene; with no cutscene nothing is said.
void HomeLevel::narrate(char const* key, int delay)
{
    if (ics::Cutscene* cutscene = sequencer()) cutscene->dialog(key, ics::WAIT, delay);
}

// Looked up by class and exact name on every call, so it is null whenever no actor named "ORLET"
// was spawned.
CVActor* HomeLevel::assistant() const { return getNPCInstance(Orlet::CLASS_ID, "ORLET"); }

// One frame.

void HomeLevel::update()
{
    // The base update, interactables, area buttons, shelves and hide-and-seek run every frame;
    // only the scripts after the phase check wait for the game to be idle.
    GameLevelStandard::update();
    // Besides the scene's own update of them: their animations therefore run at twice the frame rate.
    for (HomeInteractable* interactable : m_interactables) interactable->update();
    updateAreaObjects();
    updateNoiseMakers();
    if (m_hideAndSeekGame != nullptr) m_hideAndSeekGame->update();
    // While the game is in any phase but idle, no award, phone, prompt or reminder script runs
    // this frame.
    if (the.m_pGame != nullptr && the.m_pGame->m_phase != dslib::BaseGame::PHASE_IDLE) return;

    // handleArrival always leaves the state at SHOWN or DONE, so it runs in the first idle frame
    // only; from then on, SHOWN keeps the award pulsing.
    if (m_awardState == AWARD_PENDING) {
        handleArrival();
    } else if (m_awardState == AWARD_SHOWN) {
        updateAwardPulse();
    }
    // m_phoneButton becomes null once the phone is answered, so neither phone script runs after
    // that.
    if (m_phoneButton != nullptr) {
        if ((m_phoneButton->getFlags() & dslib::Object::FLAG_TOUCHABLE) != 0) {
            playPhoneRinging();
        } else {
            checkInactivePhoneTap();
        }
    }
    if (isHideAndSeekPlaying() || isSequencerPlaying()) return;
    // The door prompts run until the phone and all four doors have each prompted once; only then
    // does the idle reminder start counting.
    bool allPrompted = m_phonePrompted;
    for (bool prompted : m_doorPrompted) allPrompted = allPrompted && prompted;
    if (!allPrompted) {
        checkAndPlayMinigamePrompt();
        return;
    }
    updateIdleReminder();
}

void HomeLevel::updateAreaObjects()
{
    // Every area is updated even after one reports a touch; each touched area resets the pan
    // buttons and calms everyone but TOBBLE.
    for (TransitionObject* area : m_areas) {
        area->update();
        if (!area->wasTouched()) continue;
        Hud::setMovementButtonsUp(getHud().get());
        setActorsToState(CVActor::STATE_IDLE, getNPCInstance(Tobble::CLASS_ID, "TOBBLE"));
    }
}

void HomeLevel::updateNoiseMakers()
{
    // One shelf at a time: none starts while the last one's sound plays.
    if (m_noiseHandle != 0 && SoundUtil::isSFXPlaying(m_noiseHandle)) return;
    // The first touched shelf in vector order wins; a shelf touched in the same frame later in the
    // list stays silent.
    for (NoiseMaker* maker : m_noiseMakers) {
        if (maker->isTouchTrig()) {
            // A shelf without sounds returns 0, which the check above treats as nothing playing,
            // so it does not block the next shelf.
            m_noiseHandle = maker->makeNoise();
            return;
        }
    }
}

void HomeLevel::interruptForTap()
{
    if (ics::Cutscene* cutscene = sequencer()) cutscene->terminate();
    SoundUtil::stopVO();
    Hud::setMovementButtonsUp(getHud().get());
    setActorsToState(CVActor::STATE_IDLE, getNPCInstance(Tobble::CLASS_ID, "TOBBLE"));
}

// Arrival.

void HomeLevel::handleArrival()
{
    save::Save* save = the.m_pSave;
    // Here m_arrivalEvent indexes the four ORLET_RETURN_LINES, so every event up to
    // FROM_PARTY_DECO must be 0 to 3.
    if (m_arrivalEvent <= OrletEvents::FROM_PARTY_DECO) {
        // Back from a minigame, a sticker while there are stickers left; back from decorating, none.
        if (m_arrivalEvent != OrletEvents::FROM_PARTY_DECO && save != nullptr && save->canUnlockSticker()) {
            SoundUtil::playItemEarnedSFX();
            // The count rises before the award is built, so the sticker and the party-room line
            // use the new count, e.g. 3 unlocked becomes 4, showing "stickers/large/sticker4" with
            // the go-to-party-room line.
            save->incrementNumStickersUnlocked();
            displayOrletAward();
            m_awardState = AWARD_SHOWN;
            // Counts this first frame toward the pulse, since the SHOWN branch only runs from the
            // next frame on.
            updateAwardPulse();
            return;
        }
        // No sticker to give: the assistant only welcomes the child back, and the award is skipped
        // for good.
        if (CVActor* orlet = assistant()) orlet->say(ORLET_RETURN_LINES[m_arrivalEvent], CVActor::STATE_TALK, 0);
        m_awardState = AWARD_DONE;
        return;
    }

    dslib::BaseGame const* game = the.m_pGame;
    // Otherwise the front history entry decides: a story cutscene for the bow pickup brings the
    // served-customer lines, and one for the story intro brings Pelline's intro.
    if (game != nullptr && !game->getHistory().empty() && game->getHistory().front().id == StoryCutsceneState::ID) {
        auto const story =
            boost::dynamic_pointer_cast<StoryCutsceneStateParameters>(game->getHistory().front().parameters);
        if (story && story->scene == StoryCutsceneState::kBowPickup) {
            playServedCustomerIntro();
        } else if (story && story->scene == StoryCutsceneState::kStoryIntro) {
            if (CVActor* host = getNPCInstance(Pelline::CLASS_ID, "PELLINE")) {
                host->say(PELLINE_INTRO_LINE, CVActor::STATE_TALK, 0);
            }
        }
    }
    // Independent of the cutscene check, so on a first visit the intro is queued along with any
    // pickup or Pelline line.
    if (save != nullptr && !save->getHasVisitedHomeBefore()) {
        narrate(FIRST_TIME_INTRO);
        save->setHasVisitedHomeBefore();
    }
    m_awardState = AWARD_DONE;
}

void HomeLevel::playServedCustomerIntro()
{
    const unsigned served = the.m_pSave != nullptr ? the.m_pSave->getNumCustomersServed() : 0;
    // For 1 to 3 customers: the intro, the customer's name, then the count, e.g. 2 served gives
    // "CS_PICKUP_END_2BOWSMADE". Four gives the all-bows pair; 0 or more than 4 says nothing.
    if (served >= 1 && served <= 3) {
        narrate("CS_PICKUP_END_NA4");
        playNameOfCustomerJustServed(served);
        narrate("CS_PICKUP_END_NA1");
        narrate(BOWS_MADE_LINES[served - 1]);
    } else if (served == 4) {
        narrate("CS_PICKUP_END_ALLBOWSMADE");
        narrate("CS_PICKUP_END_ALLBOWSMADE_TAP");
    }
}

void HomeLevel::playNameOfCustomerJustServed(unsigned order)
{
    if (order < 1 || order > 4 || the.m_pSave == nullptr) return;
    // The save maps the order's zero-based slot to a customer index; an index of 4 or more is
    // silently skipped.
    const unsigned customer = the.m_pSave->getCustomerFor(order - 1);
    if (customer < 4) narrate(CUSTOMER_NAME_LINES[customer], 0);
}

// The sticker award.

bool HomeLevel::isOrletAwardDisplayed() const { return isShown(m_awardConfirmation); }

void HomeLevel::displayOrletAward()
{
    CVActor* orlet = assistant();
    // Without the assistant, nothing of the award appears, yet handleArrival has already spent the
    // sticker and marked the award SHOWN.
    if (orlet == nullptr) return;
    disableMovement();
    for (dslib::Object* object : {m_awardConfirmation, m_awardSticker}) {
        if (object == nullptr) continue;
        object->setPriority(AWARD_PRIORITY);
        object->setVisible(true);
    }
    const unsigned unlocked = the.m_pSave != nullptr ? the.m_pSave->getNumStickersUnlocked() : 0;
    if (dslib::NewSpriteObject* sticker = spriteOf(m_awardSticker)) {
        // The sticker art is picked by count, e.g. 4 unlocked loads "stickers/large/sticker4".
        sticker->setResource(std::string(stickerPath) + std::to_string(unlocked), true);
    }
    revealCoverPixel();

    // Both objects shrink from 1.5 times the confirmation's scale into that scale, e.g. a scale of
    // 4096 starts at 6144; with no confirmation, 1.0 is used.
    const dslib::basic_sVector<int> scale =
        m_awardConfirmation != nullptr ? m_awardConfirmation->getScale() : dslib::basic_sVector<int>(kOne, kOne, kOne);
    const dslib::basic_uVector<int> from(scaled(scale.x, kAwardGrowth), scaled(scale.y, kAwardGrowth),
                                         scaled(scale.z, kAwardGrowth));
    for (dslib::Object* object : {m_awardConfirmation, m_awardSticker}) {
        if (object == nullptr) continue;
        object->setEffect(new dslib::FadeScaleEffect(kAwardFadeStart, kAwardFadeEnd, from,
                                                     dslib::basic_uVector<int>(scale), kOne, 0));
    }

    // Lifted to the award's priority; handleStickerConfirmPress returns her to kActorPriority.
    orlet->setPriority(AWARD_PRIORITY);
    orlet->say(ORLET_RETURN_LINES[m_arrivalEvent], CVActor::STATE_TALK, 0);
    // The value modulo 9 picks one of the nine STICKER_LINES, e.g. 23 gives index 5,
    // "MG_GENERIC_OL_STICKER6".
    const unsigned pick = unsigned(std::rand());
    narrate("MG_GENERIC_YOUEARNED");
    // Only at exactly four stickers, so later awards never repeat it.
    if (unlocked == kPartyRoomStickers) narrate("MG_GENERIC_GOTOPARTYROOM");
    orlet->say(STICKER_LINES[pick % 9], CVActor::STATE_TALK, 0);
}

void HomeLevel::updateAwardPulse()
{
    updateFrameCounter(m_awardPulseTimer);
    // The pulse waits for silence, so it comes right after the lines.
    if (m_awardPulseTimer <= AWARD_PULSE_TICKS || SoundUtil::isVOPlaying() || isSequencerPlaying()) return;
    // Grows both objects from an absolute 1.0 to 1.25 over 15 frames. The grow blocks, so the
    // pushed shrink back to 1.0 follows it; the timer reset repeats this after each further
    // stretch of silence.
    const dslib::basic_uVector<int> rest(kOne, kOne, kOne);
    const dslib::basic_uVector<int> big(kPulseScale, kPulseScale, kPulseScale);
    for (dslib::Object* object : {m_awardConfirmation, m_awardSticker}) {
        if (object == nullptr) continue;
        auto* grow = new dslib::ScaleEffect(0, kPulseFrames, rest, big);
        grow->setBlocking(true);
        object->setEffect(grow);
        object->pushEffect(new dslib::ScaleEffect(0, kPulseFrames, big, rest));
    }
    m_awardPulseTimer = 0;
}

void HomeLevel::handleStickerConfirmPress(dslib::ButtonState::Type, dslib::GenericMenu*)
{
    // A static button callback: it reaches the room through the current game state and does
    // nothing outside the home state.
    HomeLevel* level = current();
    if (level == nullptr) return;
    if (ics::Cutscene* cutscene = sequencer()) cutscene->terminate();
    SoundUtil::stopVO();
    // The award objects are hidden before hideCoverPixel, which keeps the cover while the
    // confirmation still shows.
    for (dslib::Object* object : {level->m_awardSticker, level->m_awardConfirmation}) {
        if (object != nullptr) object->setVisible(false);
    }
    level->hideCoverPixel();
    level->enableMovement();
    if (CVActor* orlet = level->assistant()) orlet->setPriority(kActorPriority);
}

void HomeLevel::revealCoverPixel()
{
    // Only revealed once: a cover that already shows keeps its running fade. It fades using
    // kCoverFadeFrames and kCoverOpacity (65%).
    if (m_coverPixel == nullptr || isShown(m_coverPixel)) return;
    m_coverPixel->setVisible(true);
    m_coverPixel->setEffect(new dslib::FadeEffect(kCoverFadeFrames, kCoverOpacity, 0, 0));
}

void HomeLevel::hideCoverPixel()
{
    if (isShown(m_coverPixel) && !isOrletAwardDisplayed()) m_coverPixel->setVisible(false);
}

// The order phone.

void HomeLevel::playPhoneRinging()
{
    // Once pressed, the pointer is dropped, so update stops ringing and stops checking for taps on
    // this phone.
    if (m_phoneButton->getState() == dslib::ButtonState::DOWN) {
        // Answered: the area object opens the order scene; the room leaves the phone alone.
        m_phoneButton = nullptr;
        return;
    }
    updateFrameCounter(m_phoneRingTimer);
    // The ring timer always counts; the prompt timer only counts while no cutscene plays.
    if (!isSequencerPlaying()) updateFrameCounter(m_phonePromptTimer);
    WrapAreaSpriteObject* sprite = m_phoneButton->getSprite();
    // Between rings, the still button art is restored whenever the sprite's animation has stopped,
    // e.g. after the ringing art has played.
    if (m_phoneRingTimer < PHONE_RING_TICKS) {
        if (sprite != nullptr && (sprite->getAnimationFlags() & dslib::NewSpriteObject::ANIM_PLAYING) == 0) {
            // Every frame while the still button shows: by handle, as a lookup by name allocates.
            sprite->setResource(phoneArt(m_phoneButtonArt, PHONE_BUTTON_RESOURCE), true);
            sprite->playAnim(true, false);
        }
        return;
    }
    if (sprite != nullptr) {
        sprite->setResource(phoneArt(m_phoneRingingArt, PHONE_RINGING_RESOURCE), true);
        sprite->playAnim(false, false);
    }
    // Restarting the count makes the phone ring every PHONE_RING_TICKS, 120 ticks.
    m_phoneRingTimer = 0;

    save::Save* save = the.m_pSave;
    // The very first ring, wherever the view is, is narrated instead of played, and is marked
    // heard so this happens once.
    if (save != nullptr && !save->hasPlayerHeardPhoneBefore()) {
        // The first ring ever is explained, wherever the child is, instead of heard.
        narrate("HS_NARR_CUSTOMERCALL");
        save->setPhoneWasHeard();
        return;
    }
    // Positions carry 12 fractional bits; in whole pixels, e.g., a view at 300 and a phone at 450
    // are 150 apart and the ring is heard, while a phone at 520 is 220 away and both sound and
    // prompt are skipped.
    const int64_t leadX = getCameraLead()->getAbsPosition().x >> 12;
    const int64_t phoneX = m_phoneButton->getAbsPosition().x >> 12;
    if (std::llabs(leadX - phoneX) >= int64_t(PHONE_HEARD_PIXELS)) return;
    // The prompt is said at most once, after PHONE_PROMPT_TICKS of counted quiet, and setting
    // m_phonePrompted also lets the idle reminder start.
    if (m_phonePromptTimer >= PHONE_PROMPT_TICKS && !isHideAndSeekPlaying() && !m_phonePrompted &&
        !isSequencerPlaying()) {
        narrate("MG_NARR_CUSTOMERCALL_1");
        m_phonePromptTimer = 0;
        m_phonePrompted = true;
    }
    SoundUtil::playSFX(PHONE_RING_SFX, PHONE_RING_VOLUME, true, false);
}

dslib::ResourceRef<dslib::ResourceData, 0> const& HomeLevel::phoneArt(dslib::ResourceRef<dslib::ResourceData, 0>& kept,
                                                                     char const* name)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    // The lookup is kept in the member, so later calls reuse it; without a manager the reference
    // stays empty and is looked up again next time.
    if (!kept && manager != nullptr) kept = manager->get(name);
    return kept;
}

void HomeLevel::checkInactivePhoneTap()
{
    Player const* player = the.m_pPlayer;
    if (player == nullptr) return;
    const dslib::InputEvent& event = player->getLastInputEvent();
    // Only a fresh touch counts: touching now but not in the last input event.
    if (!event.touching || event.lastTouching) return;
    if (!WrapAreaSpriteObject::isPixelInBox(dslib::basic_uVector<int>(player->getWorldTouchPos()),
                                            m_phoneButton->getAbsBoundingBox())) {
        return;
    }
    // No more orders: the phone sends the child to the party instead.
    interruptForTap();
    narrate("HOME_NA_IP_TAPPARTY_2B");
}

// Prompts.

bool HomeLevel::wasDoorPrompted(unsigned door) const { return door < 4 && m_doorPrompted[door]; }

void HomeLevel::checkAndPlayMinigamePrompt()
{
    // While a cutscene plays, the door timers stand still.
    if (isSequencerPlaying()) return;
    for (uint32_t& timer : m_doorPromptTimers) updateFrameCounter(timer);
    if (isAnyActorInState(CVActor::STATE_TALK, nullptr)) return;

    // Unsigned on purpose: with the view's centre under 50 pixels no door counts as near.
    const uint32_t x = uint32_t(getCameraLead()->getAbsPosition().x >> 12);
    const auto isNear = [x](ScrollingButton const* button) {
        if (button == nullptr) return false;
        dslib::Object const* sprite = button->getSprite();
        const uint32_t doorX = uint32_t((sprite != nullptr ? sprite : button)->getAbsPosition().x >> 12);
        // E.g. a view centre of 200 makes a door at 230 near, since 150 < 230 < 250.
        return doorX > x - DOOR_NEAR_PIXELS && doorX < x + DOOR_NEAR_PIXELS;
    };
    ScrollingButton const* const doors[4] = {m_ribbonRoundupButton, m_mirrorButton, m_butterflyBowsButton,
                                             m_partyRoomButton};
    for (unsigned door = 0; door < 4; ++door) {
        // A door prompts once its timer has reached DOOR_PROMPT_TICKS, if it has not prompted yet
        // and the view is near it. At most one door prompts per frame, because of the return
        // below.
        if (m_doorPromptTimers[door] < DOOR_PROMPT_TICKS || m_doorPrompted[door] || !isNear(doors[door])) continue;
        switch (door) {
        case DOOR_RIBBON_ROUNDUP: narrate("HOME_NA_IP_TAPRR"); break;
        case DOOR_MIRROR: narrate("HOME_NA_IP_TAPMIRROR"); break;
        case DOOR_BUTTERFLY_BOWS: narrate("HOME_NA_IP_TAPBB"); break;
        default: {
            // The party door's line follows customers served: 0 to 3 index kByServed. At 4, one
            // random line from each prompt list is said. Above 4, nothing is said, but the door is
            // still marked prompted.
            const unsigned served = the.m_pSave != nullptr ? the.m_pSave->getNumCustomersServed() : 0;
            static char const* const kByServed[4] = {"HOME_NA_IP_TAPPARTY", "HOME_ORLET_BOW_IP",
                                                     "HOME_ORLET_ALLBOWS_IP_2", "HOME_ORLET_ALLBOWS_IP_3"};
            if (served < 4) {
                narrate(kByServed[served]);
            } else if (served == 4) {
                narrate(ORLET_ALLBOW_PROMPT_FILES[dslib::Math::rand(3)]);
                narrate(HOME_PARTY_PROMPT_FILES[dslib::Math::rand(2)]);
            }
            break;
        }
        }
        m_doorPromptTimers[door] = 0;
        m_doorPrompted[door] = true;
        return;
    }
}

void HomeLevel::updateIdleReminder()
{
    // The timer counts even while someone talks, so a reminder that came due during speech is said
    // as soon as the talking stops, then every 400 ticks after.
    updateFrameCounter(m_idleTimer);
    if (isAnyActorInState(CVActor::STATE_TALK, nullptr)) return;
    if (m_idleTimer >= IDLE_REMINDER_TICKS) {
        narrate(FIRST_TIME_INTRO);
        m_idleTimer = 0;
    }
}

}  // namespace game
