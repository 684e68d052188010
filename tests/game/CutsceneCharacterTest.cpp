// Cutscene characters: their animations found by name, the standard machine of idle, talk-in, talk and
// talk-out driven by a line's voice-over, shuffled talk animations, the requests the allowed lists
// refuse, and the sequencer's character segments.
#include "CutsceneTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "game/cutscenes/CutsceneCharacter.h"

namespace cstest {
namespace {

using game::cscharacter::CutsceneCharacter;
using game::ics::DONT_WAIT;
using game::ics::WAIT;
using Handle = sprite_test::Handle;

constexpr unsigned IDLE = CutsceneCharacter::STATE_IDLE;
constexpr unsigned TALK = CutsceneCharacter::STATE_TALK;
constexpr unsigned TALK_IN = CutsceneCharacter::STATE_TALK_IN;
constexpr unsigned TALK_OUT = CutsceneCharacter::STATE_TALK_OUT;

class CutsceneCharacterTest : public SequencerFixture {
protected:
    void SetUp() override
    {
        SequencerFixture::SetUp();
        for (const char* suffix : {"_idle", "_talk_in", "_talk_out", "_talk1", "_talk2", "_talk3"}) {
            sprites().add(std::string("characters/bob/bob") + suffix, sprite_test::frames(2, 1));
        }
        sprites().add("characters/bob/bob_talk", sprite_test::frames(2, 1));
        sprites().add("characters/bob/scaled/bob_idle", sprite_test::frames(2, 1));
        m_object = makeSpriteObject("art/wave");
        m_perStep.push_back([this] { m_object->update(); });
        m_perStep.push_back([this] {
            if (m_character) {
                m_character->update();
            }
        });
    }
    void TearDown() override
    {
        m_character.reset();
        m_object.reset();
        SequencerFixture::TearDown();
    }

    CutsceneCharacter& make(CutsceneCharacter::InitDelegate init = CutsceneCharacter::InitDelegate())
    {
        m_character = std::make_unique<CutsceneCharacter>(m_object.get(), "bob", "", init);
        return *m_character;
    }
    unsigned state() const { return m_character->getStateMachine()->m_curState; }
    // The machine's states of each step until the sequencer is idle (at most limit steps).
    std::vector<unsigned> statesUntilIdle(unsigned limit)
    {
        std::vector<unsigned> seen;
        for (unsigned i = 0; i < limit && seq().isPlaying(); ++i) {
            step();
            if (seen.empty() || seen.back() != state()) {
                seen.push_back(state());
            }
        }
        return seen;
    }

    std::unique_ptr<dslib::NewSpriteObject> m_object;
    std::unique_ptr<CutsceneCharacter> m_character;
};

TEST_F(CutsceneCharacterTest, AFreshCharacterLoopsItsIdleAnimationAndKnowsItsFiveStates)
{
    CutsceneCharacter& bob = make();
    EXPECT_TRUE(bob.isInState(IDLE));
    EXPECT_TRUE(m_object->getResource() == sprite("characters/bob/bob_idle"));
    EXPECT_NE(m_object->getAnimationFlags() & dslib::NewSpriteObject::ANIM_LOOPING, 0);
    EXPECT_TRUE(bob.isCurResource(IDLE));
    EXPECT_TRUE(bob.isCurResource(4));  // extra starts out on the idle animation
    EXPECT_FALSE(bob.isCurResource(TALK));
    EXPECT_EQ(bob.getAnimBasePath(), "/characters/bob/bob");
    EXPECT_EQ(bob.getStateMachine()->m_name, "bob");
    for (unsigned s = 0; s < 5; ++s) {
        EXPECT_TRUE(bob.hasState(s)) << s;
    }
    EXPECT_FALSE(bob.hasState(5));
    EXPECT_EQ(bob.getNumAnimForState(IDLE), 0u);
    EXPECT_EQ(bob.getNumAnimForState(TALK), 1u);
    steps(10);
    EXPECT_TRUE(bob.isInState(IDLE));  // a loop never reports done

    // Missing animations are the placeholder; a missing extra talk animation is skipped.
    EXPECT_TRUE(bob.getStateAnims()[4][0] == sprite("characters/bob/bob_idle"));
    bob.addAnimForState(TALK, "_talk9");
    bob.addAnimForState(TALK_IN, "_talk2");
    EXPECT_EQ(bob.getNumAnimForState(TALK), 1u);
    EXPECT_EQ(bob.getStateAnims()[TALK_IN].size(), 1u);
    bob.addAnimForState(TALK, "_talk2");
    EXPECT_EQ(bob.getNumAnimForState(TALK), 2u);
}

TEST_F(CutsceneCharacterTest, ReplacingAStatesAnimation)
{
    CutsceneCharacter& bob = make();
    const auto anims = [&](unsigned s) { return bob.getStateAnims()[s][0]; };
    bob.setStateAnim(TALK, "characters/bob/bob_talk1");
    EXPECT_TRUE(anims(TALK) == sprite("characters/bob/bob_talk1"));
    bob.setStateAnim(TALK, "");  // idle and talk keep theirs
    bob.setStateAnim(IDLE, "");
    EXPECT_TRUE(anims(TALK) == sprite("characters/bob/bob_talk1"));
    EXPECT_TRUE(anims(IDLE) == sprite("characters/bob/bob_idle"));
    bob.setStateAnim(TALK_OUT, "");
    EXPECT_FALSE(anims(TALK_OUT));
    const auto before = bob.getStateAnims();
    bob.setStateAnim(5, "characters/bob/bob_talk2");
    EXPECT_EQ(bob.getStateAnims().size(), before.size());

    // A new sub-folder reloads every state's animations.
    bob.resetSubDirName("scaled");
    EXPECT_EQ(bob.getAnimBasePath(), "/characters/bob/scaled/bob");
    EXPECT_TRUE(anims(IDLE) == sprite("characters/bob/scaled/bob_idle"));
    EXPECT_TRUE(anims(TALK_OUT) == sprite("tools/broken"));
    EXPECT_TRUE(bob.isInState(IDLE));
}

TEST_F(CutsceneCharacterTest, ALinePlaysTalkInThenTalksUntilItEndsThenTalksOutToIdle)
{
    clip("BOB_HI.ogg", 200);  // 12 ticks
    CutsceneCharacter& bob = make();
    bob.say("BOB_HI", TALK_IN, WAIT, 20);  // an idle sequencer: no delay
    EXPECT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_CHARACTER_DIALOG_STATE}));
    EXPECT_EQ(bob.getVOKey(), "BOB_HI");
    EXPECT_TRUE(bob.isInState(TALK_IN));
    EXPECT_TRUE(m_object->getResource() == sprite("characters/bob/bob_talk_in"));
    EXPECT_FALSE(voPlaying("BOB_HI"));  // the talk state queues the line
    EXPECT_FALSE(bob.goToState(IDLE));  // talk-in cannot be interrupted

    const std::vector<unsigned> seen = statesUntilIdle(60);
    EXPECT_EQ(seen, (std::vector<unsigned>{TALK_IN, TALK, TALK_OUT, IDLE}));
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_FALSE(voPlaying("BOB_HI"));
    EXPECT_EQ(bob.getVOKey(), "");
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"BOB_HI.ogg"}));
    EXPECT_TRUE(m_object->getResource() == sprite("characters/bob/bob_idle"));
}

TEST_F(CutsceneCharacterTest, WithoutATalkOutAnimationTheCharacterPassesStraightToIdle)
{
    clip("BOB_HI.ogg", 100);
    CutsceneCharacter& bob = make();
    bob.setStateAnim(TALK_OUT, "");
    bob.say("BOB_HI", TALK_IN, WAIT, 0);
    std::vector<unsigned> seen;
    unsigned talkOutSteps = 0;
    for (unsigned i = 0; i < 60 && seq().isPlaying(); ++i) {
        step();
        talkOutSteps += bob.isInState(TALK_OUT) ? 1 : 0;
    }
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_LE(talkOutSteps, 1u);
    EXPECT_TRUE(bob.isInState(IDLE));
    EXPECT_TRUE(m_object->getResource() == sprite("characters/bob/bob_idle"));
}

TEST_F(CutsceneCharacterTest, RandomTalkPlaysEveryTalkAnimationOnceBeforeAnyRepeats)
{
    clip("BOB_LONG.ogg", 1000);
    std::srand(11);
    CutsceneCharacter& bob = make();
    bob.setStateAnim(TALK, bob.getAnimBasePath() + "_talk1");
    bob.addAnimForState(TALK, "_talk2");
    bob.addAnimForState(TALK, "_talk3");
    bob.setRandomTalk(true);
    ASSERT_EQ(bob.getNumAnimForState(TALK), 3u);

    bob.say("BOB_LONG", TALK_IN, WAIT, 0);
    // Each talk animation started while talking, in order.
    std::vector<std::string> order;
    const std::string names[] = {"characters/bob/bob_talk1", "characters/bob/bob_talk2", "characters/bob/bob_talk3"};
    for (unsigned i = 0; i < 120 && seq().isPlaying(); ++i) {
        const uint8_t before = m_object->getAnimationFlags();
        const Handle shown = m_object->getResource();
        step();
        const bool restarted = m_object->getResource() != shown ||
                               ((before & dslib::NewSpriteObject::ANIM_PLAYING) == 0 &&
                                (m_object->getAnimationFlags() & dslib::NewSpriteObject::ANIM_PLAYING) != 0);
        if (bob.isInState(TALK) && restarted) {
            for (const std::string& name : names) {
                if (m_object->getResource() == sprite(name)) {
                    order.push_back(name);
                }
            }
        }
    }
    ASSERT_GE(order.size(), 6u);
    for (size_t start = 0; start + 3 <= order.size(); start += 3) {
        const std::set<std::string> round(order.begin() + long(start), order.begin() + long(start) + 3);
        EXPECT_EQ(round.size(), 3u) << "round from " << start;
    }

    // The shuffle itself is a permutation taken from the back.
    bob.setUpRandIndexList(5);
    std::vector<unsigned> list = bob.getRandIndexList();
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<unsigned>{0, 1, 2, 3, 4}));
    const unsigned last = bob.getRandIndexList().back();
    unsigned index = 99;
    EXPECT_EQ(bob.getRandomIndex(index), last);
    EXPECT_EQ(index, last);
    bob.setUpRandIndexList(0);
    EXPECT_EQ(bob.getRandomIndex(index), 0u);
}

TEST_F(CutsceneCharacterTest, RequestsTheAllowedListsRefuseAreDropped)
{
    clip("BOB_HI.ogg", 500);
    CutsceneCharacter& bob = make();
    bob.act(9, WAIT);  // no such state: nothing queued
    EXPECT_FALSE(seq().isPlaying());
    bob.forceState(4);  // idle leads only to talk-in
    EXPECT_TRUE(bob.isInState(IDLE));

    bob.sayWithNext(9);  // an unknown state becomes talk-in, without waiting
    ASSERT_EQ(queuedTypes(), (std::vector<unsigned>{Seq::SEG_CHARACTER_ANIM}));
    const auto* anim = static_cast<const Seq::CharacterAnimSegment*>(seq().getQueue().front());
    EXPECT_EQ(anim->state, TALK_IN);
    EXPECT_EQ(anim->isComplete, &Seq::noWait);
    EXPECT_TRUE(bob.isInState(TALK_IN));
    step();  // its end asks the character to move on from talk-in
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_TRUE(bob.isInState(TALK));
    steps(20);
    EXPECT_TRUE(bob.isInState(IDLE));

    // Talking with the line still playing: a forced idle is refused, the line runs out first.
    bob.say("BOB_HI", TALK_IN, WAIT, 0);
    steps(4);
    ASSERT_TRUE(bob.isInState(TALK));
    ASSERT_TRUE(voPlaying("BOB_HI"));
    bob.forceState(IDLE);
    EXPECT_TRUE(bob.isInState(TALK));

    // The extra state: the sequencer queues the line itself; the standard machine never enters it.
    seq().terminate();
    clip("BOB_GIFT.ogg", 100);
    bob.say("BOB_GIFT", 4, DONT_WAIT, 0);
    EXPECT_TRUE(voPlaying("BOB_GIFT"));
    EXPECT_FALSE(bob.isInState(4));
}

TEST_F(CutsceneCharacterTest, TheDialogSegmentMovesACharacterStuckInTalkOnAndWaitsForIdle)
{
    clip("BOB_HI.ogg", 100);  // 6 ticks
    CutsceneCharacter& bob = make();
    m_perStep.pop_back();  // the machine is not stepped: only the sequencer and the test move it
    seq().dialog(bob, "BOB_HI", TALK_IN, WAIT, 0);
    ASSERT_TRUE(bob.isInState(TALK_IN));
    bob.getStateMachine()->exitState();  // talk-in over: talk queues the line
    ASSERT_TRUE(bob.isInState(TALK));
    ASSERT_TRUE(voPlaying("BOB_HI"));
    unsigned talking = 0;
    while (bob.isInState(TALK) && talking < 20) {
        step();
        ++talking;
    }
    EXPECT_GE(talking, 6u);
    EXPECT_LE(talking, 8u);
    EXPECT_FALSE(voPlaying("BOB_HI"));
    EXPECT_TRUE(bob.isInState(TALK_OUT));  // the segment asked it to leave talk
    steps(3);
    EXPECT_TRUE(seq().isPlaying());  // talk-out is not idle
    EXPECT_EQ(bob.getVOKey(), "BOB_HI");
    bob.getStateMachine()->exitState();
    step();
    EXPECT_FALSE(seq().isPlaying());
    EXPECT_EQ(bob.getVOKey(), "");
}

TEST_F(CutsceneCharacterTest, ACharacterWithoutAMachineAnswersFalseAndIgnoresRequests)
{
    struct NoMachine {
        static void build(CutsceneCharacter*) {}
    };
    CutsceneCharacter& bob = make(CutsceneCharacter::InitDelegate(&NoMachine::build));
    EXPECT_EQ(bob.getStateMachine(), nullptr);
    EXPECT_FALSE(bob.isInState(IDLE));
    EXPECT_FALSE(bob.hasState(IDLE));
    EXPECT_FALSE(bob.goToState(TALK_IN));
    EXPECT_FALSE(bob.isCurResource(IDLE));
    bob.forceState(TALK_IN);
    bob.exitCurState(game::ssmachine::ER_FORCED);
    bob.act(IDLE, WAIT);
    EXPECT_FALSE(seq().isPlaying());
    steps(2);
    EXPECT_EQ(bob.getStateAnims().size(), 5u);
}

}  // namespace
}  // namespace cstest
