/*
 * Tobble, a pet actor whose only behaviour beyond the common states is a tap reaction. A fresh
 * touch in idle reports the tap to achievements and the save, steps m_tapIndex round the three tap
 * states 11–13, and plays the matching sound from TOBBLE_TAP_VO. Each tap state returns to the
 * default when its animation completes.
 */
#include "game/characters/Tobble.h"

#include "game/save/Save.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

// Rows in the animation map and the state table; only rows 11–13 use their own animations.
constexpr unsigned kStates = 14;
// Tap states and tap sounds; m_tapIndex wraps at this count.
constexpr uint32_t kTaps = 3;
// Volume given to SoundUtil::playSFX for each tap sound.
constexpr unsigned char kTapVolume = 80;

}  // namespace

// Rows 0–10 all show the sitting idle; rows 11–13 are the three tap animations.
const GameActor2D::AnimationMapData TobbleAnimationData[14] = {
    {0, "Tobble_IdleSit", nullptr, true},  {1, "Tobble_IdleSit", nullptr, false}, {2, "Tobble_IdleSit", nullptr, true},
    {3, "Tobble_IdleSit", nullptr, true},  {4, "Tobble_IdleSit", nullptr, true},  {5, "Tobble_IdleSit", nullptr, true},
    {6, "Tobble_IdleSit", nullptr, true},  {7, "Tobble_IdleSit", nullptr, true},  {8, "Tobble_IdleSit", nullptr, true},
    {9, "Tobble_IdleSit", nullptr, true},  {10, "Tobble_IdleSit", nullptr, true}, {11, "Tobble_Tap1", nullptr, false},
    {12, "Tobble_Tap2", nullptr, false},   {13, "Tobble_Tap3", nullptr, false},
};

// Indexed by the same tap index as the tap state, so sound n goes with state 11 + n.
const char* const TobbleStateHandler::TOBBLE_TAP_VO[3] = {
    "INTERACTIVE_SFX_14.ogg",
    "INTERACTIVE_SFX_15.ogg",
    "INTERACTIVE_SFX_17.ogg",
};

// Indexed by state id; rows 11–13 all run stateTap.
void (TobbleStateHandler::*const TobbleStateHandler::ms_tobbleStateTable[14])() = {
    &TobbleStateHandler::stateIdle,    &TobbleStateHandler::stateIdle,     &TobbleStateHandler::stateTimeOut,
    &TobbleStateHandler::stateTimeOut, &TobbleStateHandler::stateInactivityPrompt,
    &TobbleStateHandler::stateTalkIn,  &TobbleStateHandler::stateTalk,     &TobbleStateHandler::stateTalkOut,
    &TobbleStateHandler::stateLaugh,   &TobbleStateHandler::stateSurprise, &TobbleStateHandler::stateDance,
    &TobbleStateHandler::stateTap,     &TobbleStateHandler::stateTap,      &TobbleStateHandler::stateTap,
};

void TobbleStateHandler::stateUpdate()
{
    // The common update runs only when runStateRow returns true.
    if (!runStateRow(ms_tobbleStateTable)) {
        return;
    }
    CVActorStateHandler::stateUpdate();
}

void TobbleStateHandler::stateIdle()
{
    // Without a fresh touch the idle handler does nothing, not even the common idle actions
    // Pelline runs.
    if (!isOwnerFreshlyTouched()) {
        return;
    }
    // Each global is checked, so a tap still animates when achievements or the save are absent.
    if (the.m_pAchievements != nullptr) {
        the.m_pAchievements->noteTobbleTap();
    }
    // Every tap is noted, not only the first: the save keeps the bit once anyway.
    if (CVActor* tobble = character(); tobble != nullptr && the.m_pSave != nullptr) {
        the.m_pSave->noteTouchedHomeCharacter(tobble->getCharacterId());
    }
    // Trace from 0: the first tap makes the index 1 (state 12), the next 2 (state 13), the third 0
    // (state 11), and so on.
    m_tapIndex = (m_tapIndex + 1) % kTaps;
    const uint32_t index = m_tapIndex;
    dslib::Object::Watch owner(m_pOwner);
    // The state changes before the sound; if the change destroyed the owner the sound is skipped.
    setNewState(kFirstTapState + index);
    if (owner.gone()) {
        return;
    }
    SoundUtil::playSFX(TOBBLE_TAP_VO[index], kTapVolume, true, false);
}

// The tap state only waits for idleOnComplete to take it back to the default.
void TobbleStateHandler::stateTap()
{
    idleOnComplete();
}

// Passes 0 where Pelline passes her party line count.
Tobble::Tobble(const dslib::SpawnObject* spawn, const char* basePath)
    : CVActor(spawn, basePath, TobbleAnimationData, new TobbleStateHandler(), kStates, kStates, 0)
{
}

Tobble::Tobble(dslib::basic_sVector<int> position, const char* basePath)
    : CVActor(position, basePath, TobbleAnimationData, new TobbleStateHandler(), kStates, kStates, 0)
{
}

Tobble::~Tobble() = default;

// Matches Tobble's own id, then defers to CVActor's chain.
bool Tobble::instanceOf(unsigned id) const
{
    return id == CLASS_ID || CVActor::instanceOf(id);
}

}  // namespace game
