/*
 * Drives one character sprite through five states (idle, talk, talk-in, talk-out and an extra one)
 * with a state machine whose handlers call back into the character. Construction first looks up
 * one animation per state under the path from getAnimBasePath, then runs the init delegate, which
 * by default builds the machine and enters idle. The machine's decision handler turns a talk
 * request into talk-in first. Its transition handler queues the line's voice on entering talk and
 * shows that state's animation. The talk handler keeps replaying talk animations until the voice
 * stops; say, act and sayWithNext only queue segments on the global cutscene.
 */
#include "game/cutscenes/CutsceneCharacter.h"

#include <cstdlib>
#include <utility>

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "game/shell/Globals.h"
#include "game/util/SoundUtil.h"

namespace game::cscharacter {

namespace {

// Returned by the decision handler when no machine exists.
constexpr unsigned kNoState = 0xFFFFFFFFu;
// Only a capacity hint: addAnimForState can still grow the talk list past it.
constexpr unsigned kSlotsPerState = 4;

// Suffixes of the animations of states 0 to 4: the extra state starts out on the idle animation.
char const* const kStateSuffixes[CutsceneCharacter::STATE_COUNT] = {"_Idle", "_Talk", "_Talk_In", "_Talk_Out",
                                                                     "_Idle"};

dslib::ResourceManager* resources()
{
    return theDSLib.m_pResourceManager;
}

// With no resource manager this yields an empty handle, which later makes a transition into that
// state fail.
CutsceneCharacter::Handle lookUp(std::string const& name)
{
    dslib::ResourceManager* manager = resources();
    return manager != nullptr ? manager->get(name) : CutsceneCharacter::Handle();
}

}  // namespace

// An empty delegate is replaced by the default machine builder. randomTalk starts false, so talk
// uses the first talk animation until it is set.
CutsceneCharacter::CutsceneCharacter(dslib::NewSpriteObject* sprite, std::string const& name,
                                     std::string const& subDirName, InitDelegate init)
    : CutsceneSprite(sprite),
      name(name),
      subDirName(subDirName),
      initDelegate(init.empty() ? InitDelegate(&CutsceneCharacter::initCutsceneCharacterState) : init),
      randomTalk(false)
{
    // Runs last because getAnimBasePath reads name and subDirName.
    this->init();
}

CutsceneCharacter::~CutsceneCharacter()
{
    // The machine's delegates point at this character: it goes first.
    stateMachine.dereference();
    stateAnims.clear();
}

// Resources must be loaded first: the default delegate enters idle at once, and the transition
// handler reads stateAnims[STATE_IDLE] to show its animation.
void CutsceneCharacter::init()
{
    initResources();
    if (!initDelegate.empty()) {
        initDelegate(this);
    }
}

void CutsceneCharacter::update()
{
    if (stateMachine) {
        stateMachine->update();
    }
}

bool CutsceneCharacter::isInState(unsigned state) const
{
    return stateMachine && stateMachine->m_curState == state;
}

bool CutsceneCharacter::hasState(unsigned state) const
{
    return stateMachine && stateMachine->isStateValid(state);
}

// Returns false, and does nothing, when no machine is installed.
bool CutsceneCharacter::goToState(unsigned state)
{
    return stateMachine && stateMachine->setState(state, ssmachine::ER_NORMAL);
}

void CutsceneCharacter::forceState(unsigned state)
{
    if (stateMachine) {
        stateMachine->setState(state, ssmachine::ER_FORCED);
    }
}

void CutsceneCharacter::exitCurState(ssmachine::ExitRequestType request)
{
    if (stateMachine) {
        stateMachine->exitCurState(request);
    }
}

// With no global cutscene the line is dropped silently.
void CutsceneCharacter::say(std::string_view key, unsigned state, ics::WaitOrNot wait, int delay)
{
    if (ics::Cutscene* cutscene = the.m_pCutscene) {
        cutscene->dialog(*this, key, state, wait, delay);
    }
}

// Unlike sayWithNext, an unknown state queues nothing here.
void CutsceneCharacter::act(unsigned state, ics::WaitOrNot wait)
{
    ics::Cutscene* cutscene = the.m_pCutscene;
    if (cutscene != nullptr && hasState(state)) {
        cutscene->anim(*this, state, wait);
    }
}

void CutsceneCharacter::sayWithNext(unsigned state)
{
    if (ics::Cutscene* cutscene = the.m_pCutscene) {
        cutscene->simultaneousDialog(*this, state);
    }
}

// Any other flag value plays nothing.
void CutsceneCharacter::playAnim(PlayAnimFlags flags) const
{
    if (sprite == nullptr) {
        return;
    }
    switch (flags) {
    case PLAY_ONCE:
        sprite->playAnim(false, false);
        break;
    case PLAY_LOOP:
        sprite->playAnim(true, false);
        break;
    case PLAY_ONCE_REVERSE:
        sprite->playAnim(false, true);
        break;
    case PLAY_LOOP_REVERSE:
        sprite->playAnim(true, true);
        break;
    default:
        break;
    }
}

// The resource is only swapped when it differs, so replaying the same talk clip just restarts it.
// An empty handle or missing sprite also skips playing.
void CutsceneCharacter::setResource(Handle const& resource, PlayAnimFlags flags) const
{
    if (!resource || sprite == nullptr) {
        return;
    }
    if (sprite->getResource() != resource) {
        sprite->setResource(resource, true);
    }
    playAnim(flags);
}

// With several talk animations, showing any one of them counts.
bool CutsceneCharacter::isCurResource(unsigned state) const
{
    if (!hasState(state) || sprite == nullptr || state >= stateAnims.size()) {
        return false;
    }
    for (Handle const& animation : stateAnims[state]) {
        if (animation && animation == sprite->getResource()) {
            return true;
        }
    }
    return false;
}

// Only slot 0 changes, so talk animations added by addAnimForState stay. An empty name clears
// talk-in, talk-out or extra, making later transitions into it return TR_FAILED, but leaves idle
// and talk as they were.
void CutsceneCharacter::setStateAnim(unsigned state, std::string const& resourceName)
{
    if (state >= STATE_COUNT || state >= stateAnims.size()) {
        return;
    }
    std::vector<Handle>& list = stateAnims[state];
    if (list.empty()) {
        list.emplace_back();
    }
    if (!resourceName.empty()) {
        list[0] = lookUp(resourceName);
    } else if (state != STATE_IDLE && state != STATE_TALK) {
        list[0] = Handle();
    }
}

// Only the talk state takes extra animations. For name "cat", no subdirectory and suffix "_Talk2"
// the path is "/characters/cat/cat_Talk2"; a failed lookup adds nothing.
void CutsceneCharacter::addAnimForState(unsigned state, std::string const& suffix)
{
    if (state != STATE_TALK || state >= stateAnims.size()) {
        return;
    }
    dslib::ResourceManager* manager = resources();
    if (manager == nullptr) {
        return;
    }
    Handle animation = manager->getNonSafe(getAnimBasePath() + suffix);
    if (animation) {
        stateAnims[state].push_back(animation);
    }
}

// For name "cat" and subDirName "winter": "/characters/cat/winter/cat".
std::string CutsceneCharacter::getAnimBasePath() const
{
    if (subDirName.empty()) {
        return "/characters/" + name + "/" + name;
    }
    return "/characters/" + name + "/" + subDirName + "/" + name;
}

// Every state holds one slot, but only talk reports a count; the others report 0.
unsigned CutsceneCharacter::getNumAnimForState(unsigned state) const
{
    if (state != STATE_TALK || state >= stateAnims.size()) {
        return 0;
    }
    return static_cast<unsigned>(stateAnims[state].size());
}

// Reloading drops any added talk animations. Forcing idle then puts the machine back into idle.
void CutsceneCharacter::resetSubDirName(std::string const& newSubDirName)
{
    subDirName = newSubDirName;
    initResources();
    forceState(STATE_IDLE);
}

// Each state ends with exactly one slot, possibly an empty handle. The extra state loads the
// "_Idle" animation too.
void CutsceneCharacter::initResources()
{
    stateAnims.clear();
    stateAnims.resize(STATE_COUNT);
    std::string const base = getAnimBasePath();
    for (unsigned state = 0; state < STATE_COUNT; ++state) {
        stateAnims[state].reserve(kSlotsPerState);
        stateAnims[state].push_back(lookUp(base + kStateSuffixes[state]));
    }
}

// Fisher–Yates shuffle of 0..n-1; n of 0 leaves the list empty.
void CutsceneCharacter::setUpRandIndexList(unsigned n)
{
    randIndexList.clear();
    for (unsigned i = 0; i < n; ++i) {
        randIndexList.push_back(i);
    }
    for (unsigned i = 1; i < n; ++i) {
        std::swap(randIndexList[i], randIndexList[static_cast<unsigned>(std::rand()) % (i + 1)]);
    }
}

// Pops from the back: after a shuffle to [2,0,1] the picks are 1, then 0, then 2. An empty list
// gives 0.
unsigned CutsceneCharacter::getRandomIndex(unsigned& index)
{
    index = 0;
    if (!randIndexList.empty()) {
        index = randIndexList.back();
        randIndexList.pop_back();
    }
    return index;
}

// The transitions form the cycle idle → talk-in → talk → talk-out → idle. Extra may leave for any
// of the four, but no allowed transition leads into it. Each state's default next follows the
// cycle, and extra falls back to idle.
void CutsceneCharacter::initCutsceneCharacterState(CutsceneCharacter* character)
{
    if (character == nullptr) {
        return;
    }
    using Op = ssmachine::StateOp;
    Op const simple(character, &CutsceneCharacter::handleSimpleState);
    ssmachine::StateOpMap ops{
        {STATE_IDLE, simple},     {STATE_TALK, Op(character, &CutsceneCharacter::handleTalkState)},
        {STATE_TALK_IN, simple},  {STATE_TALK_OUT, simple},
        {STATE_EXTRA, simple},
    };
    ssmachine::AllowedTransitionMap allowed{
        {STATE_IDLE, {STATE_TALK_IN}},
        {STATE_TALK, {STATE_TALK_OUT}},
        {STATE_TALK_IN, {STATE_TALK}},
        {STATE_TALK_OUT, {STATE_IDLE}},
        {STATE_EXTRA, {STATE_IDLE, STATE_TALK_IN, STATE_TALK, STATE_TALK_OUT}},
    };
    ssmachine::DefaultNextStateMap next{
        {STATE_IDLE, STATE_TALK_IN}, {STATE_TALK, STATE_TALK_OUT}, {STATE_TALK_IN, STATE_TALK},
        {STATE_TALK_OUT, STATE_IDLE}, {STATE_EXTRA, STATE_IDLE},
    };
    character->installMachine(allowed, ops, next);
}

void CutsceneCharacter::installMachine(ssmachine::AllowedTransitionMap& allowed, ssmachine::StateOpMap& ops,
                                       ssmachine::DefaultNextStateMap& next)
{
    auto* machine = new ssmachine::SimpleStateMachine(
        allowed, ops, next, ssmachine::DecisionDelegate(this, &CutsceneCharacter::stateTransDecisionHandler),
        ssmachine::TransitionDelegate(this, &CutsceneCharacter::stateTransitionHandler), STATE_IDLE);
    machine->m_name = name;
    // Stored before the first state is entered: the transition handler sets its interruptible flag.
    stateMachine = dslib::Ref<ssmachine::SimpleStateMachine>(machine);
    machine->setState(STATE_IDLE, ssmachine::ER_NORMAL);
}

// Reports done once the sprite animation stops, letting the machine move on to the default next
// state.
ssmachine::StateStatusId CutsceneCharacter::handleSimpleState()
{
    return isAnimPlaying() ? ssmachine::SS_RUNNING : ssmachine::SS_DONE;
}

ssmachine::StateStatusId CutsceneCharacter::handleTalkState()
{
    if (isAnimPlaying()) {
        return ssmachine::SS_RUNNING;
    }
    return continueTalking();
}

// Done as soon as the voice stops, so the machine moves on to talk-out. Otherwise it plays the
// next shuffled talk clip, refilling the shuffle when it runs out, or replays the current clip.
// With 3 talk clips, each round shows all three before any repeats.
ssmachine::StateStatusId CutsceneCharacter::continueTalking()
{
    if (!SoundUtil::isVOPlaying(voKey)) {
        return ssmachine::SS_DONE;
    }
    if (randomTalk && stateAnims.size() > STATE_TALK && !stateAnims[STATE_TALK].empty()) {
        if (randIndexList.empty()) {
            setUpRandIndexList(static_cast<unsigned>(stateAnims[STATE_TALK].size()));
        }
        unsigned index = 0;
        getRandomIndex(index);
        if (index < stateAnims[STATE_TALK].size()) {
            setResource(stateAnims[STATE_TALK][index], PLAY_ONCE);
        }
    } else {
        playAnim(PLAY_ONCE);
    }
    return ssmachine::SS_RUNNING;
}

// A target the machine doesn't know keeps the current state. Talk is reached directly only from
// talk-in or extra; from idle, a request for talk gives talk-in, and talk-in's default next then
// leads to talk.
unsigned CutsceneCharacter::stateTransDecisionHandler(unsigned target)
{
    if (!stateMachine) {
        return kNoState;
    }
    unsigned const current = stateMachine->m_curState;
    if (!stateMachine->isStateValid(target)) {
        return current;
    }
    if (target == STATE_TALK) {
        return current == STATE_TALK_IN || current == STATE_EXTRA ? STATE_TALK : STATE_TALK_IN;
    }
    return target;
}

// States outside the table pass with no change.
ssmachine::TransResult CutsceneCharacter::stateTransitionHandler(unsigned state)
{
    if (state >= STATE_COUNT || state >= stateAnims.size()) {
        return ssmachine::TR_OK;
    }
    unsigned index = 0;
    if (state == STATE_TALK) {
        // Each entry into talk reshuffles and starts on a random clip.
        if (randomTalk) {
            setUpRandIndexList(static_cast<unsigned>(stateAnims[STATE_TALK].size()));
            getRandomIndex(index);
        }
        // The voice is queued only on entering talk, so talk-in plays without it.
        if (!voKey.empty()) {
            SoundUtil::queueVO((voKey + ".ogg").c_str(), true);
        }
    }
    std::vector<Handle> const& list = stateAnims[state];
    // An index past the list gives an empty handle, so the transition reports TR_FAILED.
    Handle const animation = index < list.size() ? list[index] : Handle();
    if (animation) {
        setResource(animation, state == STATE_IDLE ? PLAY_LOOP : PLAY_ONCE);
    }
    if (stateMachine) {
        // Set even when the state has no animation; talk-in and talk-out are never interruptible.
        bool const interruptible = state == STATE_IDLE || state == STATE_TALK || state == STATE_EXTRA;
        stateMachine->m_isInterruptible = interruptible ? 1 : 0;
    }
    return animation ? ssmachine::TR_OK : ssmachine::TR_FAILED;
}

}  // namespace game::cscharacter
