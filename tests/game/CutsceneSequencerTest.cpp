// The in-game cutscene sequencer: queueing and starting segments, runs of segments that complete at
// once, delays, voice-over waits, the length limit, the major-cutscene input lock, terminate, actor and
// sprite segments, callbacks that change the queue, and the random line choice.
#include "CutsceneTestSupport.h"
#include "support/AllocationCounter.h"

#include <algorithm>
#include <cstdlib>


namespace cstest {
namespace {

using game::ics::DONT_HIDE;
using game::ics::DONT_WAIT;
using game::ics::HIDE;
using game::ics::WAIT;

struct Calls {
    std::vector<std::string> log;
    bool done = false;
};

void note(void* data)
{
    static_cast<Calls*>(data)->log.push_back("called");
}

bool isDoneFlag(void* data)
{
    return static_cast<Calls*>(data)->done;
}

void bump(void* data)
{
    ++*static_cast<int*>(data);
}

class Sequencer : public SequencerFixture {};

// A scene that keeps talking allocates nothing for its sequencer once its first lines have gone:
// the segments' blocks and the queue's nodes are kept for the next ones, terminated ones included.
TEST_F(Sequencer, SegmentsAndTheirQueueNodesAreReusedFromLineToLine)
{
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    int called = 0;
    auto scene = [&] {
        seq().delay(3);
        seq().callback(&bump, &called, nullptr);
        seq().delay(2);
        EXPECT_LE(stepsUntilIdle(20), 20u);
        seq().delay(5);
        seq().callback(&bump, &called, nullptr);
        seq().terminate();
    };
    scene();
    const uint64_t before = test_support::allocationsSoFar();
    scene();
    scene();
    EXPECT_EQ(test_support::allocationsSoFar() - before, 0u);
    EXPECT_EQ(called, 3) << "a terminated callback does not run";
}

// Lines and sounds keep their keys inline: once a clip has been heard (its path is looked up and
// kept the first time), saying it again allocates nothing, also with keys past the standard
// string's own room.
TEST_F(Sequencer, LinesOnceHeardAllocateNothingWhenSaidAgain)
{
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    clip("CS_PARTYPREP_ORLET_CHOCOFOUNTAIN.ogg", 3);
    clip("PARTYPREP_NA_INTRO3.ogg", 3);
    gametest::stopSoundTrace();
    auto scene = [&] {
        seq().dialog("CS_PARTYPREP_ORLET_CHOCOFOUNTAIN", WAIT, 0);
        seq().playSFX("PARTYPREP_NA_INTRO3");
        seq().dialog("PARTYPREP_NA_INTRO3", WAIT, 5);
        EXPECT_LE(stepsUntilIdle(200), 200u);
    };
    scene();
    scene();
    const uint64_t before = test_support::allocationsSoFar();
    scene();
    scene();
    EXPECT_EQ(test_support::allocationsSoFar() - before, 0u);
}

// The longest script a scene queues at once (about 25 segments) fits in what a new sequencer keeps
// from the start, so a first playing allocates nothing for segments or queue nodes either.
TEST_F(Sequencer, ANewSequencerKeepsRoomForALongScript)
{
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    game::ics::Cutscene fresh;
    int called = 0;
    const uint64_t before = test_support::allocationsSoFar();
    for (int i = 0; i < 16; ++i) {
        fresh.delay(1);
        fresh.callback(&bump, &called, nullptr);
    }
    const uint64_t allocations = test_support::allocationsSoFar() - before;
    fresh.terminate();
    EXPECT_EQ(allocations, 0u);
}

// Keys fit inline up to the room kept for them and go to the heap beyond it; either way the key
// and its file name read back whole.
TEST(ClipKey, KeepsTheKeyAndItsFileNameInlineOrOnTheHeap)
{
    for (const size_t length : {size_t(0), size_t(1), size_t(15), size_t(16), game::ics::ClipKey::kInlineKey,
                                game::ics::ClipKey::kInlineKey + 1, size_t(300)}) {
        SCOPED_TRACE(length);
        std::string key(length, 'K');
        if (length > 0) key.back() = 'Z';
        const game::ics::ClipKey clip(key);
        EXPECT_EQ(clip.key(), key);
        EXPECT_EQ(std::string(clip.fileName()), key + ".ogg");
        EXPECT_EQ(clip.empty(), length == 0);
        EXPECT_TRUE(clip == key);
    }
}

// A character's numbered line: the base and a pick other than the last, also for a base longer
// than the room a key has inline.
TEST_F(Sequencer, ANumberedLineIsTheBaseAndAPickOtherThanTheLast)
{
    std::unique_ptr<game::CVActor> actor(makeActor());
    const std::string longBase(game::ics::ClipKey::kInlineKey + 10, 'L');
    struct Case {
        std::string base;
        unsigned last;
        std::string key;
        unsigned lastAfter;
    };
    for (const Case& c : {Case{"BOB_", 0, "BOB_2", 1}, Case{"BOB_", 1, "BOB_1", 0}, Case{longBase, 1, longBase + "1", 0}}) {
        SCOPED_TRACE(c.key);
        unsigned last = c.last;
        seq().chooseAndPlayVO(*actor, c.base, &last, 2);
        ASSERT_FALSE(seq().getQueue().empty());
        const auto* talk = static_cast<const Seq::ActorDialogSegment*>(seq().getQueue().back());
        ASSERT_EQ(talk->type, Seq::SEG_ACTOR_DIALOG);
        EXPECT_EQ(talk->voKey.key(), c.key);
        EXPECT_EQ(std::string(talk->voKey.fileName()), c.key + ".ogg");
        EXPECT_EQ(last, c.lastAfter);
        seq().terminate();
    }
}

TEST_F(Sequencer, AFirstSegmentStartsInTheQueueingCallAndALeadingDelayGoesOnlyBeforeABusyQueue)
{
    clip("LINE_A.ogg", 200);
    clip("LINE_B.ogg", 200);
    seq().dialog("LINE_A", WAIT, 30);
    // Started before the call returned, with no delay in front of it.
    EXPECT_TRUE(voPlaying("LINE_A"));
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_DIALOG}));
    seq().dialog("LINE_B", WAIT, 30);
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_DIALOG, Seq::SEG_DELAY, Seq::SEG_DIALOG}));
    const auto* delay = static_cast<const Seq::DelaySegment*>(*std::next(seq().getQueue().begin()));
    EXPECT_EQ(delay->ticks, 30);
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"LINE_A.ogg"}));
}

TEST_F(Sequencer, AWaitingLineHoldsTheQueueUntilNoVoiceOverPlaysAndANonWaitingOneDoesNot)
{
    clip("LINE_A.ogg", 200);  // 12 ticks
    seq().dialog("LINE_A", WAIT, 0);
    seq().playSFX("DING");
    steps(6);
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_DIALOG, Seq::SEG_SFX}));
    const unsigned more = stepsUntilIdle(20);
    EXPECT_GE(more, 5u);
    EXPECT_LE(more, 8u);
    EXPECT_FALSE(voPlaying("LINE_A"));
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"LINE_A.ogg", "DING.ogg"}));

    // Without waiting, the line starts and the next segment runs in the same step.
    clip("LINE_B.ogg", 200);
    seq().dialog("LINE_B", DONT_WAIT, 0);
    seq().playSFX("DONG");
    EXPECT_TRUE(seq().isPlaying());
    step();
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_TRUE(voPlaying("LINE_B"));
    EXPECT_EQ(startedClips().back(), "DONG.ogg");
}

TEST_F(Sequencer, DelaysHoldTheQueueForTheirTicksAndNegativeOnesAreNotQueued)
{
    seq().delay(-1);
    EXPECT_FALSE(seq().isPlaying());

    struct Case {
        int ticks;
        unsigned heldSteps;  // steps after the one that starts the delay
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.ticks);
        Calls calls;
        seq().playSFX("DING");  // completes in the first step and starts the delay there
        seq().delay(c.ticks);
        seq().callback(&note, &calls, nullptr);
        unsigned stepsTaken = 0;
        while (seq().isPlaying() && stepsTaken < 10) {
            step();
            ++stepsTaken;
        }
        EXPECT_EQ(stepsTaken, c.heldSteps + 1);
        EXPECT_EQ(calls.log.size(), 1u);
        EXPECT_EQ(Seq::getDelayRemaining(), 0);
    }
}

TEST_F(Sequencer, SegmentsThatCompleteAtOnceRunWithinOneUpdate)
{
    auto object = makeSpriteObject("art/wave");
    Calls calls;
    seq().playSFX("DING");
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"DING.ogg"}));  // in the queueing call
    seq().setVisible(object.get(), false);
    seq().setPosition(object.get(), actor_test::at(12, 34));
    seq().callback(&note, &calls, nullptr);
    EXPECT_TRUE(visible(*object));
    EXPECT_TRUE(calls.log.empty());
    step();
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_FALSE(visible(*object));
    EXPECT_EQ(object->getPosition().x, sprite_test::px(12));
    EXPECT_EQ(object->getPosition().y, sprite_test::px(34));
    EXPECT_EQ(calls.log.size(), 1u);
}

TEST_F(Sequencer, NullTargetsQueueNothing)
{
    seq().anim(static_cast<game::CVActor*>(nullptr), 5, WAIT);
    seq().simultaneousDialog(static_cast<game::CVActor*>(nullptr), 6);
    seq().dialog(static_cast<game::CVActor*>(nullptr), "LINE", 6, WAIT, 20, 5);
    seq().anim(static_cast<dslib::NewSpriteObject*>(nullptr), "art/wave", WAIT, false, HIDE, false);
    seq().setVisible(nullptr, true);
    seq().setPosition(nullptr, actor_test::at(1, 1));
    seq().callback(nullptr, nullptr, nullptr);
    EXPECT_FALSE(seq().isPlaying());
}

TEST_F(Sequencer, OverTheLengthLimitOnlyCharacterAndActorSegmentsAreRefused)
{
    std::unique_ptr<game::CVActor> actor(makeActor());
    for (unsigned i = 0; i < 2000; ++i) {
        seq().delay(100);
    }
    seq().anim(actor.get(), 5, WAIT);
    seq().dialog(actor.get(), "LINE", 6, WAIT, 0, 11);
    seq().simultaneousDialog(actor.get(), 6);
    EXPECT_EQ(seq().getQueue().size(), 2000u);
    Calls calls;
    seq().playSFX("DING");
    seq().delay(1);
    seq().callback(&note, &calls, nullptr);
    seq().begin();
    EXPECT_EQ(seq().getQueue().size(), 2004u);

    // A lower limit takes effect at once.
    seq().terminate();
    seq().setCutsceneLength(1);
    seq().delay(5);
    seq().anim(actor.get(), 8, DONT_WAIT);
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_DELAY}));
}

TEST_F(Sequencer, AMajorCutsceneWaitsForTheStateChangeAndKeepsInputOffUntilTheQueueRunsEmpty)
{
    useBareGame();
    ASSERT_TRUE(inputOn());
    m_game->m_phase = dslib::BaseGame::PHASE_WIPE_IN;
    seq().begin();
    seq().delay(2);
    steps(3);
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_BEGIN, Seq::SEG_DELAY}));
    EXPECT_TRUE(inputOn());

    m_game->m_phase = dslib::BaseGame::PHASE_IDLE;
    step();
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_DELAY}));
    EXPECT_FALSE(inputOn());
    EXPECT_TRUE(Seq::isMajorCutsceneLockSet());
    step();
    EXPECT_FALSE(inputOn());
    step();  // the last segment completes: input is back in the same update
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(Seq::isMajorCutsceneLockSet());

    // The lock also turns input on that something else had switched off before the begin ended.
    the.m_pInput->disable(dslib::ALL_SOURCES, dslib::ALL);
    seq().begin();
    step();
    EXPECT_TRUE(inputOn());
}

TEST_F(Sequencer, TerminateDropsEverySegmentWithoutItsEndButLiftsTheLockAndLeavesSoundAlone)
{
    useBareGame();
    clip("LINE_A.ogg", 500);
    auto object = makeSpriteObject("art/wave");
    Calls calls;
    seq().begin();
    seq().dialog("LINE_A", WAIT, 0);
    seq().anim(object.get(), "art/spin", WAIT, false, HIDE, false);
    seq().delay(50);
    seq().callback(&note, &calls, nullptr);
    step();
    ASSERT_FALSE(inputOn());
    ASSERT_TRUE(voPlaying("LINE_A"));
    steps(35);  // the line ends and the sprite segment starts
    ASSERT_EQ(queuedTypes().front(), Seq::SEG_SPRITE_ANIM);
    ASSERT_TRUE(visible(*object));

    seq().terminate();
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(Seq::isMajorCutsceneLockSet());
    EXPECT_EQ(Seq::getDelayRemaining(), 0);
    EXPECT_TRUE(visible(*object));  // its end did not run
    steps(3);
    EXPECT_TRUE(calls.log.empty());

    // A line that already plays goes on.
    clip("LINE_B.ogg", 500);
    seq().dialog("LINE_B", WAIT, 0);
    seq().terminate();
    EXPECT_TRUE(voPlaying("LINE_B"));
}

TEST_F(Sequencer, SpriteSegmentsShowTheirSpriteAndWaitForItsAnimation)
{
    auto object = makeSpriteObject("art/wave");
    const sprite_test::Handle wave = object->getResource();
    object->setVisible(false);
    object->setAnimationFlags(0);

    // An empty name keeps the resource, shows the sprite and restarts it looping, without waiting.
    seq().anim(object.get(), "", DONT_WAIT, true, DONT_HIDE, false);
    EXPECT_TRUE(visible(*object));
    EXPECT_TRUE(object->getResource() == wave);
    EXPECT_NE(object->getAnimationFlags() & dslib::NewSpriteObject::ANIM_LOOPING, 0);
    step();
    EXPECT_FALSE(seq().isPlaying());

    // A named one waits until the animation stops or is paused, then hides the sprite.
    seq().anim(object.get(), "art/spin", WAIT, false, HIDE, false);
    EXPECT_TRUE(object->getResource() == sprite("art/spin"));
    steps(3);
    EXPECT_TRUE(seq().isPlaying());
    object->setAnimationFlags(object->getAnimationFlags() | dslib::NewSpriteObject::ANIM_PAUSED);
    step();
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_FALSE(visible(*object));

    // A name nothing provides shows the placeholder.
    seq().anim(object.get(), "art/missing", DONT_WAIT, false, DONT_HIDE, false);
    EXPECT_TRUE(object->getResource() == sprite("tools/broken"));
}

TEST_F(Sequencer, ActorLinesPlayTalkInThenTalkAndKeepTheActorTalkingWhileTheLinePlays)
{
    clip("BOB_1.ogg", 300);
    std::unique_ptr<game::CVActor> actor(makeActor());
    ASSERT_EQ(actor->getCurrentStateId(), 0u);
    actor->say("BOB_1", 6, 20);  // idle sequencer: no delay
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_ACTOR_ANIM, Seq::SEG_ACTOR_DIALOG}));
    EXPECT_EQ(actor->getCurrentStateId(), 5u);
    EXPECT_FALSE(voPlaying("BOB_1"));

    actor->stopAnim();  // talk-in played out
    step();
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_ACTOR_DIALOG}));
    EXPECT_EQ(actor->getCurrentStateId(), 6u);
    EXPECT_TRUE(voPlaying("BOB_1"));

    // Dropping back to the default state while the line plays puts the actor back into talk.
    actor->setState(0);
    ASSERT_EQ(actor->getCurrentStateId(), 0u);
    step();
    EXPECT_EQ(actor->getCurrentStateId(), 6u);
    EXPECT_LE(stepsUntilIdle(40), 40u);

    // A state the actor leaves completes its waiting animation segment at once.
    seq().anim(actor.get(), 8, WAIT);
    EXPECT_EQ(actor->getCurrentStateId(), 8u);
    step();
    EXPECT_TRUE(seq().isPlaying());
    actor->setState(0);
    step();
    EXPECT_FALSE(seq().isPlaying());

    // Without a pre-state the line starts at once; -1 asks for talk without waiting.
    seq().simultaneousDialog(actor.get(), 0xFFFFFFFFu);
    ASSERT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_ACTOR_ANIM}));
    const auto* anim = static_cast<const Seq::ActorAnimSegment*>(seq().getQueue().front());
    EXPECT_EQ(anim->state, 6u);
    EXPECT_EQ(anim->isComplete, &Seq::noWait);
    step();
    EXPECT_FALSE(seq().isPlaying());
}

TEST_F(Sequencer, CallbacksMayQueueMoreOrTerminateAndACompletionTestThatTerminatesIsSafe)
{
    Calls calls;
    seq().callback(&note, &calls, &isDoneFlag);
    EXPECT_EQ(calls.log.size(), 1u);  // started in the queueing call
    steps(3);
    EXPECT_TRUE(seq().isPlaying());
    calls.done = true;
    step();
    EXPECT_FALSE(seq().isPlaying());

    // A function that queues goes to the back; one that terminates stops the step.
    struct Chain {
        static void queueMore(void*) { the.m_pCutscene->playSFX("CHAINED"); }
        static void stop(void*) { the.m_pCutscene->terminate(); }
        static bool stopAndAnswer(void*)
        {
            the.m_pCutscene->terminate();
            the.m_pCutscene->delay(5);
            return true;
        }
    };
    seq().delay(1);
    seq().callback(&Chain::queueMore, nullptr, nullptr);
    seq().callback(&note, &calls, nullptr);
    steps(2);
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_EQ(calls.log.size(), 2u);
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"CHAINED.ogg"}));  // after the note, at the back

    seq().delay(1);
    seq().callback(&Chain::stop, nullptr, nullptr);
    seq().callback(&note, &calls, nullptr);
    steps(2);
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_EQ(calls.log.size(), 2u);

    // A completion test that empties the queue and queues anew: the new segment is left alone.
    seq().callback(&note, &calls, &Chain::stopAndAnswer);
    step();
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_DELAY}));
    EXPECT_EQ(Seq::getDelayRemaining(), 5);
}

TEST(SequencerChoice, ARandomLineIsInRangeNeverTheLastOneAndCoversTheOthers)
{
    std::srand(7);
    for (unsigned n : {2u, 3u, 5u}) {
        SCOPED_TRACE(n);
        unsigned last = 0;
        std::vector<unsigned> seen(n, 0);
        for (int i = 0; i < 300; ++i) {
            const unsigned previous = last;
            const unsigned pick = Seq::chooseRandomVOIndex(&last, n);
            ASSERT_LT(pick, n);
            ASSERT_NE(pick, previous);
            ASSERT_EQ(last, pick);
            ++seen[pick];
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 0u), 0);
    }
    unsigned last = 3;
    EXPECT_EQ(Seq::chooseRandomVOIndex(&last, 1), 0u);
    EXPECT_EQ(last, 0u);
}

}  // namespace
}  // namespace cstest
