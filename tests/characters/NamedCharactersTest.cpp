// The four kinds of character: their tables and kinds, the assistant's and the host's reaction lines
// at home, the pet's taps, the host's party reactions, and the customers built from their spawns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "game/characters/NPC.h"
#include "game/cutscenes/Cutscene.h"
#include "game/characters/Orlet.h"
#include "game/characters/Pelline.h"
#include "game/characters/Tobble.h"
#include "game/states/HomeState.h"
#include "game/states/PartyState.h"

namespace {

using character_test::Speaking;

using game::CVActor;

// Serves the animation names each character loads: eight for Orlet, eleven for Pelline, four for
// Tobble, and the common set for the customer look. It also serves three sound clips of length 50
// for the pet's taps.
class NamedCharacters : public character_test::CharacterFixture {
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        std::vector<std::string> orlet, pelline, tobble;
        for (const char* s : {"Idle", "Timeout1", "Talk_In", "Talk1", "Talk_Out", "Laugh", "Surprise", "Dance"}) {
            orlet.push_back(std::string("Orlet_") + s);
        }
        for (const char* s : {"Idle", "Timeout1", "CA3", "Talk_In", "Talk1", "Talk_Out", "Laugh", "Surprise", "Dance",
                              "CA1", "Result"}) {
            pelline.push_back(std::string("Pelline_") + s);
        }
        for (const char* s : {"IdleSit", "Tap1", "Tap2", "Tap3"}) tobble.push_back(std::string("Tobble_") + s);
        serve(kOrletBase, orlet);
        serve(kPellineBase, pelline);
        serve(kTobbleBase, tobble);
        serveCommon("chars/Vesperine");
        for (const char* name : {"INTERACTIVE_SFX_14.ogg", "INTERACTIVE_SFX_15.ogg", "INTERACTIVE_SFX_17.ogg"}) {
            clip(name, 50);
        }
    }

    // Builds one character from a single spawn of the given type at (60, 80) with the block
    // "Name"; the tests read the lines it spoke from its lines member.
    template <class Kind>
    std::unique_ptr<Speaking<Kind>> make(const char* base, uint32_t type)
    {
        return std::make_unique<Speaking<Kind>>(spawns({titlekit::LevelSpawnSpec{type, 60, 80, {"Name"}, {}}}), base);
    }
    // Back in the default state, however long the reaction's animation is.
    static void settle(CVActor& actor)
    {
        // Ten updates is a ceiling: if a reaction has not ended by then, the assertion fails the
        // test instead of the loop running on.
        for (unsigned i = 0; i < 10 && actor.getCurState() != actor.getDefaultState(); ++i) actor.update();
        ASSERT_EQ(actor.getCurState(), actor.getDefaultState());
    }
    // A 5000-long voice clip keeps a voice-over playing, which is what turns taps into wordless
    // reactions in the tests below.
    void voicePlaying() { voice("ANY_LINE.ogg", 5000); }

    static constexpr const char* kOrletBase = "characters/Orlet/HubScale/";
    static constexpr const char* kPellineBase = "characters/Pelline/HubScale/";
    static constexpr const char* kTobbleBase = "characters/Tobble/HubScale/Tobble/";
};

TEST_F(NamedCharacters, KindsTablesAndIds)
{
    auto orlet = make<game::Orlet>(kOrletBase, 45);
    auto tobble = make<game::Tobble>(kTobbleBase, 50);
    auto pelline = make<game::Pelline>(kPellineBase, 44);
    auto npc = customer("Vesperine", "chars/Vesperine");
    // For each kind: class id, number of states, party lines, last valid state and its animation.
    // Setting the state count itself, one past the end, must leave the last state in place.
    const struct {
        CVActor* actor;
        unsigned id;
        unsigned states;
        unsigned partyLines;
        unsigned lastState;
        const char* lastResource;
    } kinds[] = {
        {orlet.get(), 1035, 11, 2, 10, "characters/Orlet/HubScale/Orlet_Dance"},
        {tobble.get(), 1037, 14, 0, 13, "characters/Tobble/HubScale/Tobble/Tobble_Tap3"},
        {pelline.get(), 1033, 13, 2, 12, "characters/Pelline/HubScale/Pelline_Result"},
        {npc.get(), 1032, 11, 3, 10, "chars/Vesperine_Dance"},
    };
    const unsigned allIds[] = {1032, 1033, 1035, 1037};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(k.actor->getStateCount(), k.states);
        EXPECT_EQ(k.actor->getPartyLineCount(), k.partyLines);
        // Each kind also answers to the shared ids 0, 2, 1025, 1026 and 1029, but to only one of
        // the four character ids.
        for (unsigned id : {0u, 2u, 1025u, 1026u, 1029u}) EXPECT_TRUE(k.actor->instanceOf(id));
        for (unsigned id : allIds) EXPECT_EQ(k.actor->instanceOf(id), id == k.id);
        k.actor->setState(k.lastState);
        EXPECT_EQ(k.actor->getCurState(), k.lastState);
        EXPECT_EQ(k.actor->getResource(), resource(k.lastResource));
        k.actor->setState(k.states);
        EXPECT_EQ(k.actor->getCurState(), k.lastState) << "no state beyond the table";
    }
    // Spawn order numbers them.
    EXPECT_EQ(orlet->getCharacterId(), 1);
    // They were built in the order Orlet, Tobble, Pelline, customer, so the customer is fourth.
    EXPECT_EQ(npc->getCharacterId(), 4);
}

TEST_F(NamedCharacters, AssistantSaysHerSevenTapLinesInTurnAtHome)
{
    enter(game::HomeState::ID);
    auto orlet = make<game::Orlet>(kOrletBase, 45);
    auto& handler = static_cast<game::OrletStateHandler&>(*orlet->getStateHandler());
    // Eight taps at home: the seven lines come in turn, then the eighth wraps back to the first.
    for (int i = 0; i < 8; ++i) tap(*orlet);
    EXPECT_EQ(orlet->lines, (std::vector<std::string>{"HOME_ORLET_TAP1", "HOME_ORLET_TAP2", "HOME_ORLET_TAP3",
                                                     "HOME_ORLET_TAP4", "HOME_ORLET_TAP5", "HOME_ORLET_TAP6",
                                                     "HOME_ORLET_TAP7", "HOME_ORLET_TAP1"}));
    EXPECT_TRUE(character_test::handlerOf(*orlet).isTouchNoted());

    // While any voice-over plays a tap gets a laugh or a dance, and the line count stays.
    voicePlaying();
    // Seeding rand with 1 to 8 brings out both reactions, and each reaction must settle before the
    // next tap. The tap line stays at 1, where the eighth earlier tap left it (8 taps over 7
    // lines).
    std::set<unsigned> reactions;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::srand(seed);
        tap(*orlet);
        reactions.insert(orlet->getCurState());
        settle(*orlet);
    }
    EXPECT_EQ(reactions, (std::set<unsigned>{8, 10}));
    EXPECT_EQ(handler.getTapLine(), 1u);
    EXPECT_EQ(orlet->lines.size(), 8u);
}

TEST_F(NamedCharacters, AssistantAwayFromHomeIdlesAsEveryCharacter)
{
    auto orlet = make<game::Orlet>(kOrletBase, 45);  // the cutscene state
    tap(*orlet);
    EXPECT_TRUE(orlet->lines.empty());
    EXPECT_TRUE(character_test::handlerOf(*orlet).isTouchNoted());
    // 150 updates pass the common idle's time-out.
    updates(*orlet, 150);
    EXPECT_EQ(orlet->getCurState(), 2u) << "the common idle times out";
}

TEST_F(NamedCharacters, PetTapsRunThroughItsThreeTapsWithTheirSounds)
{
    auto tobble = make<game::Tobble>(kTobbleBase, 50);
    // The slot's tap count is read first so that the rise of four can be checked.
    const uint8_t tapsBefore = slot().homeArea.petTaps;
    std::vector<unsigned> states;
    for (int i = 0; i < 4; ++i) {
        tap(*tobble);
        states.push_back(tobble->getCurState());
        settle(*tobble);
    }
    // The taps cycle 12, 13, 11 and back to 12, each with its own sound: 15, 17, 14, then 15
    // again.
    EXPECT_EQ(states, (std::vector<unsigned>{12, 13, 11, 12}));
    std::vector<std::string> sounds;
    for (const std::string& name : startedClips()) {
        // rfind at position 0 matches only names that start with the prefix, so other clips
        // started during the taps are left out.
        if (name.rfind("INTERACTIVE_SFX_", 0) == 0) sounds.push_back(name);
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"INTERACTIVE_SFX_15.ogg", "INTERACTIVE_SFX_17.ogg",
                                                "INTERACTIVE_SFX_14.ogg", "INTERACTIVE_SFX_15.ogg"}));
    EXPECT_EQ(slot().homeArea.petTaps, tapsBefore + 4) << "every tap counts, outside the home room too";

    updates(*tobble, 400);
    EXPECT_EQ(tobble->getCurState(), 0u) << "the pet never times out";

    enter(game::HomeState::ID);
    tap(*tobble);
    // At home a tap sets the bit at the pet's character id in charactersTouched.
    EXPECT_EQ(slot().homeArea.charactersTouched & 1u << tobble->getCharacterId(), 1u << tobble->getCharacterId());
}

TEST_F(NamedCharacters, HostSaysSevenLinesThenReactsWithoutWordsThenStartsAgain)
{
    enter(game::HomeState::ID);
    auto pelline = make<game::Pelline>(kPellineBase, 44);
    // The eighth tap of each round speaks no line; its state is collected and must be one of the
    // reactions 8, 10, 11 or 12.
    std::set<unsigned> wordless;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 8; ++i) {
            tap(*pelline);
            if (i == 7) wordless.insert(pelline->getCurState());
            settle(*pelline);
        }
    }
    // The same seven lines come in both rounds, so the count starts over after each wordless
    // eighth tap.
    const std::vector<std::string> seven = {"CS_CUST_PELLINE_END",       "h_PEL_ThisIsFun_5",
                                            "MG_BD_PELLINE_START2",      "MG_GENERIC_PELLINE_TRYANOTHER",
                                            "MG_BDS_PELLINE_START2",     "MG_BDS_PELLINE_COMPLETE3",
                                            "MG_BDS_PELLINE_START3"};
    std::vector<std::string> twice = seven;
    twice.insert(twice.end(), seven.begin(), seven.end());
    EXPECT_EQ(pelline->lines, twice);
    for (unsigned state : wordless) EXPECT_TRUE(state == 8 || state == 10 || state == 11 || state == 12) << state;

    // While a voice-over plays: a wordless reaction, the count unchanged; all four kinds turn up.
    voicePlaying();
    // The reaction count picks the next line. During the voice-over it must not move, and the
    // lines stay at the 14 from the two rounds.
    auto& handler = static_cast<game::PellineStateHandler&>(*pelline->getStateHandler());
    const uint32_t count = handler.getReactionCount();
    std::set<unsigned> reactions;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::srand(seed);
        tap(*pelline);
        reactions.insert(pelline->getCurState());
        settle(*pelline);
    }
    EXPECT_EQ(reactions, (std::set<unsigned>{8, 10, 11, 12}));
    EXPECT_EQ(handler.getReactionCount(), count);
    EXPECT_EQ(pelline->lines.size(), 14u);
}

TEST_F(NamedCharacters, HostInThePartyRoomAndNowhereElse)
{
    auto pelline = make<game::Pelline>(kPellineBase, 44);  // the cutscene state: nothing at all
    tap(*pelline);
    updates(*pelline, 400);
    EXPECT_EQ(pelline->getCurState(), 0u);
    // Unlike the assistant, the host does not even note the touch in the cutscene state.
    EXPECT_FALSE(character_test::handlerOf(*pelline).isTouchNoted());

    // A quarter of the party taps show her own animations; the rest are party reactions.
    enter(game::PartyState::ID);
    std::set<unsigned> states;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        tap(*pelline);
        states.insert(pelline->getCurState());
        settle(*pelline);
    }
    EXPECT_TRUE(states.count(11) == 1 && states.count(12) == 1);
    for (unsigned state : states) EXPECT_TRUE(state == 0 || state == 8 || state == 10 || state >= 11) << state;
    EXPECT_FALSE(pelline->lines.empty()) << "party reactions speak her party lines";
    for (const std::string& line : pelline->lines) EXPECT_TRUE(line == "PARTY_NAME_1" || line == "PARTY_NAME_2") << line;
    // The count ran on while she idled in the cutscene state; her party idle times out at once, once
    // the party's opening lines no longer hold the sequencer.
    ASSERT_GE(character_test::handlerOf(*pelline).getTimeOutTimer(), 150u);
    // Ending the cutscene releases the sequencer, so one update is enough for the overdue timer to
    // take her to state 2.
    the.m_pCutscene->terminate();
    updates(*pelline, 1);
    EXPECT_EQ(pelline->getCurState(), 2u);
}

TEST_F(NamedCharacters, CustomersTakeTheirLookAndFacingFromTheSpawn)
{
    // Customer type 46 has flip block 0 and type 48 has block 1; only the block's value decides
    // the mirroring.
    auto plain = customer("Vesperine", "chars/Vesperine", 46, 10, 20, {0});
    auto mirrored = customer("Vesperine", "chars/Vesperine", 48, 10, 20, {1});
    // A spawn with no blocks at all gives an empty name and no mirroring.
    auto bare = std::make_unique<game::NPC>(spawns({titlekit::LevelSpawnSpec{47, 0, 0, {}, {}}}));
    EXPECT_EQ(plain->getName(), "Vesperine");
    EXPECT_EQ(plain->getResource(), resource("chars/Vesperine_Idle"));
    EXPECT_FALSE(plain->getFlipX());
    EXPECT_TRUE(mirrored->getFlipX());
    EXPECT_EQ(bare->getName(), "");
    EXPECT_FALSE(bare->getFlipX()) << "a spawn without a block is not mirrored";
}

TEST_F(NamedCharacters, CustomersWearTheirSavedBowsWithThemAndOwnThem)
{
    ASSERT_NE(save().getCurrentSlot(), nullptr);
    // Saves a design for customers 0 to 3, each with ribbon and first deco equal to its number, so
    // the bow found later shows whose design was taken.
    for (unsigned c = 0; c < 4; ++c) {
        save::BowData design;
        design.clear();
        design.ribbon = c;
        design.decoSlots[0].deco = c;  // tells the customers' designs apart
        save().saveBow(static_cast<game::CustomerDefs::CustomerId>(c), design);
    }
    // The static switch is shared by every customer; it is set back below so later tests again
    // start with bows on.
    ASSERT_TRUE(game::NPC::ms_enableCustomBow) << "customers wear their bows from the start";

    // The room acts as the customer's parent; the bow joins it only after the customer's first
    // update.
    dslib::Object room;
    auto rosalt = customer("Rosalt", "chars/Vesperine", 48);
    room.add(rosalt.get());
    const dslib::Ref<game::Bow>& bow = rosalt->getCustomBow();
    ASSERT_TRUE(bow);
    auto* std = dynamic_cast<game::StdNpcBow*>(bow.get());
    ASSERT_NE(std, nullptr);
    EXPECT_EQ(std->getSlot(0)->deco, 2u) << "spawn type 48 is customer 2";
    EXPECT_EQ(bow->getCharacter(), rosalt.get());
    EXPECT_FALSE(bow->hasFlags(dslib::Object::FLAG_OWNED)) << "the customer's handle owns it";

    rosalt->update();
    EXPECT_EQ(bow->getParent(), &room) << "updated with the customer, it joins the customer's parent";
    rosalt->setVisible(false);
    EXPECT_FALSE(bow->hasFlags(dslib::Object::FLAG_VISIBLE));
    rosalt->setVisible(true);
    EXPECT_TRUE(bow->hasFlags(dslib::Object::FLAG_VISIBLE));

    // The watch reports when the bow object is destroyed. Removing and resetting the customer must
    // take the bow with it and leave the room without children.
    dslib::Object::Watch watch(bow.get());
    room.remove(rosalt.get());
    rosalt.reset();
    EXPECT_TRUE(watch.gone()) << "the bow goes with its customer";
    EXPECT_TRUE(room.getChildren().empty());

    // Outside the four customers there is no saved design, and so no bow; nor when bows are off.
    EXPECT_FALSE(customer("Stranger", "chars/Vesperine", 51)->getCustomBow());
    // Type 51 maps to no saved customer, so it has no bow; with the static switch off, even a
    // known customer gets none.
    game::NPC::ms_enableCustomBow = false;
    EXPECT_FALSE(customer("Whirra", "chars/Vesperine", 47)->getCustomBow());
    game::NPC::ms_enableCustomBow = true;
}

}  // namespace
