// The character actor and its common states: construction from a spawn, the state guards, the
// inactivity time-out, the three-stage talk, the one-shot reactions, the state sounds and the report
// of a character's first touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CharacterTestSupport.h"
#include "game/characters/Orlet.h"
#include "game/cutscenes/Cutscene.h"
#include "game/states/HomeState.h"
#include "game/states/PartyState.h"

namespace {

using character_test::handlerOf;
using game::CVActor;
using game::NPC;

class Character : public character_test::CharacterFixture {
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        serveCommon("chars/Pip");
        // The frame time is fixed at one tick, so every update advances one tick and the update
        // counts below are also tick counts: 150 updates are 150 ticks of the inactivity count.
        dslib::RootObject::overrideFrameTime(1);
    }

    std::unique_ptr<NPC> make(const char* name = "Pip", int x = 40, int y = 100)
    {
        // Every character here uses the first NPC spawn type and the Pip animations, and only the
        // name and position vary. Ids therefore follow the order of the make calls.
        return customer(name, "chars/Pip", NPC::kFirstSpawnType, x, y);
    }
    // Updates until the state changes; the number of updates it took (0 when it never did).
    static unsigned updatesUntilChange(CVActor& actor, unsigned most = 1000)
    {
        const unsigned state = actor.getCurState();
        // Counting starts at 1, so a change on the very first update returns 1 and 0 is left to
        // mean no change within most. For example, a two-frame one-shot that has just started
        // returns 2.
        for (unsigned i = 1; i <= most; ++i) {
            actor.update();
            if (actor.getCurState() != state) return i;
        }
        return 0;
    }
};

TEST_F(Character, BuiltFromItsSpawn)
{
    std::unique_ptr<NPC> first = make("Tibbet", -3, 100);
    std::unique_ptr<NPC> second = make("Whirra", 7, 9);

    EXPECT_EQ(first->getName(), "Tibbet");
    EXPECT_EQ(first->getCharacterId(), 1);
    EXPECT_EQ(second->getCharacterId(), 2) << "ids follow the spawn order";
    // ms_idGenerator holds the last id handed out. The fixture resets it to 0, the two spawns take
    // 1 and 2, and it is left at 2.
    EXPECT_EQ(CVActor::ms_idGenerator, 2);
    EXPECT_EQ(first->getPartyLineCount(), 3u);
    // Positions are in 4096ths of a pixel, so -3 pixels must come back as -12288.
    EXPECT_EQ(first->getPosition().x, -3 * 4096) << "a spawn left of the origin stays left of it";
    EXPECT_EQ(first->getPosition().y, 100 * 4096);
    EXPECT_EQ(first->getPriority(), 100);
    EXPECT_TRUE(first->hasFlags(dslib::Object::FLAG_TOUCHABLE));
    EXPECT_EQ(first->getGameObjectFlags() & dslib::GameObject::FLAG_PHYSICS, 0);
    EXPECT_NE(first->getGameObjectFlags() & dslib::GameObject::FLAG_OBJECT_COLLISION, 0);
    EXPECT_EQ(first->getCurState(), 0u);
    EXPECT_EQ(first->getDefaultState(), 0u);
    EXPECT_EQ(first->getResource(), resource("chars/Pip_Idle")) << "state 0 shows at once";
    EXPECT_TRUE(first->isTimeOutEnabled());

    // instanceOf is checked both ways over fixed id lists, so any change to the class chain fails
    // one of the two loops.
    for (unsigned id : {0u, 2u, 1025u, 1026u, 1029u}) EXPECT_TRUE(first->instanceOf(id)) << id;
    for (unsigned id : {1u, 1030u, 1033u, 1038u}) EXPECT_FALSE(first->instanceOf(id)) << id;

    // Built from a position: a spawn of type 43 without a name, and no id taken from the counter.
    game::Orlet placed(dslib::basic_sVector<int>(12 * 4096 + 100, 5 * 4096, 0), "chars/Pip");
    // The x of 12*4096+100 comes back as 12*4096, so the sub-pixel part of a given position is
    // dropped.
    EXPECT_EQ(placed.getSpawn().type, 43u);
    EXPECT_EQ(placed.getPosition().x, 12 * 4096);
    EXPECT_EQ(placed.getName(), "");
    EXPECT_EQ(placed.getCharacterId(), 0);
    EXPECT_EQ(CVActor::ms_idGenerator, 2);
}

TEST_F(Character, StateGuardsAndActivity)
{
    std::unique_ptr<NPC> pip = make();
    pip->setState(8);
    EXPECT_EQ(pip->getCurState(), 8u);
    EXPECT_EQ(pip->getResource(), resource("chars/Pip_Laugh"));
    updates(*pip, 1);
    const unsigned frame = pip->getCurrentFrame();
    pip->setState(8);  // the current state: not restarted
    EXPECT_EQ(pip->getCurrentFrame(), frame);
    // Both out-of-range values are ignored, and the largest unsigned value shows the range check
    // does not wrap round to a valid state.
    pip->setState(11);  // not below the state count
    pip->setState(0xFFFFFFFFu);
    EXPECT_EQ(pip->getCurState(), 8u);

    // Setting a default is not just stored: the character also enters it at once.
    pip->setDefaultState(4);
    EXPECT_EQ(pip->getCurState(), 4u) << "a new default is entered";
    EXPECT_EQ(pip->getDefaultState(), 4u);

    // The check shows that setActive(false) leaves FLAG_ACTIVE raised on a character.
    pip->setActive(false);
    EXPECT_TRUE(pip->hasFlags(dslib::Object::FLAG_ACTIVE));
    pip->setEnableTimeOut(false);
    EXPECT_FALSE(pip->isTimeOutEnabled());
}

TEST_F(Character, IdleTimesOutAlternatelyAndANewTouchRestartsTheCount)
{
    std::unique_ptr<NPC> pip = make();
    updates(*pip, 150);
    EXPECT_EQ(pip->getCurState(), 0u) << "150 ticks counted, the time-out starts in the next idle step";
    // The 151st update starts time-out 2, whose two one-tick frames end on the second update after
    // it, as the next check expects.
    updates(*pip, 1);
    EXPECT_EQ(pip->getCurState(), 2u);
    EXPECT_EQ(pip->getResource(), resource("chars/Pip_Timeout1"));
    EXPECT_EQ(updatesUntilChange(*pip), 2u) << "back to the default once the animation has ended";
    EXPECT_EQ(pip->getCurState(), 0u);

    // The update that returns to the default already counts its tick.
    for (unsigned expected : {3u, 2u, 3u}) {
        EXPECT_EQ(updatesUntilChange(*pip), 150u);
        EXPECT_EQ(pip->getCurState(), expected) << "time-outs alternate";
        EXPECT_EQ(updatesUntilChange(*pip), 2u);
    }
    ASSERT_EQ(pip->getCurState(), 0u);

    // A touch beginning anywhere on the screen starts the count again; a held touch does not.
    updates(*pip, 100);
    // touching set with lastTouching clear is a touch that begins in this frame. The next update
    // resets the count to 0 after 100 ticks had built up.
    input(true, false);
    updates(*pip, 1);
    EXPECT_EQ(handlerOf(*pip).getTimeOutTimer(), 0u);
    input(true, true);
    // A held touch leaves the count alone, so from 0 the time-out again needs the full 151
    // updates.
    EXPECT_EQ(updatesUntilChange(*pip), 151u);
    EXPECT_EQ(pip->getCurState(), 2u);
}

TEST_F(Character, NoTimeOutWhenDisabledOrOutsideTheDefaultState)
{
    std::unique_ptr<NPC> quiet = make();
    quiet->setEnableTimeOut(false);
    // With the time-out off, the count itself stays at 0 over 400 ticks, not just the state.
    updates(*quiet, 400);
    EXPECT_EQ(quiet->getCurState(), 0u);
    EXPECT_EQ(handlerOf(*quiet).getTimeOutTimer(), 0u);

    // Idle state 1 is not the default: the count stands still and the character never times out.
    std::unique_ptr<NPC> other = make();
    other->setState(1);
    updates(*other, 400);
    EXPECT_EQ(other->getCurState(), 1u);
    EXPECT_EQ(handlerOf(*other).getTimeOutTimer(), 0u);

    // A default state without the idle row counts but never times out.
    std::unique_ptr<NPC> prompt = make();
    // State 4 is the inactivity prompt. As the default it lets the count reach 400, yet no
    // time-out state is ever entered.
    prompt->setDefaultState(4);
    updates(*prompt, 400);
    EXPECT_EQ(prompt->getCurState(), 4u);
    EXPECT_EQ(handlerOf(*prompt).getTimeOutTimer(), 400u);
}

TEST_F(Character, TalkRunsInThenWhileAnyVoicePlaysThenOut)
{
    std::unique_ptr<NPC> pip = make();
    pip->setState(5);
    updates(*pip, 1);
    // The next line's voice has a different key from any Pip line, which shows that talk waits on
    // any voice-over, not only on this character's own.
    EXPECT_EQ(pip->getCurState(), 0u) << "talk-in without a playing sequencer returns at once";

    voice("SOMEONE_ELSE.ogg", 100);  // a line this character does not speak
    pip->setState(6);
    updates(*pip, 3);
    EXPECT_EQ(pip->getCurState(), 6u) << "talk holds while any voice-over plays";
    // After the clips run, the frame time is set back to one tick before the character updates
    // again, so the later counts stay one tick per update.
    frames(8);  // the clip's 100 ms pass
    the.m_pCarvSound->update();
    dslib::RootObject::overrideFrameTime(1);
    ASSERT_FALSE(the.m_pCarvSound->isVOPlaying());
    updates(*pip, 1);
    EXPECT_EQ(pip->getCurState(), 7u);
    EXPECT_EQ(pip->getResource(), resource("chars/Pip_Talk_Out"));
    // Talk-out has two one-tick frames, so three updates are enough to bring the character back to
    // state 0.
    updates(*pip, 3);
    EXPECT_EQ(pip->getCurState(), 0u);
}

// The types of the segments queued on the sequencer, front first.
std::vector<unsigned> queued()
{
    std::vector<unsigned> types;
    for (const game::ics::Cutscene::Segment* segment : the.m_pCutscene->getQueue()) types.push_back(segment->type);
    return types;
}

TEST_F(Character, ALineRunsThroughTheSequencerFromTalkInToTheDefault)
{
    using Seq = game::ics::Cutscene;
    std::unique_ptr<NPC> pip = make();
    clip("PIP_HELLO.ogg", 100);
    // say takes the key, the talk state (6) and a delay (30). On an empty queue it adds only an
    // animation segment and a dialog segment.
    pip->say("PIP_HELLO", 6, 30);
    EXPECT_EQ(queued(), (std::vector<unsigned>{Seq::SEG_ACTOR_ANIM, Seq::SEG_ACTOR_DIALOG}))
        << "no delay before a line on an idle sequencer";
    EXPECT_EQ(pip->getCurState(), 5u) << "talk-in starts in the queueing call";
    // A second line on a busy queue gets a delay segment between the two pairs.
    pip->say("PIP_AGAIN", 6, 30);
    EXPECT_EQ(queued(), (std::vector<unsigned>{Seq::SEG_ACTOR_ANIM, Seq::SEG_ACTOR_DIALOG, Seq::SEG_DELAY,
                                               Seq::SEG_ACTOR_ANIM, Seq::SEG_ACTOR_DIALOG}));
    // The queue is cleared so the played-out line below starts on an idle sequencer.
    the.m_pCutscene->terminate();

    pip->say("PIP_HELLO", 6, 0);
    std::vector<unsigned> seen{pip->getCurState()};
    // Each pass is one frame: tick, sound update, frame time reset, then the actor and only then
    // the sequencer. The loop is capped at 30 frames and stops once the sequencer is idle and the
    // state is back to 0.
    for (int i = 0; i < 30 && (the.m_pCutscene->isPlaying() || pip->getCurState() != 0); ++i) {
        tick();
        the.m_pCarvSound->update();
        dslib::RootObject::overrideFrameTime(1);
        pip->update();
        the.m_pCutscene->update();
        // Only changes are recorded, so seen lists the distinct states in the order they were
        // entered.
        if (seen.back() != pip->getCurState()) seen.push_back(pip->getCurState());
    }
    EXPECT_EQ(seen, (std::vector<unsigned>{5, 6, 7, 0})) << "talk-in held while the sequencer plays";
    EXPECT_FALSE(the.m_pCutscene->isPlaying());
    const auto clips = startedClips();
    EXPECT_NE(std::find(clips.begin(), clips.end(), "PIP_HELLO.ogg"), clips.end());

    // act and sayWithNext queue animations; all bits set means talk.
    pip->act(9, game::ics::DONT_WAIT);
    EXPECT_EQ(pip->getCurState(), 9u);
    // All bits set is read as the talk state, and the sequencer finishes after a single update.
    pip->sayWithNext(0xFFFFFFFFu);
    the.m_pCutscene->update();
    EXPECT_EQ(pip->getCurState(), 6u);
    EXPECT_FALSE(the.m_pCutscene->isPlaying());
}

TEST_F(Character, NoTimeOutWhileTheSequencerPlays)
{
    std::unique_ptr<NPC> pip = make();
    // The callback segment keeps the sequencer playing through the 300 updates, and no time-out
    // starts meanwhile.
    the.m_pCutscene->callback([](void*) {}, nullptr, [](void*) { return false; });
    updates(*pip, 300);
    EXPECT_EQ(pip->getCurState(), 0u);
    the.m_pCutscene->terminate();
    updates(*pip, 1);
    // The count kept running while the sequencer played, so the first update after terminate
    // already starts time-out 2.
    EXPECT_EQ(pip->getCurState(), 2u) << "the count went on meanwhile";
}

TEST_F(Character, OneShotsReturnToTheDefaultAndOnlyLaughAndSurpriseSound)
{
    std::unique_ptr<NPC> pip = make("Rosalt");
    // With default 1, each one-shot is still current after one update and back at 1 after two
    // more, because every animation has two one-tick frames.
    pip->setDefaultState(1);
    for (unsigned state : {2u, 3u, 8u, 9u, 10u, 7u}) {
        SCOPED_TRACE(state);
        pip->setState(state);
        updates(*pip, 1);
        EXPECT_EQ(pip->getCurState(), state);
        updates(*pip, 2);
        EXPECT_EQ(pip->getCurState(), 1u);
    }
    pip->setState(4);
    updates(*pip, 10);
    EXPECT_EQ(pip->getCurState(), 4u) << "the inactivity prompt holds";

    std::vector<std::string> sounds;
    for (const std::string& name : startedClips()) {
        // rfind with position 0 tests only for the PARTY_ prefix. Of the states run, only laugh
        // (8) and surprise (9) start such a clip, named after the upper-cased character name.
        if (name.rfind("PARTY_", 0) == 0) sounds.push_back(name);
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"PARTY_ROSALT_LAUGH.ogg", "PARTY_ROSALT_SURPRISE.ogg"}));
}

TEST_F(Character, OnlyTheFirstTouchIsReportedWhereverItHappens)
{
    enter(game::HomeState::ID);
    ASSERT_NE(save().getCurrentSlot(), nullptr);
    std::unique_ptr<NPC> first = make();
    std::unique_ptr<NPC> second = make();
    std::unique_ptr<NPC> third = make();
    // The bits already set are captured, so only the bits this test adds are checked.
    const uint8_t before = slot().homeArea.charactersTouched;

    // A touch held from an earlier frame is not a new one.
    first->raiseFlags(dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING);
    updates(*first, 1);
    EXPECT_FALSE(handlerOf(*first).isTouchNoted());

    tap(*first);
    EXPECT_TRUE(handlerOf(*first).isTouchNoted());
    // The bit index is the character id, so id 1 sets 1u << 1, which is 2.
    EXPECT_EQ(slot().homeArea.charactersTouched, before | 1u << 1) << "the bit of character id 1";

    // The second character's first touch happens in another state: noted there, never reported.
    enter(game::PartyState::ID);
    tap(*second);
    EXPECT_TRUE(handlerOf(*second).isTouchNoted());
    enter(game::HomeState::ID);
    // The second character was already noted in the party state, so this tap reports nothing. The
    // third (id 3) adds 1u << 3, which is 8.
    tap(*second);
    tap(*third);
    EXPECT_EQ(slot().homeArea.charactersTouched, before | 1u << 1 | 1u << 3);
    EXPECT_EQ(first->getCurState(), 0u) << "outside the party a touch starts no reaction";
}

}  // namespace
