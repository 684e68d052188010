/*
 * Gives every character its shared behaviour. The handler subscribes to engine input for as long
 * as it lives. Idle rows react to a fresh touch or else move toward a time-out. Reaction rows
 * return to the default state once the owner's animation stops. The talk rows follow the sequencer
 * and the voice-over. stateUpdate advances the time-out timer only while time-outs are enabled and
 * the handler is in its default state, and the idle row fires the time-out once the timer reaches
 * kTimeOutTicks and no sequence is playing.
 */
#include "game/characters/CVActorStateHandler.h"

#include "dslib/input/Input.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/RootObject.h"
#include "game/characters/CVActor.h"
#include "game/cutscenes/Cutscene.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/states/HomeState.h"
#include "game/states/PartyState.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"

namespace game {

namespace {

bool sequencerPlaying()
{
    return the.m_pCutscene != nullptr && the.m_pCutscene->isPlaying();
}

}  // namespace

CVActorStateHandler::CVActorStateHandler()
{
    if (const dslib::Input* input = the.m_pInput) {
        input->subscribeOnce(this);
    }
}

CVActorStateHandler::~CVActorStateHandler()
{
    if (const dslib::Input* input = the.m_pInput) {
        input->unsubscribe(this);
    }
}

void CVActorStateHandler::setDefaultState(unsigned state)
{
    GenericStateHandler::setDefaultState(state);
}

void CVActorStateHandler::setNewState(unsigned state)
{
    // A state change can remove the owner; when it does, no sound is played for it.
    dslib::Object::Watch owner(m_pOwner);
    GenericStateHandler::setNewState(state);
    if (owner.gone()) {
        return;
    }
    playAssociatedSound(state);
}

unsigned CVActorStateHandler::getDefaultState() const
{
    return GenericStateHandler::getDefaultState();
}

void CVActorStateHandler::stateUpdate()
{
    if (shouldUpdateTimeoutTimer()) {
        updateTimeOutTimer();
    }
}

uint32_t CVActorStateHandler::currentGameStateId()
{
    dslib::GameState* state = the.m_pGame != nullptr ? the.m_pGame->getCurrentState() : nullptr;
    return state != nullptr ? state->getId() : dslib::GameState::INVALID_GAMESTATE_ID;
}

CVActor* CVActorStateHandler::character() const
{
    return m_pOwner != nullptr && m_pOwner->instanceOf(CVActor::CLASS_ID) ? static_cast<CVActor*>(m_pOwner)
                                                                           : nullptr;
}

void CVActorStateHandler::playAssociatedSound(unsigned state)
{
    SoundUtil::playAssociatedStateSoundForCharacter(state, m_pOwner);
}

// ---- time-out

bool CVActorStateHandler::shouldUpdateTimeoutTimer()
{
    // The timer counts only in the default state, so a character busy reacting or talking does not
    // time out; outside that state the timer keeps its value.
    return m_timeOutEnabled && m_currentState == getDefaultState();
}

void CVActorStateHandler::updateTimeOutTimer()
{
    // Only the frame a touch begins resets the count, and holding a touch does not. At one tick
    // per frame, 150 frames reach kTimeOutTicks.
    if (m_lastInput.touching && !m_lastInput.lastTouching) {
        m_timeOutTimer = 0;
    } else {
        m_timeOutTimer += dslib::RootObject::ms_frameTime;
    }
}

bool CVActorStateHandler::canSwitchToTimeOutState()
{
    // While the sequencer plays, the timer keeps growing, so the time-out fires as soon as the
    // sequencer stops.
    return m_timeOutTimer >= kTimeOutTicks && !sequencerPlaying();
}

void CVActorStateHandler::switchToTimeOutState()
{
    // The flag flips before the switch: from false, this picks state 2 and leaves the flag true,
    // so the next time-out picks state 3.
    m_timeOutTimer = 0;
    const bool second = m_timeOutAlternate;
    m_timeOutAlternate = !m_timeOutAlternate;
    setNewState(second ? CVActor::STATE_TIME_OUT_2 : CVActor::STATE_TIME_OUT);
}

void CVActorStateHandler::handleCommonIdleActions()
{
    if (canSwitchToTimeOutState()) {
        switchToTimeOutState();
    }
}

// ---- touches

void CVActorStateHandler::handleCommonAchievementOnTouch()
{
    // m_touchNoted limits the report to one per handler.
    if (m_pOwner == nullptr || m_touchNoted || !isOwnerFreshlyTouched()) {
        return;
    }
    const dslib::GameStateID state = currentGameStateId();
    // At home the character's id goes to the save slot, and in the party the party rules handle
    // it. In any other game state the touch is still marked as noted without a report.
    if (state == HomeState::ID) {
        if (CVActor* actor = character(); actor != nullptr && the.m_pSave != nullptr) {
            the.m_pSave->noteTouchedHomeCharacter(actor->getCharacterId());
        }
    } else if (state == PartyState::ID) {
        StateUtil::handleCommonPartyAchievementOnTouchForCharacter(m_pOwner);
    }
    m_touchNoted = true;
}

bool CVActorStateHandler::reactToIdleTouchTrig()
{
    if (m_pOwner == nullptr || !isOwnerFreshlyTouched()) {
        return false;
    }
    // A party line takes precedence; a party animation plays only when no line starts.
    if (StateUtil::attemptToMakeCharacterTalkInParty(m_pOwner)) {
        return true;
    }
    StateUtil::triggerAncillaryCharacterAnimInParty(m_pOwner);
    return false;
}

// ---- state rows

void CVActorStateHandler::stateIdle()
{
    // A touched frame skips the time-out check; the helpers recheck the touch themselves.
    if (isOwnerFreshlyTouched()) {
        handleCommonAchievementOnTouch();
        reactToIdleTouchTrig();
    } else {
        handleCommonIdleActions();
    }
}

void CVActorStateHandler::idleOnComplete()
{
    // Without an owner the state holds.
    if (m_pOwner != nullptr && !m_pOwner->isAnimPlaying()) {
        setNewState(getDefaultState());
    }
}

void CVActorStateHandler::stateTimeOut() { idleOnComplete(); }
void CVActorStateHandler::stateCorrectAnswer() { idleOnComplete(); }
void CVActorStateHandler::stateWrongAnswer() { idleOnComplete(); }
void CVActorStateHandler::stateLaugh() { idleOnComplete(); }
void CVActorStateHandler::stateSurprise() { idleOnComplete(); }
void CVActorStateHandler::stateDance() { idleOnComplete(); }
void CVActorStateHandler::stateTalkOut() { idleOnComplete(); }

void CVActorStateHandler::stateInactivityPrompt() {}

void CVActorStateHandler::stateTalkIn()
{
    if (!sequencerPlaying()) {
        setNewState(getDefaultState());
    }
}

void CVActorStateHandler::stateTalk()
{
    // Any voice-over playing keeps the talk state, not only this character's.
    if (!SoundUtil::isVOPlaying()) {
        setNewState(CVActor::STATE_TALK_OUT);
    }
}

}  // namespace game
