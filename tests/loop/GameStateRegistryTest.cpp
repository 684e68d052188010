/*
 * Checks the game-state registry without a running game. Ids follow the game's list of state
 * names, not static-initialisation order. The name, creator and queued-states tables share one
 * size, and every id past their end gives a fixed answer. GameStateParameters and GameStateInfo
 * compare by id and parameter value. The tests read the registry's static tables directly and use
 * no fixture.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "LoopTestSupport.h"
#include "game/states/StartupState.h"

using dslib::BaseGame;
using dslib::GameState;
using dslib::GameStateParameters;
using namespace loop_test;

TEST(GameStateRegistry, IdsFollowTheGamesListNotInitialisationOrder) {
    char const* const listed[] = {"FLCPlayerState", "BadgesMenuState", "CutsceneState",      "DebugMenuState",
                                  "GenericMenuState", "HomeState",     "TrinkletsMenuState", "MinigameState",
                                  "PartyState",     "StartupState",    "StoryCutsceneState"};
    // Eleven names are listed, so ids 0 to 10 are fixed by position; StartupState is entry index 9
    // of the list, hence its id.
    for (unsigned id = 0; id < 11; ++id) {
        EXPECT_STREQ(GameState::getName(id), listed[id]);
    }
    EXPECT_EQ(game::StartupState::ID, 9u);
    EXPECT_TRUE(GameState::expectsQueuedGameStates(game::StartupState::ID));
    EXPECT_TRUE(GameState::getCreatorRef(game::StartupState::ID));
    // The engine's animation-player state is registered with the module although nothing in the game
    // names its class (this test does not either).
    ASSERT_TRUE(GameState::getCreatorRef(0));
    // The creator holds its own id, which must match the slot it is stored under.
    EXPECT_EQ(GameState::getCreatorRef(0)->getID(), 0u);
    EXPECT_TRUE(GameState::expectsQueuedGameStates(0));
    // A listed state whose class is not part of this build has a name but no creator.
    {
        UnregisteredState unregistered(1);
        EXPECT_STREQ(GameState::getName(1), "BadgesMenuState");
        EXPECT_FALSE(GameState::getCreatorRef(1));
    }
    // Checked after the scope has ended: an id with a name but no creator does not expect queued
    // states.
    EXPECT_FALSE(GameState::expectsQueuedGameStates(1));

    // Names the list does not hold come after it, in registration order.
    EXPECT_GE(StateA::ID, 11u);
    // StateA, StateB and StateC are initialised in that order in one translation unit,
    // LoopTestSupport.cpp, so their ids are consecutive.
    EXPECT_EQ(StateB::ID, StateA::ID + 1);
    EXPECT_EQ(StateC::ID, StateB::ID + 1);
    EXPECT_STREQ(GameState::getName(StateB::ID), "LoopStateB");
    EXPECT_TRUE(GameState::expectsQueuedGameStates(StateB::ID));
    EXPECT_FALSE(GameState::expectsQueuedGameStates(StateA::ID));

    // A second registration of a name keeps the first creator and its id.
    dslib::Ref<GameState::BaseCreator> first = GameState::getCreatorRef(StateA::ID);
    // Registering StateC under StateA's name returns StateA's id. The stored creator stays the
    // same object, so a duplicate name takes no new slot.
    EXPECT_EQ(GameState::initAndGetId<StateC>(true, "LoopStateA"), StateA::ID);
    EXPECT_EQ(GameState::getCreatorRef(StateA::ID).get(), first.get());
    EXPECT_EQ(first->getID(), StateA::ID);
}

TEST(GameStateRegistry, BeyondTheRegistryThereIsNothing) {
    auto const count = static_cast<dslib::GameStateID>(GameState::getNameVector().size());
    EXPECT_EQ(GameState::getCreatorRefByIdVector().size(), count);
    EXPECT_EQ(GameState::getExpectsQueuedGameStatesVector().size(), count);
    // Any id at or past the table size, including INVALID_GAMESTATE_ID, gives the out-of-range
    // name, false and a null creator.
    for (dslib::GameStateID id : {count, count + 5, GameState::INVALID_GAMESTATE_ID}) {
        EXPECT_STREQ(GameState::getName(id), "<! GameStateID OUT OF RANGE !>");
        EXPECT_FALSE(GameState::expectsQueuedGameStates(id));
        EXPECT_FALSE(GameState::getCreatorRef(id));
    }
}

TEST(GameStateParameters, BaseParametersNeverCompareEqual) {
    GameStateParameters a;
    GameStateParameters b;
    // Even an object compared with itself is unequal, so base parameters cannot make two history
    // entries match.
    EXPECT_FALSE(a == a);
    EXPECT_FALSE(a == b);

    struct Case {
        char const* what;
        boost::shared_ptr<GameStateParameters> left, right;
        dslib::GameStateID rightId;
        bool equal;
    };
    auto base = boost::shared_ptr<GameStateParameters>(new GameStateParameters());
    auto one = boost::shared_ptr<GameStateParameters>(new Params(1));
    auto oneAgain = boost::shared_ptr<GameStateParameters>(new Params(1));
    auto two = boost::shared_ptr<GameStateParameters>(new Params(2));
    // Equality needs the same id. Both parameter sides must be absent, or both present and equal
    // by value. The wipe flag is true on the left and false on the right in every case, so it
    // plays no part.
    for (Case const& tc : {Case{"both absent", nullptr, nullptr, 4, true}, Case{"other id", nullptr, nullptr, 5, false},
                           Case{"one side absent", one, nullptr, 4, false}, Case{"other side absent", nullptr, one, 4, false},
                           Case{"base with itself", base, base, 4, false}, Case{"equal values", one, oneAgain, 4, true},
                           Case{"other values", one, two, 4, false}}) {
        SCOPED_TRACE(tc.what);
        EXPECT_EQ(BaseGame::GameStateInfo(4, tc.left, true) == BaseGame::GameStateInfo(tc.rightId, tc.right, false),
                  tc.equal);
    }
    // clear() leaves the invalid id with no parameters and the wipe flag set. The last check shows
    // that an info can be compared with a bare id.
    BaseGame::GameStateInfo cleared(4, one, false);
    cleared.clear();
    EXPECT_EQ(cleared.id, GameState::INVALID_GAMESTATE_ID);
    EXPECT_FALSE(cleared.parameters);
    EXPECT_TRUE(cleared.wipe);
    EXPECT_TRUE(cleared == GameState::INVALID_GAMESTATE_ID);
}
