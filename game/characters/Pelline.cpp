/*
 * Pelline, the host, as a CVActor driven by a thirteen-state handler. stateUpdate runs the handler
 * named for the current state in ms_PellineStateTable and only then the common update. Her idle
 * handler branches on the current game state. At home a fresh tap walks m_reactionCount through
 * the seven lines of PELLINE_HOME_REACTION_AUDIO_FILES and then one wordless reaction. In the
 * party room a tap gets a party reaction or one of her two extra animations.
 */
#include "game/characters/Pelline.h"

#include <cstdlib>

#include "game/states/HomeState.h"
#include "game/states/PartyState.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

// Both the animation map and the state table have this many rows, and it is passed to CVActor
// twice.
constexpr unsigned kStates = 13;
// Handed to CVActor as its last constructor argument; Tobble passes 0 there.
constexpr unsigned kPartyLines = 2;
// Taps that get a line before the wordless one; the count then starts again.
constexpr uint32_t kReactionTaps = 8;
// Highest line index sayLine is given from a tap count; a count above it gets the wordless
// reaction.
constexpr uint32_t kLastLine = 6;

}  // namespace

// Row n is state n; rows 11 and 12 are her own correct-answer and result states.
const GameActor2D::AnimationMapData PellineAnimationData[13] = {
    {0, "Pelline_Idle", nullptr, true},     {1, "Pelline_Idle", nullptr, false},
    {2, "Pelline_Timeout1", nullptr, true}, {3, "Pelline_CA3", nullptr, true},
    {4, "Pelline_Idle", nullptr, true},     {5, "Pelline_Talk_In", nullptr, true},
    {6, "Pelline_Talk1", nullptr, true},    {7, "Pelline_Talk_Out", nullptr, false},
    {8, "Pelline_Laugh", nullptr, true},    {9, "Pelline_Surprise", nullptr, true},
    {10, "Pelline_Dance", nullptr, true},   {11, "Pelline_CA1", nullptr, false},
    {12, "Pelline_Result", nullptr, false},
};

const char* const PellineStateHandler::PELLINE_HOME_REACTION_AUDIO_FILES[7] = {
    "CS_CUST_PELLINE_END",   "h_PEL_ThisIsFun_5",        "MG_BD_PELLINE_START2",  "MG_GENERIC_PELLINE_TRYANOTHER",
    "MG_BDS_PELLINE_START2", "MG_BDS_PELLINE_COMPLETE3", "MG_BDS_PELLINE_START3",
};

// Indexed by state id, one handler per row of PellineAnimationData; rows 0–1, 2–3 and 11–12 share
// a handler.
void (PellineStateHandler::*const PellineStateHandler::ms_PellineStateTable[13])() = {
    &PellineStateHandler::stateIdle,          &PellineStateHandler::stateIdle,
    &PellineStateHandler::stateTimeOut,       &PellineStateHandler::stateTimeOut,
    &PellineStateHandler::stateInactivityPrompt, &PellineStateHandler::stateTalkIn,
    &PellineStateHandler::stateTalk,          &PellineStateHandler::stateTalkOut,
    &PellineStateHandler::stateLaugh,         &PellineStateHandler::stateSurprise,
    &PellineStateHandler::stateDance,         &PellineStateHandler::stateCorrectAnswer,
    &PellineStateHandler::stateCorrectAnswer,
};

void PellineStateHandler::stateUpdate()
{
    // The common update runs only when runStateRow returns true.
    if (!runStateRow(ms_PellineStateTable)) {
        return;
    }
    CVActorStateHandler::stateUpdate();
}

void PellineStateHandler::stateIdle()
{
    // Any game state other than home goes to the party branch, and that branch does nothing
    // outside the party room.
    if (currentGameStateId() == HomeState::ID) {
        handleIdleStateInHomeLevel();
    } else {
        handleIdleStateInPartyLevel();
    }
}

bool PellineStateHandler::idleIn(uint32_t gameState)
{
    // idleIn takes the game state explicitly so that each branch rechecks the state it expects.
    if (currentGameStateId() != gameState) {
        return false;
    }
    if (!isOwnerFreshlyTouched()) {
        handleCommonIdleActions();
        return false;
    }
    // The achievement handling may destroy the owner; the watch lets the touch go unanswered in
    // that case, rather than acting through a dead object.
    dslib::Object::Watch owner(m_pOwner);
    handleCommonAchievementOnTouch();
    // True only for a fresh touch whose owner survived the achievement step.
    return !owner.gone();
}

void PellineStateHandler::handleIdleStateInHomeLevel()
{
    if (idleIn(HomeState::ID)) {
        handleHomeAreaTouchInIdle();
    }
}

void PellineStateHandler::handleHomeAreaTouchInIdle()
{
    // Checked again because this handler is public and can be reached without idleIn.
    if (!isOwnerFreshlyTouched()) {
        return;
    }
    // A tap during a voice-over gets a wordless reaction and does not advance m_reactionCount.
    if (SoundUtil::isVOPlaying()) {
        triggerNonVerbalReaction();
        return;
    }
    const uint32_t count = m_reactionCount;
    if (count + 1 > kReactionTaps) {
        m_reactionCount = 1;
        sayLine(0);
        return;
    }
    m_reactionCount = count + 1;
    if (count > kLastLine) {
        triggerNonVerbalReaction();
    } else {
        sayLine(count);
    }
}

void PellineStateHandler::sayLine(unsigned line)
{
    // No line is said when the handler has no character.
    if (CVActor* pelline = character()) {
        pelline->say(PELLINE_HOME_REACTION_AUDIO_FILES[line], CVActor::STATE_TALK, 0);
    }
}

void PellineStateHandler::triggerNonVerbalReaction()
{
    // Two separate draws: the first chooses the pair, the parity of the second chooses within it.
    const int a = std::rand();
    const int b = std::rand();
    const bool odd = (b & 1) != 0;
    // a % 4 is nonzero for three of four residues, so laugh or dance is chosen three times in
    // four.
    if (a % 4 != 0) {
        setNewState(odd ? CVActor::STATE_LAUGH : CVActor::STATE_DANCE);
    } else {
        setNewState(odd ? STATE_CORRECT_ANSWER : STATE_RESULT);
    }
}

void PellineStateHandler::handleIdleStateInPartyLevel()
{
    if (!idleIn(PartyState::ID)) {
        return;
    }
    // Three times in four the shared party reaction plays; otherwise one of her own two states
    // plays, chosen by a fresh draw's parity.
    if (std::rand() % 4 != 0) {
        reactToIdleTouchTrig();
    } else {
        setNewState((std::rand() & 1) != 0 ? STATE_CORRECT_ANSWER : STATE_RESULT);
    }
}

// The handler is created here and passed to CVActor with the animation map and the counts.
Pelline::Pelline(const dslib::SpawnObject* spawn, const char* basePath)
    : CVActor(spawn, basePath, PellineAnimationData, new PellineStateHandler(), kStates, kStates, kPartyLines)
{
}

Pelline::Pelline(dslib::basic_sVector<int> position, const char* basePath)
    : CVActor(position, basePath, PellineAnimationData, new PellineStateHandler(), kStates, kStates, kPartyLines)
{
}

Pelline::~Pelline() = default;

// Matches her own id, then defers to CVActor's chain.
bool Pelline::instanceOf(unsigned id) const
{
    return id == CLASS_ID || CVActor::instanceOf(id);
}

}  // namespace game
