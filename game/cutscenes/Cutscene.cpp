/*
 * A cutscene sequencer: a list of segments, each carrying three function pointers (completion
 * test, start action, end action) and a type tag that the static handlers check before casting.
 * queueSegment appends a segment and starts it when it is the only one. update tests the front
 * segment and, once it is complete, ends it, deletes it and starts the next. Several segments that
 * do not wait can therefore run in a single update. A begin segment waits for the game state
 * transition, then disables input and arms endMajorCutscene to re-enable input when the queue
 * drains or is terminated. Segment blocks and list nodes are kept for reuse.
 */
#include "game/cutscenes/Cutscene.h"

#include <cstdio>
#include <cstdlib>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/SpareNodes.h"
#include "dslib/effects/EffectStorage.h"
#include "dslib/input/Input.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/RootObject.h"
#include "game/characters/CVActor.h"
#include "game/cutscenes/CutsceneCharacter.h"
#include "game/cutscenes/CutsceneSprite.h"
#include "game/shell/Globals.h"
#include "game/util/SimpleStateMachine.h"
#include "game/util/SoundUtil.h"

namespace game::ics {

namespace {

// A CVActor's talk state: Pelline's and Tobble's tables run stateTalk at row 6.
constexpr unsigned kActorTalkState = 6;
// Passed as preState, this value means no animation before the line.
constexpr unsigned kActorNoPreState = 11;
constexpr unsigned kCharacterIdleState = 0;
constexpr unsigned kCharacterTalkState = 1;
constexpr unsigned kCharacterTalkInState = 2;
constexpr unsigned kCharacterExtraState = 4;
// Passed to the actor simultaneousDialog, this value means the talk state.
constexpr unsigned kAllBits = 0xFFFFFFFFu;
// Volume for every sound effect segment.
constexpr unsigned char kSFXVolume = 80;

// A base and a number, as characters pick among their numbered lines: on the stack, as the key a
// segment keeps is, unless it is longer than a title's keys ever are.
class NumberedKey {
public:
    // Example: base "SNOF" and 2 give "SNOF2" in m_text; only text over 64 characters goes to
    // m_long.
    NumberedKey(std::string_view base, unsigned number)
    {
        const int length = std::snprintf(m_text, sizeof m_text, "%.*s%u", static_cast<int>(base.size()), base.data(), number);
        // A negative result or one that would be truncated falls back to m_long, so the key is
        // never cut short.
        if (length >= 0 && static_cast<size_t>(length) < sizeof m_text) {
            m_key = std::string_view(m_text, static_cast<size_t>(length));
        } else {
            m_long.append(base).append(std::to_string(number));
            m_key = m_long;
        }
    }
    // Copies are deleted because m_key points into this object's own storage.
    NumberedKey(NumberedKey const&) = delete;
    NumberedKey& operator=(NumberedKey const&) = delete;
    operator std::string_view() const { return m_key; }

private:
    char m_text[ClipKey::kInlineKey + 1];
    std::string m_long;
    std::string_view m_key;
};

// Every value other than DONT_WAIT counts as waiting.
bool isWaiting(WaitOrNot wait)
{
    return wait != DONT_WAIT;
}

// The segment of that type, null for a segment of another type.
template <class T>
T const* as(Cutscene::Segment const* segment, Cutscene::SegmentType type)
{
    // The tag is checked before the static_cast, so each handler given a segment of another type
    // does nothing.
    return segment != nullptr && segment->type == type ? static_cast<T const*>(segment) : nullptr;
}

// Wraps CutsceneSprite::isAnimPlaying, negated.
bool spriteAnimStopped(dslib::NewSpriteObject const* sprite)
{
    return !CutsceneSprite::isAnimPlaying(sprite);
}

}  // namespace

// Only one delay counts down at a time, because only the front segment runs; every instance shares
// it.
int32_t Cutscene::ms_delayRemaining = 0;
// Armed by endBeginSegment, cleared by endMajorCutscene.
bool Cutscene::ms_callEndMajorCutsceneOnQueueEmpty = false;

// Has no start action; its end disables input.
Cutscene::BeginSegment::BeginSegment()
    : Segment(SEG_BEGIN, &Cutscene::isGameStateTransitionComplete, &Cutscene::noAction, &Cutscene::endBeginSegment)
{
}

// Every kind of segment takes a block of one size, so that the blocks kept for one kind serve all.
constexpr size_t kSegmentBlock = 176;
// Only these five types are checked against the block size.
static_assert(sizeof(Cutscene::SoundSegment) <= kSegmentBlock && sizeof(Cutscene::SpriteAnimSegment) <= kSegmentBlock &&
                  sizeof(Cutscene::CharacterDialogStateSegment) <= kSegmentBlock &&
                  sizeof(Cutscene::ActorDialogSegment) <= kSegmentBlock && sizeof(Cutscene::CallbackSegment) <= kSegmentBlock,
              "a segment outgrew its block");
// A scene's longest script (the party room's sticker demonstration) queues about 25 segments; with
// that many blocks and list nodes kept from the start, no script grows them while it plays.
constexpr size_t kKeptSegments = 32;

// Every size up to the block is rounded up to the block, so freed blocks serve any kind; a larger
// size is taken as is.
void* Cutscene::Segment::operator new(size_t size)
{
    return dslib::effect_storage::take(size <= kSegmentBlock ? kSegmentBlock : size);
}

// Uses the same rounding, so each block goes back under the size it was taken with.
void Cutscene::Segment::operator delete(void* block, size_t size) noexcept
{
    dslib::effect_storage::give(block, size <= kSegmentBlock ? kSegmentBlock : size);
}

// A dialog segment waits for the voice-over only when asked to; an effect never waits. The key is
// copied into the segment's own ClipKey, so the caller's string need not outlive the call.
Cutscene::SoundSegment::SoundSegment(SegmentType type, std::string_view name, WaitOrNot wait)
    : Segment(type, type == SEG_DIALOG && isWaiting(wait) ? &Cutscene::isVOComplete : &Cutscene::noWait,
              type == SEG_DIALOG ? &Cutscene::startDialogSegment : &Cutscene::startSFXSegment, &Cutscene::noAction),
      name(name)
{
}

// Its end action clears the character's voice-over key.
Cutscene::CharacterDialogStateSegment::CharacterDialogStateSegment(cscharacter::CutsceneCharacter& character,
                                                                   std::string_view voKey, unsigned state,
                                                                   WaitOrNot wait)
    : CharacterSegment(SEG_CHARACTER_DIALOG_STATE,
                       isWaiting(wait) ? &Cutscene::isCharacterTalkComplete : &Cutscene::noWait,
                       &Cutscene::startCharacterDialogStateSegment, &Cutscene::actOnCharacterDialogStateComplete,
                       character),
      voKey(voKey),
      state(state)
{
}

// Its end action forces the character out of the animation state.
Cutscene::CharacterAnimSegment::CharacterAnimSegment(cscharacter::CutsceneCharacter& character, unsigned state,
                                                     WaitOrNot wait)
    : CharacterSegment(SEG_CHARACTER_ANIM, isWaiting(wait) ? &Cutscene::isCharacterAnimComplete : &Cutscene::noWait,
                       &Cutscene::startCharacterAnimSegment, &Cutscene::actOnCharacterAnimComplete, character),
      state(state)
{
}

// Waits on any playing voice-over, not only this line.
Cutscene::ActorDialogSegment::ActorDialogSegment(CVActor* actor, std::string_view voKey, unsigned talkState,
                                                 WaitOrNot wait)
    : ActorSegment(SEG_ACTOR_DIALOG, isWaiting(wait) ? &Cutscene::isVOComplete : &Cutscene::noWait,
                   &Cutscene::startActorDialogSegment, &Cutscene::noAction, actor),
      voKey(voKey),
      talkState(talkState)
{
}

// Its completion follows the actor's state and animation, as isActorAnimComplete does.
Cutscene::ActorAnimSegment::ActorAnimSegment(CVActor* actor, unsigned state, WaitOrNot wait)
    : ActorSegment(SEG_ACTOR_ANIM, isWaiting(wait) ? &Cutscene::isActorAnimComplete : &Cutscene::noWait,
                   &Cutscene::startActorAnimSegment, &Cutscene::noAction, actor),
      state(state)
{
}

// Applied at start and never waits.
Cutscene::SetVisibleSegment::SetVisibleSegment(dslib::Object* object, bool visible)
    : Segment(SEG_SET_VISIBLE, &Cutscene::noWait, &Cutscene::startSetVisibleSegment, &Cutscene::noAction),
      object(object),
      visible(visible)
{
}

// Applied at start and never waits.
Cutscene::SetPositionSegment::SetPositionSegment(dslib::Object* object, dslib::basic_sVector<int> const& position)
    : Segment(SEG_SET_POSITION, &Cutscene::noWait, &Cutscene::startSetPositionSegment, &Cutscene::noAction),
      object(object),
      position(position)
{
}

// With a hide request, the end action hides the sprite once the animation is done.
Cutscene::SpriteAnimSegment::SpriteAnimSegment(dslib::NewSpriteObject* sprite,
                                               dslib::ResourceRef<dslib::ResourceData, 0> const& resource,
                                               WaitOrNot wait, bool loop, HideOnComplete hide, bool reverse)
    : Segment(SEG_SPRITE_ANIM, isWaiting(wait) ? &Cutscene::isSpriteAnimComplete : &Cutscene::noWait,
              &Cutscene::startSpriteAnimSegment, hide != DONT_HIDE ? &Cutscene::hideObject : &Cutscene::noAction),
      sprite(sprite),
      resource(resource),
      loop(loop),
      reverse(reverse)
{
}

// The counter is set at start and zeroed at the end.
Cutscene::DelaySegment::DelaySegment(int ticks)
    : Segment(SEG_DELAY, &Cutscene::isDelayComplete, &Cutscene::startDelaySegment, &Cutscene::onDelayComplete),
      ticks(ticks)
{
}

// Without isDone the callback segment completes as soon as fn has run.
Cutscene::CallbackSegment::CallbackSegment(void (*fn)(void*), void* data, bool (*isDone)(void*))
    : Segment(SEG_CALLBACK, isDone != nullptr ? &Cutscene::isCallbackComplete : &Cutscene::noWait,
              &Cutscene::startCallbackSegment, &Cutscene::noAction),
      fn(fn),
      data(data),
      isDone(isDone)
{
}

// m_cutsceneLength caps the queue; past it, queueSegment drops character and actor segments.
Cutscene::Cutscene() : m_cutsceneLength(2000)
{
    // Keeps kKeptSegments blocks and list nodes in hand, so typical scripts do not allocate
    // either.
    dslib::effect_storage::reserve(kSegmentBlock, kKeptSegments);
    m_spareNodes.resize(kKeptSegments, nullptr);
    ms_delayRemaining = 0;
    ms_callEndMajorCutsceneOnQueueEmpty = false;
}

// Drops any pending segments without running their end actions.
Cutscene::~Cutscene()
{
    terminate();
}

// Loops while segments keep completing, so a run of segments that do not wait all finish in one
// call.
void Cutscene::update()
{
    while (!m_queue.empty()) {
        Segment* front = m_queue.front();
        // While a line is at the front, an actor that has fallen back to its default state is put
        // back in the talk state.
        if (auto const* talk = as<ActorDialogSegment>(front, SEG_ACTOR_DIALOG)) {
            CVActor* actor = talk->actor;
            if (actor->getCurrentStateId() == actor->getDefaultState()) {
                playAnim(actor, kActorTalkState);
            }
        }
        // Snapshot of the terminate count: a change after a call means terminate ran during it.
        uint32_t const terminations = m_terminations;
        if (!front->isComplete(front)) {
            // Every update on which the front segment is incomplete counts the shared delay down
            // by the frame time, whatever that segment is; startDelaySegment sets it afresh.
            ms_delayRemaining -= dslib::RootObject::ms_frameTime;
            return;
        }
        // A completion test that ran game code which emptied the queue has lost its segment: the
        // step must not end it a second time.
        if (terminations != m_terminations || m_queue.empty() || m_queue.front() != front) {
            // Leaves the queue untouched; the new owner of the queue carries on from its own
            // front.
            return;
        }
        front->end(front);
        // The end action may also run game code, so the same check is needed before deleting.
        if (terminations != m_terminations || m_queue.empty() || m_queue.front() != front) {
            return;
        }
        // The node goes back to the spare list before the segment is deleted.
        deleteFrontSegment();
        if (m_queue.empty()) {
            // The queue has drained after a begin segment: input is re-enabled.
            if (ms_callEndMajorCutsceneOnQueueEmpty) {
                endMajorCutscene();
            }
            return;
        }
        Segment* next = m_queue.front();
        // The next segment starts here; the loop then tests it at once.
        next->start(next);
    }
}

void Cutscene::terminate()
{
    // Lets update notice that this call came from inside a segment's test or action.
    ++m_terminations;
    // Taken out first: a destructor that reached the sequencer would otherwise find the list mid-walk.
    std::list<Segment*> dropped;
    // The swap empties m_queue before any segment is deleted.
    dropped.swap(m_queue);
    for (Segment* segment : dropped) {
        delete segment;
    }
    // The emptied nodes become spares for later scripts.
    m_spareNodes.splice(m_spareNodes.end(), dropped);
    // Termination also re-enables input if a begin segment had disabled it.
    if (ms_callEndMajorCutsceneOnQueueEmpty) {
        endMajorCutscene();
    }
    // No delay carries over into the next script.
    ms_delayRemaining = 0;
}

void Cutscene::queueSegment(Segment* segment)
{
    if (segment == nullptr) {
        return;
    }
    // At the cap only character and actor segments are deleted; sounds, delays, callbacks and the
    // rest are still queued.
    if (m_queue.size() >= m_cutsceneLength) {
        switch (segment->type) {
        case SEG_CHARACTER_DIALOG_STATE:
        case SEG_CHARACTER_ANIM:
        case SEG_ACTOR_DIALOG:
        case SEG_ACTOR_ANIM:
            delete segment;
            return;
        default:
            break;
        }
    }
    // A list node is reused from m_spareNodes.
    dslib::pushBackReusing(m_queue, m_spareNodes) = segment;
    // A segment queued onto an empty queue starts immediately; the others start from update.
    if (m_queue.size() == 1) {
        segment->start(segment);
    }
}

void Cutscene::deleteFrontSegment()
{
    if (m_queue.empty()) {
        return;
    }
    Segment* front = m_queue.front();
    // The node is moved to the spares first, then the segment is deleted through the rounded
    // operator delete.
    dslib::retireNode(m_queue, m_queue.begin(), m_spareNodes);
    delete front;
}

// Harmless when not armed: it enables input and clears the flag.
void Cutscene::endMajorCutscene()
{
    if (dslib::Input* input = theDSLib.m_pInput) {
        input->enable(dslib::ALL_SOURCES, dslib::ALL);
    }
    ms_callEndMajorCutsceneOnQueueEmpty = false;
}

void Cutscene::playAnim(CVActor* actor, unsigned state)
{
    // The state is set only when it differs, so an animation already playing is not restarted.
    if (actor->getCurrentStateId() != state) {
        actor->setState(state);
    }
}

void Cutscene::queueLeadingDelay(int delay)
{
    // Zero or negative delays, and any delay while isPlaying() reports false, queue nothing.
    if (delay > 0 && isPlaying()) {
        queueSegment(new DelaySegment(delay));
    }
}

// Queues the begin segment; input is disabled only when its game state transition completes.
void Cutscene::begin()
{
    queueSegment(new BeginSegment());
}

void Cutscene::dialog(std::string_view key, WaitOrNot wait, int delay)
{
    queueLeadingDelay(delay);
    queueSegment(new SoundSegment(SEG_DIALOG, key, wait));
}

void Cutscene::dialog(cscharacter::CutsceneCharacter& character, std::string_view key, unsigned state,
                      WaitOrNot wait, int delay)
{
    queueLeadingDelay(delay);
    queueSegment(new CharacterDialogStateSegment(character, key, state, wait));
}

// A null actor queues nothing, not even the delay.
void Cutscene::dialog(CVActor* actor, std::string_view key, unsigned talkState, WaitOrNot wait, int delay,
                      unsigned preState)
{
    if (actor == nullptr) {
        return;
    }
    queueLeadingDelay(delay);
    // The pre-state animation is queued to wait, so the line starts only after it finishes.
    if (preState != kActorNoPreState) {
        anim(actor, preState, WAIT);
    }
    queueSegment(new ActorDialogSegment(actor, key, talkState, wait));
}

void Cutscene::anim(CVActor* actor, unsigned state, WaitOrNot wait)
{
    if (actor != nullptr) {
        queueSegment(new ActorAnimSegment(actor, state, wait));
    }
}

void Cutscene::simultaneousDialog(CVActor* actor, unsigned state)
{
    // Queued without waiting, so the next segment starts alongside it.
    anim(actor, state == kAllBits ? kActorTalkState : state, DONT_WAIT);
}

void Cutscene::anim(cscharacter::CutsceneCharacter& character, unsigned state, WaitOrNot wait)
{
    queueSegment(new CharacterAnimSegment(character, state, wait));
}

void Cutscene::simultaneousDialog(cscharacter::CutsceneCharacter& character, unsigned state)
{
    // A character without the requested state plays talk-in instead.
    anim(character, character.hasState(state) ? state : kCharacterTalkInState, DONT_WAIT);
}

void Cutscene::anim(dslib::NewSpriteObject* sprite, std::string const& name, WaitOrNot wait, bool loop,
                    HideOnComplete hide, bool reverse)
{
    if (sprite == nullptr) {
        return;
    }
    dslib::ResourceRef<dslib::ResourceData, 0> resource;
    // An empty name or no resource manager leaves the resource empty; the start then replays the
    // sprite's current resource.
    if (!name.empty() && theDSLib.m_pResourceManager != nullptr) {
        resource = theDSLib.m_pResourceManager->get(name);
    }
    queueSegment(new SpriteAnimSegment(sprite, resource, wait, loop, hide, reverse));
}

void Cutscene::setVisible(dslib::Object* object, bool visible)
{
    if (object != nullptr) {
        queueSegment(new SetVisibleSegment(object, visible));
    }
}

void Cutscene::setPosition(dslib::Object* object, dslib::basic_sVector<int> const& position)
{
    if (object != nullptr) {
        queueSegment(new SetPositionSegment(object, position));
    }
}

void Cutscene::delay(int ticks)
{
    // Negative counts are refused; zero queues a delay that completes on its first test.
    if (ticks >= 0) {
        queueSegment(new DelaySegment(ticks));
    }
}

void Cutscene::playSFX(std::string_view name)
{
    queueSegment(new SoundSegment(SEG_SFX, name, DONT_WAIT));
}

// A null callback queues nothing; a null isDone makes it complete at once.
void Cutscene::callback(void (*fn)(void*), void* data, bool (*isDone)(void*))
{
    if (fn != nullptr) {
        queueSegment(new CallbackSegment(fn, data, isDone));
    }
}

unsigned Cutscene::chooseRandomVOIndex(unsigned* last, unsigned n)
{
    unsigned pick = 0;
    // Below two there is nothing to alternate with: the only line is picked.
    if (n >= 2) {
        // With n lines and the last pick excluded: rand % (n − 1), then shifted past last.
        // Example: n = 3, last = 1 gives 0 or 1, and 1 becomes 2, so 0 or 2.
        pick = static_cast<unsigned>(std::rand()) % (n - 1);
        // When last is n or more, no pick is shifted and the range is 0 to n − 2.
        if (pick >= *last) {
            ++pick;
        }
    }
    *last = pick;
    // Also stored in *last, so the next call avoids it.
    return pick;
}

// A null last pointer queues nothing.
void Cutscene::chooseAndPlayVO(cscharacter::CutsceneCharacter& character, std::string_view base, unsigned* last,
                               unsigned n)
{
    if (last == nullptr) {
        return;
    }
    // Fewer than two lines are treated as two, so the keys alternate between base1 and base2.
    unsigned const pick = chooseRandomVOIndex(last, n < 2 ? 2 : n);
    // Picks are 0-based, keys 1-based: pick 0 says base1.
    character.say(NumberedKey(base, pick + 1), kCharacterTalkInState, WAIT, 20);
}

void Cutscene::chooseAndPlayVO(CVActor& actor, std::string_view base, unsigned* last, unsigned n)
{
    if (last == nullptr) {
        return;
    }
    // The actor says the line in the talk state; its key is built the same way as the character's.
    unsigned const pick = chooseRandomVOIndex(last, n < 2 ? 2 : n);
    actor.say(NumberedKey(base, pick + 1), kActorTalkState, 0);
}

void Cutscene::chooseAndPlayVO(cscharacter::CutsceneCharacter& character, unsigned* last, std::string const& k0,
                               std::string const& k1, std::string const& k2, std::string const& k3,
                               std::string const& k4)
{
    if (last == nullptr) {
        return;
    }
    // Lets the count loop look the keys up by index.
    std::string const* const keys[] = {&k0, &k1, &k2, &k3, &k4};
    // k0 and k1 are always candidates, even when empty.
    unsigned count = 2;
    // Counting stops at the first empty key: with k2 set and k3 empty the count is 3, and k4 is
    // not considered.
    while (count < 5 && !keys[count]->empty()) {
        ++count;
    }
    // Uses *last as the other overloads do, so one pointer must not be shared across different key
    // sets.
    unsigned const pick = chooseRandomVOIndex(last, count);
    character.say(pick < 5 ? *keys[pick] : k0, kCharacterTalkInState, WAIT, 20);
}

// Completion test for segments that never wait.
bool Cutscene::noWait(Segment const*)
{
    return true;
}

bool Cutscene::isGameStateTransitionComplete(Segment const* segment)
{
    if (as<BeginSegment>(segment, SEG_BEGIN) == nullptr) {
        return true;
    }
    // Without a base game there is nothing to wait for.
    dslib::BaseGame const* game = theDSLib.m_pBaseGame;
    return game == nullptr || game->m_phase == dslib::BaseGame::PHASE_IDLE;
}

bool Cutscene::isVOComplete(Segment const* segment)
{
    if (segment == nullptr || (segment->type != SEG_DIALOG && segment->type != SEG_ACTOR_DIALOG)) {
        return true;
    }
    // Returns true for any other segment type.
    return !SoundUtil::isVOPlaying();
}

// Completion test for a character's line, which also closes the talk once the line stops.
bool Cutscene::isCharacterTalkComplete(Segment const* segment)
{
    auto const* talk = as<CharacterDialogStateSegment>(segment, SEG_CHARACTER_DIALOG_STATE);
    if (talk == nullptr) {
        return true;
    }
    cscharacter::CutsceneCharacter& character = talk->character;
    // Checks the character's own key, not any voice-over.
    bool const linePlays = SoundUtil::isVOPlaying(character.getVOKey());
    // Read before the forced exit, so completion comes on a later update once the exit has reached
    // idle.
    bool const idle = character.isInState(kCharacterIdleState);
    // When the line has stopped but the character is still in talk or the extra state, the state
    // is forced to end.
    if (!linePlays && (character.isInState(kCharacterTalkState) || character.isInState(kCharacterExtraState))) {
        character.exitCurState(ssmachine::ER_FORCED);
    }
    return idle && !linePlays;
}

bool Cutscene::isCharacterAnimComplete(Segment const* segment)
{
    auto const* animation = as<CharacterAnimSegment>(segment, SEG_CHARACTER_ANIM);
    if (animation == nullptr) {
        return true;
    }
    dslib::NewSpriteObject const* sprite = animation->character.getSprite();
    // A character without a sprite completes at once.
    return sprite == nullptr || spriteAnimStopped(sprite);
}

bool Cutscene::isActorAnimComplete(Segment const* segment)
{
    auto const* animation = as<ActorAnimSegment>(segment, SEG_ACTOR_ANIM);
    if (animation == nullptr) {
        return true;
    }
    CVActor const* actor = animation->actor;
    // Complete when the actor has left the state or its animation has stopped.
    return actor->getCurrentStateId() != animation->state || !actor->isAnimPlaying();
}

// A segment of another type counts as complete.
bool Cutscene::isSpriteAnimComplete(Segment const* segment)
{
    auto const* animation = as<SpriteAnimSegment>(segment, SEG_SPRITE_ANIM);
    return animation == nullptr || spriteAnimStopped(animation->sprite);
}

// Complete once the shared count has reached zero or below.
bool Cutscene::isDelayComplete(Segment const* segment)
{
    return as<DelaySegment>(segment, SEG_DELAY) == nullptr || ms_delayRemaining <= 0;
}

// Runs the callback's isDone with its data on each test.
bool Cutscene::isCallbackComplete(Segment const* segment)
{
    auto const* call = as<CallbackSegment>(segment, SEG_CALLBACK);
    return call == nullptr || call->isDone == nullptr || call->isDone(call->data);
}

void Cutscene::noAction(Segment const*) {}

// End action of the begin segment only.
void Cutscene::endBeginSegment(Segment const* segment)
{
    if (as<BeginSegment>(segment, SEG_BEGIN) == nullptr) {
        return;
    }
    dslib::Input* input = theDSLib.m_pInput;
    // Disables input only when it is fully enabled.
    if (input != nullptr && input->isEnabled(dslib::ALL_SOURCES, dslib::ALL)) {
        input->disable(dslib::ALL_SOURCES, dslib::ALL);
    }
    // Input is re-enabled by endMajorCutscene when the queue drains or terminate runs.
    ms_callEndMajorCutsceneOnQueueEmpty = true;
}

void Cutscene::startDialogSegment(Segment const* segment)
{
    if (auto const* line = as<SoundSegment>(segment, SEG_DIALOG)) {
        // Queues the line's file name; the completion test then waits on the voice-over.
        SoundUtil::queueVO(line->name.fileName(), false);
    }
}

// Plays the effect at kSFXVolume; nothing waits for it.
void Cutscene::startSFXSegment(Segment const* segment)
{
    if (auto const* effect = as<SoundSegment>(segment, SEG_SFX)) {
        SoundUtil::playSFX(effect->name.fileName(), kSFXVolume, true, false);
    }
}

void Cutscene::startCharacterDialogStateSegment(Segment const* segment)
{
    auto const* talk = as<CharacterDialogStateSegment>(segment, SEG_CHARACTER_DIALOG_STATE);
    if (talk == nullptr) {
        return;
    }
    cscharacter::CutsceneCharacter& character = talk->character;
    // The key is set before the state change, so a talk state entered here finds the line.
    character.setVOKey(talk->voKey.key());
    character.goToState(talk->state);
    // The talk state queues its own line when entered; the extra state leaves it to the sequencer.
    if (talk->state == kCharacterExtraState) {
        SoundUtil::queueVO(talk->voKey.fileName(), true);
    }
}

// Clears the key so that later state changes find no line.
void Cutscene::actOnCharacterDialogStateComplete(Segment const* segment)
{
    if (auto const* talk = as<CharacterDialogStateSegment>(segment, SEG_CHARACTER_DIALOG_STATE)) {
        talk->character.setVOKey(std::string());
    }
}

// forceState enters the state directly; the end action forces it out again.
void Cutscene::startCharacterAnimSegment(Segment const* segment)
{
    if (auto const* animation = as<CharacterAnimSegment>(segment, SEG_CHARACTER_ANIM)) {
        animation->character.forceState(animation->state);
    }
}

void Cutscene::actOnCharacterAnimComplete(Segment const* segment)
{
    if (auto const* animation = as<CharacterAnimSegment>(segment, SEG_CHARACTER_ANIM)) {
        animation->character.exitCurState(ssmachine::ER_FORCED);
    }
}

// Sets the talk state, then queues the line.
void Cutscene::startActorDialogSegment(Segment const* segment)
{
    if (auto const* talk = as<ActorDialogSegment>(segment, SEG_ACTOR_DIALOG)) {
        playAnim(talk->actor, talk->talkState);
        SoundUtil::queueVO(talk->voKey.fileName(), false);
    }
}

// Uses playAnim, so an actor already in the state keeps its animation.
void Cutscene::startActorAnimSegment(Segment const* segment)
{
    if (auto const* animation = as<ActorAnimSegment>(segment, SEG_ACTOR_ANIM)) {
        playAnim(animation->actor, animation->state);
    }
}

// Applied at start; the segment completes at once.
void Cutscene::startSetVisibleSegment(Segment const* segment)
{
    if (auto const* change = as<SetVisibleSegment>(segment, SEG_SET_VISIBLE)) {
        change->object->setVisible(change->visible);
    }
}

// Applied at start; the segment completes at once.
void Cutscene::startSetPositionSegment(Segment const* segment)
{
    if (auto const* change = as<SetPositionSegment>(segment, SEG_SET_POSITION)) {
        change->object->setPosition(change->position);
    }
}

void Cutscene::startSpriteAnimSegment(Segment const* segment)
{
    auto const* animation = as<SpriteAnimSegment>(segment, SEG_SPRITE_ANIM);
    if (animation == nullptr) {
        return;
    }
    dslib::NewSpriteObject* sprite = animation->sprite;
    // Shown first, so a sprite hidden by an earlier segment plays visibly.
    sprite->setVisible(true);
    // Only a non-empty resource replaces the sprite's current one.
    if (animation->resource) {
        sprite->setResource(animation->resource, true);
    }
    sprite->playAnim(animation->loop, animation->reverse);
}

// End action for segments queued with a hide request.
void Cutscene::hideObject(Segment const* segment)
{
    if (auto const* animation = as<SpriteAnimSegment>(segment, SEG_SPRITE_ANIM)) {
        animation->sprite->setVisible(false);
    }
}

// Loads the segment's tick count into the shared counter.
void Cutscene::startDelaySegment(Segment const* segment)
{
    if (auto const* wait = as<DelaySegment>(segment, SEG_DELAY)) {
        ms_delayRemaining = wait->ticks;
    }
}

// Clears the counter, so a negative remainder does not carry into the next delay.
void Cutscene::onDelayComplete(Segment const* segment)
{
    if (as<DelaySegment>(segment, SEG_DELAY) != nullptr) {
        ms_delayRemaining = 0;
    }
}

// Calls fn once, when the segment reaches the front.
void Cutscene::startCallbackSegment(Segment const* segment)
{
    if (auto const* call = as<CallbackSegment>(segment, SEG_CALLBACK)) {
        call->fn(call->data);
    }
}

// Returns the actor of an actor dialog or animation segment to its default state; other types are
// ignored.
void Cutscene::playActorIdleAnim(Segment const* segment)
{
    if (segment == nullptr || (segment->type != SEG_ACTOR_DIALOG && segment->type != SEG_ACTOR_ANIM)) {
        return;
    }
    CVActor* actor = static_cast<ActorSegment const*>(segment)->actor;
    actor->setState(actor->getDefaultState());
}

}  // namespace game::ics
