/*
 * Runs the party room's decorating mode on a SimpleStateMachine whose states move from a start
 * wait through an intro and, on a first visit, two scripted demonstrations, to free decorating. A
 * hint state replays part of a demonstration, and an outro saves and leaves. Scripted steps are
 * queued as delays, dialog lines and callbacks on the global cutscene sequencer; the static
 * callbacks receive the sprite, interactable or room as void data. The state transition handler
 * enables the HUD controls and marks the machine interruptible only in the decorating state, and
 * handleInput acts only there. It routes touches to the HUD, to clickables and party things, or to
 * the sticker and eraser tools. HUD buttons arrive at static handlers that find the room again
 * through getPartyDecoLevel.
 */
#include "game/rooms/PartyDeco.h"

#include <cstdlib>
#include <string>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/Math.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/input/Input.h"
#include "dslib/input/InputEvent.h"
#include "dslib/scene/BaseGame.h"
#include "game/characters/CVActor.h"
#include "game/characters/Clickable.h"
#include "game/cutscenes/Cutscene.h"
#include "game/rooms/PartyInteractable.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/HudPartyDeco.h"
#include "game/shell/Player.h"
#include "game/states/PartyState.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"
#include "game/util/WrapAreaSpriteObject.h"

namespace game {

namespace {

using ssmachine::SS_DONE;
using ssmachine::SS_RUNNING;

// Volume for the toggle, sticker drop and sticker erase effects.
constexpr unsigned char kEffectVolume = 80;
// Passed both as a sequencer delay and as the delay argument of dialog lines.
constexpr int kLineDelay = 20;
// Tap demonstration timing: a pause of 120, then each of the 3 taps plays the stylus animation,
// waits 22, changes the look and waits 60, so the taps take 3 * (22 + 60) = 246 after the pause.
constexpr int kDemoStartPause = 120;
constexpr int kTapTicks = 22;
constexpr int kAfterTapTicks = 60;
constexpr unsigned kDemoTaps = 3;
// Clickables of this spawn type are banners, which all change theme together when any one is
// tapped.
constexpr uint32_t kBannerSpawnType = 56;
// Theme numbers handed to each wallpaper panel's setTheme by the three wallpaper buttons.
constexpr uint32_t kThemePrincess = 0;
constexpr uint32_t kThemeFlower = 1;
constexpr uint32_t kThemeDisco = 2;
// Index of the HUD button whose centre the stylus demonstration starts on.
constexpr unsigned kStickerButtonDemo = 1;

// Converts whole pixels to the 12-bit fixed point used for positions; 544 becomes 544 * 4096 =
// 2228224. The shift is done unsigned so negative pixels keep their bit pattern.
dslib::basic_sVector<int> pixels(int x, int y) { return dslib::basic_sVector<int>(int(uint32_t(x) << 12), int(uint32_t(y) << 12), 0); }

// May be null; each queue helper below then drops its step silently.
ics::Cutscene* sequencer() { return the.m_pCutscene; }

dslib::NewSpriteObject* asSprite(void* data) { return static_cast<dslib::NewSpriteObject*>(data); }

// The centre of the object's box, each coordinate the middle of its whole-pixel bounds.
dslib::basic_sVector<int> centreOf(dslib::basic_sBox<int> const& box)
{
    // A box from 40 to 61 pixels wide gives (40 + 61) / 2 = 50, so x becomes 50 << 12; fractions
    // are cut off before averaging.
    return pixels(((box.minX >> 12) + (box.maxX >> 12)) / 2, ((box.minY >> 12) + (box.maxY >> 12)) / 2);
}

void queueCallback(void (*fn)(void*), void* data)
{
    if (ics::Cutscene* cutscene = sequencer()) cutscene->callback(fn, data, nullptr);
}

void queueDelay(int ticks)
{
    if (ics::Cutscene* cutscene = sequencer()) cutscene->delay(ticks);
}

void narrate(const char* line, ics::WaitOrNot wait, int delay)
{
    if (ics::Cutscene* cutscene = sequencer()) cutscene->dialog(line, wait, delay);
}

}  // namespace

// Room positions, in pixels, where the sticker demonstration places its two stickers.
const dslib::basic_sVector<int> PartyDeco::STICKER_POS1 = pixels(544, 96);
const dslib::basic_sVector<int> PartyDeco::STICKER_POS2 = pixels(576, 112);
// One of the two is picked at random when encouragement is due.
const char* const PartyDeco::s_STICKER_PROMPTS[2] = {"CS_PARTYPREP_ORLET_1", "CS_PARTYPREP_ORLET_8"};
// The farewell is one of the three, chosen with std::rand() % 3.
const char* const PartyDeco::s_PartyPrep_ORLET_OUTRO[3] = {"CS_PARTYPREP_ORLET_6", "CS_PARTYPREP_ORLET_6_ALTA",
                                                           "CS_PARTYPREP_ORLET_6_ALTB"};
// Cycled by getInactivityPromptFileName; m_promptIndex starts at 3, so the first call returns
// index 0.
const char* const PartyDeco::s_INACTIVITY_PROMPTS[4] = {"PARTY_NARR_MOVEDIRECTION", "PARTY_INSTRUCTION_3",
                                                        "CS_PARTYPREP_NARR_HELP2", "CS_PARTYPREP_NARR_HELP4"};
// Two lines per party thing, one per variant: a thing three types after TYPE_BALLOON in variant 1
// reads index 3 * 2 + 1 = 7.
const char* const PartyDeco::s_CLICKABLE_OBJECT_VO[16] = {
    "CS_PARTYPREP_ORLET_BALLOON",        "CS_PARTYPREP_ORLET_BALLOON",   // balloons
    "CS_PARTYPREP_ORLET_CAKE",           "CS_PARTYPREP_ORLET_CAKE",      // cake
    "CS_PARTYPREP_ORLET_CDPLAYER",       "CS_PARTYPREP_ORLET_CDPLAYER",  // CD player
    "CS_PARTYPREP_ORLET_CHOCOFOUNTAIN",  "CS_PARTYPREP_ORLET_FOUNTAIN",  // fountain
    "CS_PARTYPREP_ORLET_FLOWERS",        "CS_PARTYPREP_ORLET_FLOWERS",   // flowers
    "CS_PARTYPREP_ORLET_MUSICBOX",       "CS_PARTYPREP_ORLET_MUSICBOX",  // music box
    "CS_PARTYPREP_ORLET_NOISE",          "CS_PARTYPREP_ORLET_BELL",      // party favours
    "CS_PARTYPREP_ORLET_PLACESETTING",   "CS_PARTYPREP_ORLET_GLASSES",   // table setting
};

PartyDeco::PartyDeco() : PartyLevel(new HudPartyDeco())
{
    if (Hud* hud = getHud().get()) {
        // Handlers are static, so they get no room pointer and look the room up when pressed.
        hud->registerButtonHandler(hud->getButtonName(Hud::BUTTON_CONFIRM), &PartyDeco::handleConfirmButton);
        hud->registerButtonHandler(hud->getButtonName(Hud::BUTTON_HINT), &PartyDeco::handleHintButton);
        // HUD buttons 20, 21 and 22 pick the three wallpaper themes.
        hud->registerButtonHandler(hud->getButtonName(20), &PartyDeco::handlePrincessButton);
        hud->registerButtonHandler(hud->getButtonName(21), &PartyDeco::handleFlowerButton);
        hud->registerButtonHandler(hud->getButtonName(22), &PartyDeco::handleDiscoButton);
    }

    // Decorating is left only for a hint, which returns to decorating, or for the outro, which has
    // no way out.
    ssmachine::AllowedTransitionMap allowed{
        {STATE_START, {STATE_INTRO}},
        {STATE_INTRO, {STATE_FIRST_TIME_INTRO_TAP, STATE_DECO}},
        {STATE_FIRST_TIME_INTRO_TAP, {STATE_FIRST_TIME_INTRO_STICKER}},
        {STATE_FIRST_TIME_INTRO_STICKER, {STATE_DECO}},
        {STATE_DECO, {STATE_HINT, STATE_OUTRO}},
        {STATE_HINT, {STATE_DECO}},
        {STATE_OUTRO, {}},
    };
    ssmachine::StateOpMap ops{
        {STATE_START, ssmachine::StateOp(this, &PartyDeco::handleInitState)},
        {STATE_INTRO, ssmachine::StateOp(this, &PartyDeco::handleIntro)},
        {STATE_FIRST_TIME_INTRO_TAP, ssmachine::StateOp(this, &PartyDeco::handleFirstTimeIntroTap)},
        {STATE_FIRST_TIME_INTRO_STICKER, ssmachine::StateOp(this, &PartyDeco::handleFirstTimeIntroSticker)},
        {STATE_DECO, ssmachine::StateOp(this, &PartyDeco::handleDeco)},
        {STATE_HINT, ssmachine::StateOp(this, &PartyDeco::handleHint)},
        {STATE_OUTRO, ssmachine::StateOp(this, &PartyDeco::handleOutro)},
    };
    // The path START, INTRO, FIRST_TIME_INTRO_TAP, FIRST_TIME_INTRO_STICKER, DECO;
    // stateTransDecisionHandler turns the move into FIRST_TIME_INTRO_TAP into one straight to DECO
    // for a visited room.
    ssmachine::DefaultNextStateMap next{
        {STATE_START, STATE_INTRO},
        {STATE_INTRO, STATE_FIRST_TIME_INTRO_TAP},
        {STATE_FIRST_TIME_INTRO_TAP, STATE_FIRST_TIME_INTRO_STICKER},
        {STATE_FIRST_TIME_INTRO_STICKER, STATE_DECO},
        {STATE_DECO, STATE_OUTRO},
        {STATE_HINT, STATE_DECO},
    };
    auto* machine = new ssmachine::SimpleStateMachine(
        allowed, ops, next, ssmachine::DecisionDelegate(this, &PartyDeco::stateTransDecisionHandler),
        ssmachine::TransitionDelegate(this, &PartyDeco::stateTransitionHandler), STATE_DECO);
    machine->m_name = "PartyDeco";
    // Kept before the first state is entered: its entry sets the machine's interruptible flag.
    m_machine = dslib::Ref<ssmachine::SimpleStateMachine>(machine);
    machine->setState(STATE_START, ssmachine::ER_NORMAL);
}

PartyDeco::~PartyDeco()
{
    // The machine's delegates point here.
    m_machine = dslib::Ref<ssmachine::SimpleStateMachine>();
}

HudPartyDeco* PartyDeco::getDecoHud() const { return static_cast<HudPartyDeco*>(getHud().get()); }

// Null when there is no game, when the current state is not the party state, or when that party
// state is not in decorating mode.
PartyDeco* PartyDeco::getPartyDecoLevel()
{
    if (the.m_pGame == nullptr) return nullptr;
    dslib::GameState* state = the.m_pGame->getCurrentState();
    if (state == nullptr || state->getId() != PartyState::ID) return nullptr;
    auto* party = static_cast<PartyState*>(state);
    if (party->getPartyLevelType() != PartyState::PARTY_DECO) return nullptr;
    return static_cast<PartyDeco*>(party->getLevel());
}

// ---- per frame

void PartyDeco::update()
{
    PartyLevel::update();
    // The machine runs after the base level update and before the sound and hint checks below.
    m_machine->update();
    // Forgets a finished toggle sound so playToggleSfx never stops a handle that has already
    // ended.
    if (m_toggleSoundHandle != kNoSound && !SoundUtil::isSFXPlaying(m_toggleSoundHandle)) {
        m_toggleSoundHandle = kNoSound;
    }
    const Player* player = the.m_pPlayer;
    const dslib::Input* input = theDSLib.m_pInput;
    // The player's hint button starts a hint only while all input sources are enabled and the HUD
    // reports the hint button touchable.
    if (player != nullptr && player->isHintButtonTouched() && input != nullptr &&
        input->isEnabled(dslib::ALL_SOURCES, dslib::ALL) && isHintButtonTouchable()) {
        SoundUtil::playHintSFX();
        m_machine->setState(STATE_HINT, ssmachine::ER_NORMAL);
    }
}

const char* PartyDeco::getInactivityPromptFileName()
{
    // Masking with 3 wraps the index: 3 becomes 0, and the sequence runs 0, 1, 2, 3, 0.
    m_promptIndex = (m_promptIndex + 1) & 3;
    return s_INACTIVITY_PROMPTS[m_promptIndex];
}

// ---- input

void PartyDeco::handleInput(const dslib::InputEvent& event)
{
    if (m_machine->m_curState != STATE_DECO) return;
    GameLevelStandard::handleInput(event);

    // Any release ends a drag, so the next touch that is not on the HUD starts fresh.
    if (!event.touching) {
        // The stylus has just been lifted from a sticker it placed.
        if (event.lastTouching && m_pendingSticker != nullptr && !SoundUtil::isVOPlaying() &&
            getStickers().size() % kEncouragementEvery == 0) {
            narrate(s_STICKER_PROMPTS[dslib::Math::rand(2)], ics::WAIT, 0);
        }
        m_pendingSticker = nullptr;
        return;
    }

    const dslib::basic_sVector<int> screen = event.getTouchPos();
    // Touches on a HUD control are left to the HUD and never reach the room.
    if (Hud* hud = getHud().get(); hud != nullptr && hud->hasControlAt(screen)) return;
    // The screen point becomes a level point that follows the wrapping room, so every test below
    // uses level coordinates.
    const dslib::basic_sVector<int> at(WrapAreaSpriteObject::getWrappingTouchPos(1, dslib::basic_uVector<int>(screen)));

    // A continued touch only drags; it never taps actors or places another sticker.
    if (event.lastTouching) {
        // Dragged while the stylus stays down, wherever it goes.
        if (m_pendingSticker != nullptr) m_pendingSticker->setPosition(at);
        return;
    }

    // A new touch goes first to an actor under it and only falls through to the current tool when
    // no clickable or party thing is hit.
    if (GameActor* actor = getGameActorAt(at)) {
        if (actor->instanceOf(Clickable::CLASS_ID)) {
            playToggleSfx();
            auto* clickable = static_cast<Clickable*>(actor);
            // A banner changes every banner in the room; other clickables change only themselves.
            if (clickable->getSpawn().type == kBannerSpawnType) {
                changeBannerTheme();
            } else {
                clickable->changeTheme();
            }
            return;
        }
        if (actor->instanceOf(PartyInteractable::CLASS_ID)) {
            auto* interactable = static_cast<PartyInteractable*>(actor);
            playToggleSfx();
            // The look changes before the assistant comments, so playOrletVO reads the new
            // variant.
            interactable->changeVariant();
            playOrletVO(interactable);
            return;
        }
    }
    tapWithTool(at);
}

void PartyDeco::tapWithTool(dslib::basic_sVector<int> const& at)
{
    HudPartyDeco* hud = getDecoHud();
    if (hud == nullptr) return;
    if (hud->m_toolMode == HudPartyDeco::TOOL_STICKER) {
        // The drop sound plays even when the checks below then place no sticker.
        SoundUtil::playSFX(SFX_DROPSTICKER, kEffectVolume, true, false);
        const uint32_t id = hud->m_selectedStickerId;
        // Compared unsigned: a point above the level's top is outside the band as well.
        const uint32_t y = uint32_t(at.y >> 12);
        // No valid sticker id selected, or a tap at level height 185 or more (for example y =
        // 200), places nothing.
        if (id < StickerObject::kFirstId || id > StickerObject::kLastId || y >= kStickerBandHeight) return;
        if (getStickers().size() >= kMaxStickers) {
            // The cap message cuts off any running sequence and voice so it is heard at once.
            if (ics::Cutscene* cutscene = sequencer()) cutscene->terminate();
            SoundUtil::stopVO();
            narrate("PARTY_STICKER_TOOMANY", ics::WAIT, 0);
            return;
        }
        // The new sticker becomes the pending one, so dragging moves it until the stylus is
        // lifted.
        m_pendingSticker = spawnSticker(id, at);
    } else if (hud->m_toolMode == HudPartyDeco::TOOL_ERASER) {
        const dslib::basic_uVector<int> point(at);
        // Only the first sticker in list order whose box holds the point is erased, one per tap.
        for (StickerObject* sticker : getStickers()) {
            if (!WrapAreaSpriteObject::isPixelInBox(point, sticker->getAbsBoundingBox())) continue;
            SoundUtil::playSFX(SFX_ERASESTICKER, kEffectVolume, true, false);
            eraseSticker(sticker);
            return;
        }
    }
}

void PartyDeco::eraseSticker(StickerObject* sticker)
{
    // Clearing the pending pointer first keeps a drag from moving a removed sticker.
    if (sticker == m_pendingSticker) m_pendingSticker = nullptr;
    removeSticker(sticker);
}

// ---- room services

void PartyDeco::playToggleSfx()
{
    // The previous toggle sound is cut off when it is still playing, so quick taps restart the
    // sound rather than layer it.
    if (m_toggleSoundHandle != kNoSound && SoundUtil::isSFXPlaying(m_toggleSoundHandle)) {
        SoundUtil::stopSFX(m_toggleSoundHandle);
    }
    m_toggleSoundHandle = SoundUtil::playSFX(SFX_TOGGLE, kEffectVolume, true, false);
}

void PartyDeco::setWallpaperTheme(uint32_t theme)
{
    for (PartyBGSpriteObject* panel : getWallpaper()) panel->setTheme(theme);
}

void PartyDeco::changeBannerTheme()
{
    for (GameActor* actor : getSpawnedActors()) {
        // Only clickables of the banner spawn type change; other clickables keep their theme.
        if (actor->instanceOf(Clickable::CLASS_ID) && actor->getSpawn().type == kBannerSpawnType) {
            static_cast<Clickable*>(actor)->changeTheme();
        }
    }
}

void PartyDeco::playOrletVO(PartyInteractable* interactable)
{
    // Stays silent while a scripted sequence is playing so the comment does not talk over it.
    if (interactable == nullptr || (sequencer() != nullptr && sequencer()->isPlaying())) return;
    CVActor* orlet = getNPCInstance(1035, "ORLET");
    if (orlet == nullptr) return;
    // Only the eight party things in their two looks have a comment.
    const int type = interactable->getType();
    const unsigned variant = interactable->getVariant();
    // Types outside TYPE_BALLOON..TYPE_SETTING, and variants other than 0 and 1, have no line in
    // s_CLICKABLE_OBJECT_VO.
    if (type < int(InteractableDefs::TYPE_BALLOON) || type > int(InteractableDefs::TYPE_SETTING) || variant > 1) return;
    orlet->say(s_CLICKABLE_OBJECT_VO[unsigned(type - InteractableDefs::TYPE_BALLOON) * 2 + variant], CVActor::STATE_TALK,
               0);
}

// ---- HUD buttons

void PartyDeco::handleConfirmButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    // Each handler acts on DOWN only, so a press counts once rather than again on release.
    if (state != dslib::ButtonState::DOWN) return;
    SoundUtil::playSelectSFX();
    // The sound plays even when no decorating room is found.
    if (PartyDeco* level = getPartyDecoLevel()) level->m_machine->setState(STATE_OUTRO, ssmachine::ER_NORMAL);
}

void PartyDeco::handleHintButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    if (state != dslib::ButtonState::DOWN) return;
    SoundUtil::playHintSFX();
    if (PartyDeco* level = getPartyDecoLevel()) level->m_machine->setState(STATE_HINT, ssmachine::ER_NORMAL);
}

void PartyDeco::handlePrincessButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    handleWallpaperButton(state, kThemePrincess);
}

void PartyDeco::handleFlowerButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    handleWallpaperButton(state, kThemeFlower);
}

void PartyDeco::handleDiscoButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    handleWallpaperButton(state, kThemeDisco);
}

void PartyDeco::handleWallpaperButton(dslib::ButtonState::Type state, uint32_t theme)
{
    if (state != dslib::ButtonState::DOWN) return;
    if (PartyDeco* level = getPartyDecoLevel()) {
        level->playToggleSfx();
        level->setWallpaperTheme(theme);
    }
}

// ---- the machine

unsigned PartyDeco::stateTransDecisionHandler(unsigned state)
{
    // A room decorated before skips the demonstrations.
    const bool visited = the.m_pSave != nullptr && the.m_pSave->getHasVisitedPartyDeco();
    // Only FIRST_TIME_INTRO_TAP is replaced: a visited room goes straight to DECO and so skips
    // both demonstrations.
    return state == STATE_FIRST_TIME_INTRO_TAP && visited ? STATE_DECO : state;
}

ssmachine::TransResult PartyDeco::stateTransitionHandler(unsigned state)
{
    // Each entered state queues its script first; any state not listed fails the transition and
    // changes no controls.
    switch (state) {
    case STATE_START: break;
    case STATE_INTRO: playIntro(); break;
    case STATE_FIRST_TIME_INTRO_TAP: playTapObjectIntro(); break;
    case STATE_FIRST_TIME_INTRO_STICKER: playStickerIntro(); break;
    case STATE_DECO: enterDeco(); break;
    case STATE_HINT: playHint(); break;
    case STATE_OUTRO: enterOutro(); break;
    default: return ssmachine::TR_FAILED;
    }
    // The HUD controls are enabled, and the machine marked interruptible, only while decorating,
    // so the scripted states run without player input.
    setControlsActive(state == STATE_DECO);
    m_machine->m_isInterruptible = state == STATE_DECO ? 1 : 0;
    return ssmachine::TR_OK;
}

void PartyDeco::setControlsActive(bool active)
{
    HudPartyDeco* hud = getDecoHud();
    if (hud == nullptr) return;
    hud->setConfirmButtonEnabled(active);
    hud->setMovementButtonsEnabled(active);
    hud->setHintButtonEnabled(active);
    hud->setDecoButtonsTouchable(active);
}

void PartyDeco::enterDeco()
{
    save::Save* save = the.m_pSave;
    // A missing save counts as a first visit, but nothing is then read or written.
    const bool firstVisit = save == nullptr || !save->getHasVisitedPartyDeco();
    if (save != nullptr) {
        // The sticker-unlocked line is said only on a later visit. The flag is cleared on every
        // entry into decorating, including returns from a hint, so the line plays once.
        if (!firstVisit && save->getWasStickerUnlocked()) {
            queueDelay(kLineDelay);
            narrate("PARTYPREP_NA_INTRO2_SUB", ics::WAIT, kLineDelay);
        }
        save->setWasStickerUnlocked(false);
        if (firstVisit) save->setHasVisitedPartyDeco();
    }
    // The panning tutorial plays only until it has played once; the inactivity timer is reset so
    // an idle prompt does not come straight after it.
    if (!Hud::ms_hasPanningTutorialPlayed) {
        if (Hud* hud = getHud().get()) hud->playPanningTutorial();
        if (the.m_pPlayer != nullptr) the.m_pPlayer->resetInactiveTime();
    }
}

void PartyDeco::enterOutro()
{
    // Objects and stickers are saved before the farewell is queued and the room is left.
    saveObjects();
    saveStickers();
    if (CVActor* orlet = getNPCInstance(1035, "ORLET")) {
        orlet->say(s_PartyPrep_ORLET_OUTRO[unsigned(std::rand()) % 3], CVActor::STATE_TALK, 0);
    }
    // Home once the farewell has been said; the level's destructor writes the save file.
    queueCallback(&PartyDeco::exitPartyDecoCB, nullptr);
}

ssmachine::StateStatusId PartyDeco::handleInitState()
{
    // The start state ends once the game is in its idle phase, or at once when there is no game.
    return the.m_pGame == nullptr || the.m_pGame->m_phase == dslib::BaseGame::PHASE_IDLE ? SS_DONE : SS_RUNNING;
}

ssmachine::StateStatusId PartyDeco::handleIntro() { return waitForCutscene(); }
ssmachine::StateStatusId PartyDeco::handleFirstTimeIntroTap() { return waitForCutscene(); }
ssmachine::StateStatusId PartyDeco::handleFirstTimeIntroSticker() { return waitForCutscene(); }
// Decorating never ends by itself; the confirm button moves to the outro and the hint button to a
// hint.
ssmachine::StateStatusId PartyDeco::handleDeco() { return SS_RUNNING; }
ssmachine::StateStatusId PartyDeco::handleHint() { return waitForCutscene(); }
// The outro never finishes; the room is left through exitPartyDecoCB.
ssmachine::StateStatusId PartyDeco::handleOutro() { return SS_RUNNING; }

// ---- scripted steps

void PartyDeco::playIntro()
{
    narrate("PARTYPREP_NA_INTRO1", ics::WAIT, kLineDelay);
    CVActor* orlet = getNPCInstance(1035, "ORLET");
    if (orlet == nullptr) return;
    const bool firstVisit = the.m_pSave == nullptr || !the.m_pSave->getHasVisitedPartyDeco();
    const unsigned line = firstVisit ? 1u : unsigned(std::rand() & 1) + 2u;
    orlet->say("PARTYPREP_ORLET_INTRO" + std::to_string(line), CVActor::STATE_TALK, 0);
}

void PartyDeco::playTapObjectIntro()
{
    queueDelay(kLineDelay);
    narrate("PARTYPREP_NA_INTRO2", ics::DONT_WAIT, kLineDelay);

    const dslib::Camera2D* camera = theDSLib.m_pCamera2D;
    // Left edge of the view in whole pixels; without a camera it is taken as 0.
    const int left = camera != nullptr ? camera->getTopLeft().x >> 12 : 0;
    PartyInteractable* shown = nullptr;
    for (Interactable* interactable : getInteractables()) {
        const dslib::basic_sBox<int> box = interactable->getAbsBoundingBox();
        // The first interactable whose whole box lies between left and left + LCD_WIDTH is shown:
        // with left = 100, a box from 120 to 180 qualifies when 180 <= 100 + LCD_WIDTH.
        if ((box.minX >> 12) >= left && (box.maxX >> 12) <= left + dslib::LCD_WIDTH) {
            shown = static_cast<PartyInteractable*>(interactable);
            break;
        }
    }
    // With no party thing fully on screen, only the narration is queued.
    if (shown == nullptr) return;

    dslib::NewSpriteObject* stylus = &getStylus();
    // The stylus is placed at once; it stays hidden until its show callback runs after the pause.
    stylus->setPosition(centreOf(shown->getAbsBoundingBox()));
    queueDelay(kDemoStartPause);
    queueCallback(&PartyDeco::setCameraIndex3DCallback, stylus);
    queueCallback(&PartyDeco::showSpriteCallback, stylus);
    for (unsigned i = 0; i < kDemoTaps; ++i) {
        queueCallback(&PartyDeco::playAnimOnceCallback, stylus);
        queueDelay(kTapTicks);
        queueCallback(&PartyDeco::changeVariantCallback, shown);
        queueDelay(kAfterTapTicks);
    }
    queueCallback(&PartyDeco::hideSpriteCallback, stylus);
}

void PartyDeco::playStickerIntro()
{
    // The stylus is placed on the sticker button's centre at once. The steps queued below run
    // later, in order, on the sequencer.
    narrate("PARTYPREP_NA_INTRO3", ics::WAIT, kLineDelay);
    HudPartyDeco* hud = getDecoHud();
    dslib::NewSpriteObject* stylus = &getStylus();
    if (hud != nullptr) {
        if (const dslib::Object* button = hud->getObject(hud->getButtonName(kStickerButtonDemo))) {
            stylus->setPosition(centreOf(button->getAbsBoundingBox()));
        }
    }
    // The stylus picks the sticker over the HUD, then places two in the room; both go again.
    queueCallback(&PartyDeco::setCameraIndex2DCallback, stylus);
    queueCallback(&PartyDeco::showSpriteCallback, stylus);
    queueCallback(&PartyDeco::playAnimOnceCallback, stylus);
    queueDelay(kTapTicks);
    queueCallback(&HudPartyDeco::selectStickerButton1Callback, hud);
    queueDelay(kAfterTapTicks);
    queueCallback(&PartyDeco::setCameraIndex3DCallback, stylus);
    queueCallback(&PartyDeco::moveSpriteToStickerPos1Callback, stylus);
    queueCallback(&PartyDeco::playAnimOnceCallback, stylus);
    queueDelay(kTapTicks);
    queueCallback(&PartyDeco::spawnStickerAtPos1Callback, this);
    queueDelay(kAfterTapTicks);
    queueCallback(&PartyDeco::moveSpriteToStickerPos2Callback, stylus);
    queueCallback(&PartyDeco::playAnimOnceCallback, stylus);
    queueDelay(kTapTicks);
    queueCallback(&PartyDeco::spawnStickerAtPos2Callback, this);
    queueDelay(kAfterTapTicks);
    queueCallback(&PartyDeco::hideSpriteCallback, stylus);
    // The two calls take off the two demonstration stickers, which are the last two in the list.
    queueCallback(&PartyDeco::removeLastStickerCallback, this);
    queueCallback(&PartyDeco::removeLastStickerCallback, this);
    // Clearing the selection afterwards leaves no sticker chosen when decorating starts.
    queueCallback(&HudPartyDeco::clearSelectedStickerCallback, hud);
}

void PartyDeco::playStickerHint() { narrate("CS_PARTYPREP_NARR_HELP2", ics::WAIT, kLineDelay); }

void PartyDeco::playHint()
{
    // Hints alternate, starting with the tap demonstration and then the sticker narration.
    if (m_hintToggle == 0) {
        playTapObjectIntro();
    } else {
        playStickerHint();
    }
    m_hintToggle = (m_hintToggle + 1) % 2;
}

// ---- sequencer callbacks

void PartyDeco::showSpriteCallback(void* sprite)
{
    if (sprite != nullptr) asSprite(sprite)->setVisible(true);
}

void PartyDeco::hideSpriteCallback(void* sprite)
{
    if (sprite != nullptr) asSprite(sprite)->setVisible(false);
}

void PartyDeco::setCameraIndex2DCallback(void* sprite)
{
    if (sprite != nullptr) asSprite(sprite)->setCameraIndices(0, 0);
}

void PartyDeco::setCameraIndex3DCallback(void* sprite)
{
    if (sprite != nullptr) asSprite(sprite)->setCameraIndices(1, 1);
}

void PartyDeco::moveSpriteToStickerPos1Callback(void* sprite)
{
    if (sprite != nullptr) asSprite(sprite)->setPosition(STICKER_POS1);
}

void PartyDeco::moveSpriteToStickerPos2Callback(void* sprite)
{
    if (sprite != nullptr) asSprite(sprite)->setPosition(STICKER_POS2);
}

void PartyDeco::spawnStickerCallback(void* deco, dslib::basic_sVector<int> const& position)
{
    if (deco == nullptr) return;
    auto* level = static_cast<PartyDeco*>(deco);
    const HudPartyDeco* hud = level->getDecoHud();
    // Uses the sticker the HUD has selected, which the demonstration sets with
    // selectStickerButton1Callback; without a valid selection nothing is placed.
    const uint32_t id = hud != nullptr ? hud->m_selectedStickerId : HudPartyDeco::kNoSticker;
    if (id >= StickerObject::kFirstId && id <= StickerObject::kLastId) level->spawnSticker(id, position);
}

void PartyDeco::spawnStickerAtPos1Callback(void* deco) { spawnStickerCallback(deco, STICKER_POS1); }

void PartyDeco::spawnStickerAtPos2Callback(void* deco) { spawnStickerCallback(deco, STICKER_POS2); }

void PartyDeco::removeLastStickerCallback(void* deco)
{
    if (deco == nullptr) return;
    auto* level = static_cast<PartyDeco*>(deco);
    // Removes the list's last sticker through eraseSticker, so a pending sticker is forgotten too;
    // an empty list does nothing.
    if (!level->getStickers().empty()) level->eraseSticker(level->getStickers().back());
}

void PartyDeco::changeVariantCallback(void* interactable)
{
    if (interactable != nullptr) static_cast<PartyInteractable*>(interactable)->changeVariant();
}

void PartyDeco::playAnimOnceCallback(void* sprite)
{
    if (sprite != nullptr) asSprite(sprite)->playAnim(false, false);
}

// Returns home with FROM_PARTY_DECO, so the home room greets the player as coming from decorating.
void PartyDeco::exitPartyDecoCB(void*) { StateUtil::gotoHome(OrletEvents::FROM_PARTY_DECO); }

}  // namespace game
