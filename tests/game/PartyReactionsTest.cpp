// The party room's characters reacting to a touch: the line they say, the laugh or dance when they
// say none, and nothing at all outside the party.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "characters/CharacterTestSupport.h"
#include "game/characters/NPC.h"
#include "game/characters/OrletComposite.h"
#include "game/characters/Tobble.h"
#include "game/states/HomeState.h"
#include "game/states/PartyState.h"
#include "game/util/StateUtil.h"

namespace {

using character_test::Speaking;

using game::CVActor;
using game::OrletComposite;
using game::StateUtil;

// Serves the animations each figure needs: Pip's common set, each Orlet outfit piece's idle, talk,
// laugh, dance, surprise and time-out clips, and Tobble's sit and taps; root holds the assistant
// figures and is emptied before the base teardown.
class PartyReactions : public character_test::CharacterFixture {
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        serveCommon("chars/Pip");
        for (const char* piece : {"blue_3/torso/Orlet", "pink_1/feet/Orlet"}) {
            serve(std::string("characters/Orlet/HubScale/") + piece,
                  {"_Idle", "_Talk_In", "_Talk1", "_Talk_Out", "_Laugh", "_Dance", "_Surprise", "_Timeout1"});
        }
        serve("characters/Tobble/HubScale/Tobble/Tobble_", {"IdleSit", "Tap1", "Tap2", "Tap3"});
    }
    void TearDown() override
    {
        root.clear();
        CharacterFixture::TearDown();
    }

    // A customer whose name has letters of both cases, a digit, a space and a letter beyond a to z.
    std::unique_ptr<Speaking<game::NPC>> guest()
    {
        // One NPC of the first customer spawn type at (40, 100), named by the string and using the
        // chars/Pip assets.
        return std::make_unique<Speaking<game::NPC>>(spawns(
            {titlekit::LevelSpawnSpec{game::NPC::kFirstSpawnType, 40, 100, {"pIp 9\xC3\xA9z", "chars/Pip"}, {}}}));
    }
    std::unique_ptr<OrletComposite> assistant()
    {
        save::OrletCustomOutfitData outfit;
        outfit.items[1] = save::OutfitItemData{1, 0, 3, 0, {0, 0}};
        outfit.items[2] = save::OutfitItemData{2, 2, 1, 0, {0, 0}};
        auto figure = std::make_unique<OrletComposite>(outfit);
        root.add(figure.get());
        return figure;
    }

    dslib::Object root;
};

TEST_F(PartyReactions, LinesAreUpperCasedKeysOfTheCharactersOwnLinesThreeTimesInFour)
{
    enter(game::PartyState::ID);
    auto pip = guest();
    auto orlet = assistant();
    std::set<std::string> pipKeys, orletKeys;
    unsigned silent = 0;
    // Each seed is set before both attempts, so every run draws the same sequence.
    for (unsigned seed = 1; seed <= 80; ++seed) {
        std::srand(seed);
        const size_t before = pip->lines.size();
        // A true result adds exactly one line to the guest's list; a false one adds none.
        const bool spoke = StateUtil::attemptToMakeCharacterTalkInParty(pip.get());
        EXPECT_EQ(pip->lines.size(), before + (spoke ? 1 : 0));
        if (spoke) pipKeys.insert(pip->lines.back());
        silent += spoke ? 0 : 1;

        // The key is emptied first, so a failed attempt is seen to leave it unset.
        orlet->setVOKey("");
        if (StateUtil::attemptToMakeCharacterTalkInParty(orlet.get())) {
            orletKeys.insert(orlet->getVOKey());
        } else {
            EXPECT_EQ(orlet->getVOKey(), "");
        }
    }
    // Keys are PARTY_, the name upper-cased with only a to z changing (the digit, the space and
    // the other letter's bytes stay), an underscore and a line number, 1 to 3 for the guest and 1
    // to 2 for the assistant.
    EXPECT_EQ(pipKeys, (std::set<std::string>{"PARTY_PIP 9\xC3\xA9Z_1", "PARTY_PIP 9\xC3\xA9Z_2",
                                              "PARTY_PIP 9\xC3\xA9Z_3"}));
    EXPECT_EQ(orletKeys, (std::set<std::string>{"PARTY_ORLET_1", "PARTY_ORLET_2"}));
    // Silence is expected about one time in four, some 20 of 80; the bounds leave room for the
    // draw.
    EXPECT_GT(silent, 5u);
    EXPECT_LT(silent, 40u);

    // The assistant goes into her talk from idle.
    auto fresh = assistant();
    // The first attempt runs on whatever random state is left; later ones reseed until one talks.
    for (unsigned seed = 1; !StateUtil::attemptToMakeCharacterTalkInParty(fresh.get()); ++seed) {
        ASSERT_LT(seed, 50u);
        std::srand(seed);
    }
    EXPECT_EQ(fresh->getCurrentStateId(), OrletComposite::OC_IDLE_TO_TALK);
}

TEST_F(PartyReactions, WithoutALineTheyLaughOrDance)
{
    enter(game::PartyState::ID);
    auto pip = guest();
    auto orlet = assistant();
    // Its table has no party lines: it never talks.
    auto tobble = std::make_unique<Speaking<game::Tobble>>(dslib::basic_sVector<int>(10, 10, 0),
                                                           "characters/Tobble/HubScale/Tobble/");
    // A 5000-long voice clip is playing, so every talk attempt in this loop fails.
    voice("ANY_LINE.ogg", 5000);
    std::set<unsigned> pipStates, orletStates;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        EXPECT_FALSE(StateUtil::attemptToMakeCharacterTalkInParty(pip.get())) << "a voice-over plays";
        EXPECT_FALSE(StateUtil::attemptToMakeCharacterTalkInParty(orlet.get()));
        EXPECT_FALSE(StateUtil::attemptToMakeCharacterTalkInParty(tobble.get()));
        // Each character is set back to idle before its animation, so over 20 seeds both laugh and
        // dance show up and nothing else.
        pip->setState(CVActor::STATE_IDLE);
        StateUtil::triggerAncillaryCharacterAnimInParty(pip.get());
        pipStates.insert(pip->getCurState());
        orlet->setState(OrletComposite::OC_IDLE);
        StateUtil::triggerAncillaryCharacterAnimInParty(orlet.get());
        orletStates.insert(orlet->getCurrentStateId());
    }
    EXPECT_TRUE(pip->lines.empty());
    EXPECT_EQ(orlet->getVOKey(), "");
    EXPECT_EQ(pipStates, (std::set<unsigned>{CVActor::STATE_LAUGH, CVActor::STATE_DANCE}));
    EXPECT_EQ(orletStates, (std::set<unsigned>{OrletComposite::OC_LAUGH, OrletComposite::OC_DANCE}));

    // With the voice stopped Tobble still never talks.
    the.m_pCarvSound->stopVO();
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        EXPECT_FALSE(StateUtil::attemptToMakeCharacterTalkInParty(tobble.get()));
    }
    EXPECT_TRUE(tobble->lines.empty());

    // Another object, or none, is left alone.
    dslib::Object other;
    // A plain object or null gets false from the talk attempt, and the other two calls simply
    // return.
    EXPECT_FALSE(StateUtil::attemptToMakeCharacterTalkInParty(&other));
    EXPECT_FALSE(StateUtil::attemptToMakeCharacterTalkInParty(nullptr));
    StateUtil::triggerAncillaryCharacterAnimInParty(&other);
    StateUtil::triggerAncillaryCharacterAnimInParty(nullptr);
    StateUtil::handleCommonPartyAchievementOnTouchForCharacter(&other);
    StateUtil::handleCommonPartyAchievementOnTouchForCharacter(nullptr);
}

TEST_F(PartyReactions, OutsideThePartyNothingHappens)
{
    auto pip = guest();
    auto orlet = assistant();
    for (dslib::GameStateID state : {dslib::GameState::INVALID_GAMESTATE_ID, game::HomeState::ID}) {
        if (state != dslib::GameState::INVALID_GAMESTATE_ID) enter(state);  // else the cutscene state
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::srand(seed);
            StateUtil::handleCommonPartyAchievementOnTouchForCharacter(pip.get());
            EXPECT_FALSE(StateUtil::attemptToMakeCharacterTalkInParty(pip.get()));
            EXPECT_FALSE(StateUtil::attemptToMakeCharacterTalkInParty(orlet.get()));
            StateUtil::triggerAncillaryCharacterAnimInParty(pip.get());
            StateUtil::triggerAncillaryCharacterAnimInParty(orlet.get());
        }
        EXPECT_TRUE(pip->lines.empty());
        // After twenty tries in each state nobody has said a line or left idle, and the
        // assistant's key is still empty.
        EXPECT_EQ(pip->getCurState(), CVActor::STATE_IDLE);
        EXPECT_EQ(orlet->getCurrentStateId(), OrletComposite::OC_IDLE);
        EXPECT_EQ(orlet->getVOKey(), "");
    }
}

}  // namespace
