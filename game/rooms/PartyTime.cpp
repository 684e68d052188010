/*
 * Runs party time as a state machine. The constructor builds the hidden switch and confetti
 * sprites, wires the HUD buttons to static handlers, and gives the machine its transitions,
 * per-state operations and default next states. Each frame, update runs the level and then the
 * machine, which polls the current state's operation. The scripted states return SS_DONE once
 * their sound, animation, touch or cutscene has finished. The party and quit-confirm states always
 * return SS_RUNNING and change only through the buttons. Entering a state goes through
 * stateTransitionHandler and enterState.
 */
#include "game/rooms/PartyTime.h"

#include <cstdlib>
#include <string>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/Math.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/scene/BaseGame.h"
#include "game/characters/CVActor.h"
#include "game/characters/Clickable.h"
#include "game/characters/NPC.h"
#include "game/characters/OrletComposite.h"
#include "game/cutscenes/Cutscene.h"
#include "game/rooms/PartyInteractable.h"
#include "game/save/Save.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/shell/HudParty.h"
#include "game/shell/Player.h"
#include "game/states/PartyState.h"
#include "game/util/BitCount.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"
#include "game/util/WrapAreaSpriteObject.h"

namespace game {

namespace {

using Handle = dslib::ResourceRef<dslib::ResourceData, 0>;
using ssmachine::SS_DONE;
using ssmachine::SS_RUNNING;

// The confetti share the cover's priority, and the switch is 10 above it, at 170.
constexpr int kCoverPriority = 160;
constexpr int kSwitchPriority = kCoverPriority + 10;
constexpr unsigned char kLightsVolume = 65;
constexpr unsigned char kFanfareVolume = 80;
// Cutscene delay queued after the switch flips; handleLightSwitchUp waits while the sequencer
// plays, so the room stays dark for this pause after the animation.
constexpr int kSwitchPause = 30;
constexpr int kLineDelay = 20;
// Eight party-thing types, 5..12, which fit as bits 5..12 of the 16-bit touch word.
constexpr int kFirstInteractableType = 5;
constexpr int kLastInteractableType = 12;
// The record's bit word: character ids and interactable types above this are not kept.
constexpr unsigned kMaskBits = 16;

// The sprite is always left hidden; a null root leaves it unattached. Both camera indices are set
// to the same camera.
void initSprite(dslib::NewSpriteObject& sprite, const char* resource, int priority, int camera, dslib::Object* root)
{
    sprite.setResource(resource, true);
    sprite.setPriority(priority);
    sprite.setCameraIndices(camera, camera);
    if (root != nullptr) root->add(&sprite);
    sprite.setVisible(false);
}

// May be null; every caller here checks before queueing a line, delay or termination.
ics::Cutscene* sequencer() { return the.m_pCutscene; }

// With no sequencer the line is dropped silently rather than played directly.
void narrate(const char* line, int delay)
{
    if (ics::Cutscene* cutscene = sequencer()) cutscene->dialog(line, ics::WAIT, delay);
}

// Converts between 20.12 fixed point and whole pixels. For example, 23168 >> 12 = 5 and 5 << 12 =
// 20480, so a round trip drops the fraction. The shift goes through uint32_t so that negative
// pixel counts shift without undefined behaviour.
int wholePixels(int fixed) { return fixed >> 12; }
int fixedPixels(int pixels) { return int(uint32_t(pixels) << 12); }

}  // namespace

// enterState picks one of these at random (rand() % 5) for the assistant's opening line.
const char* const PartyTime::s_ORLET_START[5] = {"CS_PARTYPREP_ORLET_7", "PARTY_ORLET_START1", "PARTY_ORLET_START2",
                                                 "PARTY_ORLET_START3", "PARTY_ORLET_START4"};
// m_promptIndex starts at 1, so the first prompt is (1 + 1) & 1 = 0, "PARTY_NARR_MOVEDIRECTION".
// The index then flips on every call.
const char* const PartyTime::s_INACTIVITY_PROMPTS[2] = {"PARTY_NARR_MOVEDIRECTION", "PARTY_INSTRUCTION_4"};

// The new HUD is handed to PartyLevel, which takes it as the level's HUD.
PartyTime::PartyTime()
    : PartyLevel(new HudParty()),
      m_switch(Handle(), dslib::NewSpriteObject::TYPE_BILLBOARD, true),
      m_confetti{{Handle(), dslib::NewSpriteObject::TYPE_BILLBOARD, true},
                 {Handle(), dslib::NewSpriteObject::TYPE_BILLBOARD, true},
                 {Handle(), dslib::NewSpriteObject::TYPE_BILLBOARD, true}}
{
    // The switch stays on the screen whatever the view; the confetti fall in the room.
    initSprite(m_switch, LIGHT_SWITCH_DOWN_RESOURCE, kSwitchPriority, 0, getWorldRoot());
    // Screen centre in 20.12 on camera 0, so the switch stays fixed while the room view pans.
    m_switch.setPosition(dslib::basic_sVector<int>(fixedPixels(dslib::LCD_WIDTH_HALF),
                                                   fixedPixels(dslib::LCD_HEIGHT_HALF), 0));
    for (dslib::NewSpriteObject& confetti : m_confetti) {
        initSprite(confetti, CONFETTI_RESOURCE, kCoverPriority, 1, getWorldRoot());
    }

    // Without a HUD no buttons are wired, and the party can only be left by other means.
    if (Hud* hud = getHud().get()) {
        hud->registerButtonHandler(hud->getButtonName(Hud::BUTTON_BACK), &PartyTime::handleBackButton);
        hud->registerButtonHandler(hud->getButtonName(Hud::BUTTON_CONFIRM), &PartyTime::handleConfirmButton);
        hud->registerButtonHandler(hud->getButtonName(10), &PartyTime::handleQuitYesButton);
        hud->registerButtonHandler(hud->getButtonName(11), &PartyTime::handleQuitNoButton);
    }

    // The scripted states form a single chain; from the party, only quit confirmation is listed,
    // and it leads back.
    ssmachine::AllowedTransitionMap allowed{
        {STATE_START, {STATE_INTRO_NARR}},
        {STATE_INTRO_NARR, {STATE_INTRO_ORLET}},
        {STATE_INTRO_ORLET, {STATE_LIGHT_SWITCH_DOWN}},
        {STATE_LIGHT_SWITCH_DOWN, {STATE_LIGHT_SWITCH_UP}},
        {STATE_LIGHT_SWITCH_UP, {STATE_CONFETTI}},
        {STATE_CONFETTI, {STATE_PELLINE_START}},
        {STATE_PELLINE_START, {STATE_PARTY}},
        {STATE_PARTY, {STATE_QUIT_CONFIRM}},
        {STATE_QUIT_CONFIRM, {STATE_PARTY}},
    };
    ssmachine::StateOpMap ops{
        {STATE_START, ssmachine::StateOp(this, &PartyTime::handleInitState)},
        {STATE_INTRO_NARR, ssmachine::StateOp(this, &PartyTime::handleIntroNarr)},
        {STATE_INTRO_ORLET, ssmachine::StateOp(this, &PartyTime::handleIntroOrlet)},
        {STATE_LIGHT_SWITCH_DOWN, ssmachine::StateOp(this, &PartyTime::handleLightSwitchDown)},
        {STATE_LIGHT_SWITCH_UP, ssmachine::StateOp(this, &PartyTime::handleLightSwitchUp)},
        {STATE_CONFETTI, ssmachine::StateOp(this, &PartyTime::handleConfetti)},
        {STATE_PELLINE_START, ssmachine::StateOp(this, &PartyTime::handlePellineStart)},
        {STATE_PARTY, ssmachine::StateOp(this, &PartyTime::handlePartyTime)},
        {STATE_QUIT_CONFIRM, ssmachine::StateOp(this, &PartyTime::doNothing)},
    };
    ssmachine::DefaultNextStateMap next{
        {STATE_START, STATE_INTRO_NARR},          {STATE_INTRO_NARR, STATE_INTRO_ORLET},
        {STATE_INTRO_ORLET, STATE_LIGHT_SWITCH_DOWN}, {STATE_LIGHT_SWITCH_DOWN, STATE_LIGHT_SWITCH_UP},
        {STATE_LIGHT_SWITCH_UP, STATE_CONFETTI},  {STATE_CONFETTI, STATE_PELLINE_START},
        {STATE_PELLINE_START, STATE_PARTY},       {STATE_PARTY, STATE_QUIT_CONFIRM},
        {STATE_QUIT_CONFIRM, STATE_PARTY},
    };
    auto* machine = new ssmachine::SimpleStateMachine(
        allowed, ops, next, ssmachine::DecisionDelegate(this, &PartyTime::stateTransDecisionHandler),
        ssmachine::TransitionDelegate(this, &PartyTime::stateTransitionHandler), STATE_PARTY);
    machine->m_name = "PartyTime";
    // Kept before the first state is entered: its entry sets the machine's interruptible flag.
    m_machine = dslib::Ref<ssmachine::SimpleStateMachine>(machine);
    // Entering the start state runs enterState through the transition delegate, which hides the
    // HUD until Pelline's state shows it again.
    machine->setState(STATE_START, ssmachine::ER_NORMAL);
}

PartyTime::~PartyTime()
{
    // The machine's delegates point here.
    m_machine = dslib::Ref<ssmachine::SimpleStateMachine>();
}

HudParty* PartyTime::getPartyHud() const { return static_cast<HudParty*>(getHud().get()); }

// The level updates first, so the state operations see this frame's objects and camera.
void PartyTime::update()
{
    PartyLevel::update();
    m_machine->update();
}

// kNoState holds before the constructor sets the first state. Input in the start state is dropped
// until the game goes idle.
void PartyTime::handleInput(const dslib::InputEvent& event)
{
    const unsigned state = m_machine->m_curState;
    if (state != STATE_START && state != ssmachine::SimpleStateMachine::kNoState) {
        GameLevelStandard::handleInput(event);
    }
}

const char* PartyTime::getInactivityPromptFileName()
{
    switch (m_machine->m_curState) {
    case STATE_PARTY:
        m_promptIndex = (m_promptIndex + 1) & 1;
        return s_INACTIVITY_PROMPTS[m_promptIndex];
    case STATE_QUIT_CONFIRM: return "PARTY_NA_END_CONFIRM";
    default: return nullptr;
    }
}

// Every interactable is treated as a PartyInteractable. Disabling lowers the whole touch mask of
// each character, but enabling raises only FLAG_TOUCHABLE.
void PartyTime::setPartyInteractionEnabled(bool enabled)
{
    for (Interactable* interactable : getInteractables()) {
        static_cast<PartyInteractable*>(interactable)->setInteractionEnabled(enabled);
    }
    for (Clickable* clickable : getClickables()) clickable->setTouchEnabled(enabled);
    for (CVActor* character : getPartyCharacters()) {
        if (enabled) {
            character->raiseFlags(dslib::Object::FLAG_TOUCHABLE);
        } else {
            character->lowerFlags(dslib::Object::FLAG_TOUCH_MASK);
        }
    }
    if (getCameraLead()) getCameraLead()->setMovementEnabled(enabled);
}

// The composite figure takes a character id from the same counter as the party characters, so it
// counts: without it the character holding the highest id could never be recorded and the record
// would be complete one character short.
unsigned PartyTime::characterCount() const
{
    return unsigned(getPartyCharacters().size()) + (getOrletComposite() ? 1u : 0u);
}

// Example: with five characters and the composite, characterCount is 6, so ids 1..6 are kept as
// bits 1..6. Id 0 and id 7 are ignored.
void PartyTime::noteTouchedPartyCharacter(int n)
{
    // Ids start at 1; 0 is what the shell reports for an object that is no character, and it must not
    // stand in for one. Ids past the bit word are not kept rather than shifted out of range.
    if (n < 1 || unsigned(n) > characterCount() || unsigned(n) >= kMaskBits) return;
    m_touchedCharacters = uint16_t(m_touchedCharacters | (1u << n));
}

// Type 5 sets bit 5; types outside 5..12 are ignored. Repeated touches leave the word unchanged.
void PartyTime::noteTouchedPartyInteractable(int type)
{
    if (type < kFirstInteractableType || type > kLastInteractableType) return;
    m_touchedInteractables = uint16_t(m_touchedInteractables | (1u << type));
}

// Bit 0 is never set, so the count of set bits equals characterCount only once every id from 1 to
// characterCount has been noted.
bool PartyTime::hasTouchedAllCharacters() const { return bitCount(m_touchedCharacters) == characterCount(); }

// Compares the number of distinct types touched with the number of interactables in the level.
bool PartyTime::hasTouchedAllInteractables() const
{
    return bitCount(m_touchedInteractables) == getInteractables().size();
}

bool PartyTime::hasTouchedAll() const { return hasTouchedAllCharacters() && hasTouchedAllInteractables(); }

// Each step returns null when there is no game, the current state is not the party state, or the
// party state is in decorating mode.
PartyTime* PartyTime::getPartyTimeLevel()
{
    if (the.m_pGame == nullptr) return nullptr;
    dslib::GameState* state = the.m_pGame->getCurrentState();
    if (state == nullptr || state->getId() != PartyState::ID) return nullptr;
    auto* party = static_cast<PartyState*>(state);
    // The party state builds a party-time level for every mode but decorating.
    if (party->getPartyLevelType() != PartyState::PARTY_TIME) return nullptr;
    return static_cast<PartyTime*>(party->getLevel());
}

// A press opens the quit confirmation; the back button does the same through this handler.
void PartyTime::handleConfirmButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    if (state != dslib::ButtonState::DOWN) return;
    if (PartyTime* level = getPartyTimeLevel()) level->m_machine->setState(STATE_QUIT_CONFIRM, ssmachine::ER_NORMAL);
}

void PartyTime::handleBackButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu)
{
    handleConfirmButton(state, menu);
}

// Cuts off the end-confirm line still playing, then returns to the party, whose entry hides the
// quit panel.
void PartyTime::handleQuitNoButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    if (state != dslib::ButtonState::DOWN) return;
    PartyTime* level = getPartyTimeLevel();
    if (level == nullptr) return;
    if (ics::Cutscene* cutscene = sequencer()) cutscene->terminate();
    SoundUtil::stopVO();
    level->m_machine->setState(STATE_PARTY, ssmachine::ER_NORMAL);
}

// The save is reset before leaving, so the level's destructor writes the undecorated room.
void PartyTime::handleQuitYesButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    if (state != dslib::ButtonState::DOWN || getPartyTimeLevel() == nullptr) return;
    // The next series of orders starts from an undecorated room; the level's destructor writes it.
    if (the.m_pSave != nullptr) the.m_pSave->initPartyData();
    SoundUtil::playSelectSFX();
    StateUtil::gotoHome(OrletEvents::NO_EVENT);
}

// Every requested state is accepted unchanged; refusal happens only in stateTransitionHandler.
unsigned PartyTime::stateTransDecisionHandler(unsigned state) { return state; }

// States above 8 fail. Only the party and quit-confirm states are marked interruptible, so the
// scripted surprise is not.
ssmachine::TransResult PartyTime::stateTransitionHandler(unsigned state)
{
    if (state > STATE_QUIT_CONFIRM) return ssmachine::TR_FAILED;
    enterState(state);
    m_machine->m_isInterruptible = state == STATE_PARTY || state == STATE_QUIT_CONFIRM ? 1 : 0;
    return ssmachine::TR_OK;
}

void PartyTime::enterState(unsigned state)
{
    Hud* hud = getHud().get();
    switch (state) {
    case STATE_START:
        if (hud != nullptr) hud->setHudVisible(false);
        break;
    case STATE_INTRO_NARR:
        setPartyInteractionEnabled(false);
        narrate("PARTY_NA_INTRO1", kLineDelay);
        break;
    case STATE_INTRO_ORLET: {
        // The assistant speaks through a character of class 1035 named "ORLET" when there is one;
        // otherwise the composite gets the line and starts talking.
        const char* line = s_ORLET_START[unsigned(std::rand()) % 5];
        if (CVActor* orlet = getNPCInstance(1035, "ORLET")) {
            orlet->say(line, CVActor::STATE_TALK, 0);
        } else if (OrletComposite* composite = getOrletComposite().get()) {
            composite->setVOKey(line);
            composite->setState(OrletComposite::OC_IDLE_TO_TALK);
        }
        break;
    }
    // The cover is shown and the assistant hidden, then the narrator asks for the switch.
    case STATE_LIGHT_SWITCH_DOWN:
        getCover().setVisible(true);
        m_switch.setVisible(true);
        if (CVActor* orlet = getNPCInstance(1035, "ORLET")) orlet->setVisible(false);
        if (getOrletComposite()) getOrletComposite()->setVisible(false);
        narrate("PARTY_INSTRUCTION_1", kLineDelay);
        break;
    case STATE_LIGHT_SWITCH_UP:
        // Cuts the instruction line so it does not overlap the lights sound.
        if (SoundUtil::isVOPlaying()) SoundUtil::stopVO();
        m_switch.setResource(LIGHT_SWITCH_UP_RESOURCE, true);
        // Played once: a looping switch would hold this state for ever.
        m_switch.playAnim(false, false);
        SoundUtil::playSFX(SFX_LIGHTS, kLightsVolume, true, false);
        if (ics::Cutscene* cutscene = sequencer()) cutscene->delay(kSwitchPause);
        break;
    case STATE_CONFETTI:
        SoundUtil::stopMusic();
        // The handle is kept so that handleConfetti can wait for the fanfare to end.
        m_fanfareHandle = SoundUtil::playSFX(SFX_FANFARE, kFanfareVolume, true, false);
        startConfetti();
        showGuests();
        break;
    case STATE_PELLINE_START: {
        // Interaction is re-enabled here after the intro. The confetti are hidden, the HUD is
        // shown and the bow line is queued ahead of the start line.
        setPartyInteractionEnabled(true);
        SoundUtil::playPartyMusic();
        if (the.m_pAchievements != nullptr) the.m_pAchievements->notePartyTimePlaythrough();
        for (dslib::NewSpriteObject& confetti : m_confetti) confetti.setVisible(false);
        if (hud != nullptr) hud->setHudVisible(true);
        if (CVActor* pelline = getNPCInstance(1033, "PELLINE")) {
            pelline->say("PARTY_PELLINE_START" + std::to_string(dslib::Math::rand(3) + 1), CVActor::STATE_TALK, 0);
        }
        if (NPC::ms_enableCustomBow) narrate("PARTY_NA_LOOKFORBOWS", kLineDelay);
        narrate("PARTY_NA_STARTPARTY", kLineDelay);
        break;
    }
    // Also reached from quit confirmation, so this re-enables touch and hides the quit panel if it
    // is open.
    case STATE_PARTY:
        setPartyInteractionEnabled(true);
        if (HudParty* party = getPartyHud(); party != nullptr && party->isQuitPanelVisible()) {
            party->setQuitPanelVisible(false);
        }
        break;
    // Any queued narration is terminated, so the confirm line plays after a short delay instead of
    // after it.
    case STATE_QUIT_CONFIRM:
        SoundUtil::playSelectSFX();
        if (ics::Cutscene* cutscene = sequencer()) {
            cutscene->terminate();
            SoundUtil::stopVO();
            cutscene->delay(kLineDelay);
            cutscene->dialog("PARTY_NA_END_CONFIRM", ics::WAIT, 0);
        } else {
            SoundUtil::stopVO();
        }
        setPartyInteractionEnabled(false);
        if (HudParty* party = getPartyHud()) party->setQuitPanelVisible(true);
        break;
    default: break;
    }
}

// Three sheets side by side from the view's left edge.
void PartyTime::startConfetti()
{
    const dslib::Camera2D* camera = theDSLib.m_pCamera2D;
    const dslib::basic_sVector<int> topLeft = camera != nullptr ? camera->getTopLeft() : dslib::basic_sVector<int>();
    const int y = fixedPixels(wholePixels(topLeft.y));
    int x = fixedPixels(wholePixels(topLeft.x));
    for (dslib::NewSpriteObject& confetti : m_confetti) {
        confetti.setPosition(dslib::basic_sVector<int>(x, y, 0));
        confetti.setVisible(true);
        confetti.playAnim(false, false);
        x = confetti.getAbsBoundingBox().maxX;
    }
}

// The lights come on on the guests and the hidden decorations; the host is surprised.
void PartyTime::showGuests()
{
    // Every character and decoration is made visible and the cover and switch are hidden.
    // Pelline's surprise is queued with WAIT.
    for (CVActor* character : getPartyCharacters()) {
        character->setVisible(true);
        character->setDefaultState(CVActor::STATE_IDLE);
    }
    if (getOrletComposite()) getOrletComposite()->setVisible(true);
    for (dslib::NewSpriteObject* sprite : getDecorSprites()) sprite->setVisible(true);
    getCover().setVisible(false);
    m_switch.setVisible(false);
    if (CVActor* pelline = getNPCInstance(1033, "PELLINE")) pelline->act(CVActor::STATE_SURPRISE, ics::WAIT);
}

// Without a game the start state ends at once; otherwise it waits for the idle phase.
ssmachine::StateStatusId PartyTime::handleInitState()
{
    return the.m_pGame == nullptr || the.m_pGame->m_phase == dslib::BaseGame::PHASE_IDLE ? SS_DONE : SS_RUNNING;
}

ssmachine::StateStatusId PartyTime::handleIntroNarr() { return waitForCutscene(); }

// The composite's empty voice key marks its line as finished; otherwise the state waits on the
// character's cutscene line.
ssmachine::StateStatusId PartyTime::handleIntroOrlet()
{
    // The composite clears its line when it returns to idle after saying it.
    if (OrletComposite* composite = getOrletComposite().get()) return composite->getVOKey().empty() ? SS_DONE : SS_RUNNING;
    return waitForCutscene();
}

// Polls the player's last input. Without a player or a fresh touch, the point stays at (0, 0) and
// is tested against the switch box.
ssmachine::StateStatusId PartyTime::handleLightSwitchDown()
{
    dslib::basic_uVector<int> point(0, 0, 0);
    if (const Player* player = the.m_pPlayer) {
        const dslib::InputEvent& event = player->getLastInputEvent();
        // Only a new touch counts: one that slides onto the switch does not.
        if (event.touching && !event.lastTouching) point = dslib::basic_uVector<int>(event.getTouchPos());
    }
    return WrapAreaSpriteObject::isPixelInBox(point, m_switch.getAbsBoundingBox()) ? SS_DONE : SS_RUNNING;
}

// The state runs while the animation plays unpaused, then while the sequencer plays the
// kSwitchPause delay.
ssmachine::StateStatusId PartyTime::handleLightSwitchUp()
{
    const uint8_t flags = m_switch.getAnimationFlags();
    const uint8_t playing = dslib::NewSpriteObject::ANIM_PLAYING;
    if ((flags & (playing | dslib::NewSpriteObject::ANIM_PAUSED)) == playing) return SS_RUNNING;
    const bool pausing = sequencer() != nullptr && sequencer()->isPlaying();
    return pausing ? SS_RUNNING : SS_DONE;
}

// With no fanfare handle the state ends at once, with no wait.
ssmachine::StateStatusId PartyTime::handleConfetti()
{
    if (m_fanfareHandle == kNoSound) return SS_DONE;
    return SoundUtil::isSFXPlaying(m_fanfareHandle) ? SS_RUNNING : SS_DONE;
}

ssmachine::StateStatusId PartyTime::handlePellineStart() { return waitForCutscene(); }

// The party states never finish on their own; only the button handlers move the machine.
ssmachine::StateStatusId PartyTime::handlePartyTime() { return SS_RUNNING; }

ssmachine::StateStatusId PartyTime::doNothing() { return SS_RUNNING; }

}  // namespace game
