/*
 * Defines the assistant's animation map, its state table and its idle behaviour. stateUpdate runs
 * the current state's row, then runs the common per-frame update only if the row left the owner
 * alive. Only stateIdle is replaced here: at home a fresh touch gives a laugh or a dance while a
 * voice-over plays, and otherwise the next reaction line. Both constructors pass the same table,
 * handler and counts, and differ only in placing the actor by spawn or by position.
 */
#include "game/characters/Orlet.h"

#include <cstdlib>
#include <string>

#include "game/states/HomeState.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

constexpr unsigned kStates = 11;
constexpr unsigned kPartyLines = 2;
// m_tapLine cycles from 1 to 7, and each value is appended to HOME_REACTION_AUDIO_PREFIX to form
// the line's audio key.
constexpr uint32_t kReactionLines = 7;

}  // namespace

const GameActor2D::AnimationMapData OrletAnimationData[11] = {
    {0, "Orlet_Idle", nullptr, true},      {1, "Orlet_Idle", nullptr, false},    {2, "Orlet_Timeout1", nullptr, true},
    {3, "Orlet_Timeout1", nullptr, true},  {4, "Orlet_Idle", nullptr, true},     {5, "Orlet_Talk_In", nullptr, true},
    {6, "Orlet_Talk1", nullptr, true},     {7, "Orlet_Talk_Out", nullptr, false}, {8, "Orlet_Laugh", nullptr, true},
    {9, "Orlet_Surprise", nullptr, true},  {10, "Orlet_Dance", nullptr, true},
};

const char* const OrletStateHandler::HOME_REACTION_AUDIO_PREFIX = "HOME_ORLET_TAP";

void (OrletStateHandler::*const OrletStateHandler::ms_OrletStateTable[11])() = {
    &OrletStateHandler::stateIdle,     &OrletStateHandler::stateIdle,   &OrletStateHandler::stateTimeOut,
    &OrletStateHandler::stateTimeOut,  &OrletStateHandler::stateInactivityPrompt,
    &OrletStateHandler::stateTalkIn,   &OrletStateHandler::stateTalk,   &OrletStateHandler::stateTalkOut,
    &OrletStateHandler::stateLaugh,    &OrletStateHandler::stateSurprise, &OrletStateHandler::stateDance,
};

void OrletStateHandler::stateUpdate()
{
    if (!runStateRow(ms_OrletStateTable)) {
        return;
    }
    CVActorStateHandler::stateUpdate();
}

void OrletStateHandler::stateIdle()
{
    if (currentGameStateId() != HomeState::ID) {
        CVActorStateHandler::stateIdle();
        return;
    }
    if (!isOwnerFreshlyTouched()) {
        handleCommonIdleActions();
        return;
    }
    handleCommonAchievementOnTouch();
    if (SoundUtil::isVOPlaying()) {
        // The low bit of rand picks laugh or dance at about even odds, and the reaction counter
        // does not advance.
        setNewState((std::rand() & 1) != 0 ? CVActor::STATE_LAUGH : CVActor::STATE_DANCE);
        return;
    }
    // 0 becomes 1, 3 becomes 4 and 7 wraps to 1.
    m_tapLine = m_tapLine % kReactionLines + 1;
    // With no character the counter has still advanced, so that line is skipped.
    if (CVActor* orlet = character()) {
        orlet->say(HOME_REACTION_AUDIO_PREFIX + std::to_string(m_tapLine), CVActor::STATE_TALK, 0);
    }
}

Orlet::Orlet(const dslib::SpawnObject* spawn, const char* basePath)
    : CVActor(spawn, basePath, OrletAnimationData, new OrletStateHandler(), kStates, kStates, kPartyLines)
{
}

Orlet::Orlet(dslib::basic_sVector<int> position, const char* basePath)
    : CVActor(position, basePath, OrletAnimationData, new OrletStateHandler(), kStates, kStates, kPartyLines)
{
}

Orlet::~Orlet() = default;

bool Orlet::instanceOf(unsigned id) const
{
    return id == CLASS_ID || CVActor::instanceOf(id);
}

}  // namespace game
