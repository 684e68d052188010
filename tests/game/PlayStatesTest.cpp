// The home, party and minigame states: what they build from their parameters and how they pass
// input, frames and pause calls to their room or hub.
#include "GameTestSupport.h"

#include <boost/make_shared.hpp>

#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/scene/Accelerator.h"
#include "dslib/scene/BroadcastMember.h"
#include "game/bowdesigner/BowDesignerGame.h"
#include "game/butterflybows/ButterflyBowsGame.h"
#include "game/dressup/OrletDressUpGame.h"
#include "game/ribbonroundup/RibbonRoundupGame.h"
#include "game/rooms/PartyDeco.h"
#include "game/rooms/PartyTime.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/states/HomeState.h"
#include "game/states/MinigameState.h"
#include "game/states/PartyState.h"

namespace gametest {
namespace {

using game::HomeState;
using game::MinigameState;
using game::PartyState;

// Each test starts with a fresh GameImpl that has already run 25 frames in the loop.
class PlayStates : public GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        startLoop(new game::GameImpl());
        frames(25);
    }

    // Changes to the state's ID and returns the current state cast to State; the cast holds only
    // when the EXPECT above passes.
    template <class State>
    State& enter(boost::shared_ptr<dslib::GameStateParameters> parameters)
    {
        change(State::ID, parameters);
        EXPECT_EQ(m_game->getCurrentState()->getId(), State::ID);
        return *static_cast<State*>(m_game->getCurrentState());
    }
};

TEST_F(PlayStates, RoomsAreBuiltForTheirArrivalOrModeWithTheRoomsGravity)
{
    const dslib::basic_sVector<int> gravity(0, 1638, 0);
    const dslib::basic_sVector<int> terminal(0, 32768, 0);
    struct HomeCase {
        const char* what;
        boost::shared_ptr<dslib::GameStateParameters> parameters;
        game::OrletEvents::OrletEventsEnum arrival;
    };
    const HomeCase homes[] = {
        {"back from ribbon roundup", boost::make_shared<game::HomeStateParams>(game::OrletEvents::FROM_RIBBON_ROUNDUP),
         game::OrletEvents::FROM_RIBBON_ROUNDUP},
        {"without parameters", nullptr, game::OrletEvents::NO_EVENT},
    };
    for (const HomeCase& c : homes) {
        SCOPED_TRACE(c.what);
        // Gravity and terminal are first set to other values, so the checks below show that
        // entering the state sets them.
        dslib::Accelerator::setGravity(dslib::basic_sVector<int>(5, 5, 5));
        dslib::Accelerator::setTerminal(dslib::basic_sVector<int>(7, 7, 7));
        HomeState& home = enter<HomeState>(c.parameters);
        ASSERT_NE(home.getLevel(), nullptr);
        // Without parameters the arrival is NO_EVENT.
        EXPECT_EQ(home.getLevel()->getArrivalEvent(), c.arrival);
        EXPECT_EQ(dslib::Accelerator::getGravity().y, gravity.y);
        EXPECT_EQ(dslib::Accelerator::getGravity().x, 0);
        EXPECT_EQ(dslib::Accelerator::getTerminal().y, terminal.y);
        EXPECT_TRUE(home.canPause());
        // The home state uses the single-screen configuration.
        EXPECT_EQ(the.m_pScreens->m_config, dslib::Screens::CONFIG_SINGLE);
    }

    struct PartyCase {
        const char* what;
        boost::shared_ptr<dslib::GameStateParameters> parameters;
        bool decorating;
    };
    // Builds parameters from a raw number, so the out-of-range mode 7 can be passed.
    const auto mode = [](uint32_t m) {
        return boost::make_shared<game::PartyStateParameters>(static_cast<PartyState::PartyLevelType>(m));
    };
    // Only mode 1 builds the decorating room; modes 0 and 7 and no parameters all build party
    // time.
    const PartyCase parties[] = {
        {"decorating", mode(1), true},
        {"party time", mode(0), false},
        {"an unknown mode", mode(7), false},
        {"without parameters", nullptr, false},
    };
    for (const PartyCase& c : parties) {
        SCOPED_TRACE(c.what);
        // Going home first makes each case build a fresh party level.
        change(HomeState::ID);
        dslib::Accelerator::setGravity(dslib::basic_sVector<int>(5, 5, 5));
        PartyState& party = enter<PartyState>(c.parameters);
        ASSERT_NE(party.getLevel(), nullptr);
        EXPECT_EQ(dynamic_cast<game::PartyDeco*>(party.getLevel()) != nullptr, c.decorating);
        EXPECT_EQ(dynamic_cast<game::PartyTime*>(party.getLevel()) != nullptr, !c.decorating);
        EXPECT_EQ(dslib::Accelerator::getGravity().y, gravity.y);
        EXPECT_EQ(dslib::Accelerator::getGravity().x, 0);
    }
}

// Counts every collision update event it receives.
struct CollisionWitness : dslib::BroadcastMember<game::UpdateCollisionEvent> {
    void receive(game::UpdateCollisionEvent const&) override { ++heard; }
    int heard = 0;
};

TEST_F(PlayStates, ThePartyStateSendsTheCollisionUpdateOncePerFrame)
{
    CollisionWitness witness;
    change(HomeState::ID);
    frames(3);
    // The home state sends none in three frames.
    EXPECT_EQ(witness.heard, 0);
    enter<PartyState>(nullptr);
    // Reset after entering, so that only the four frames below are counted: one event each.
    witness.heard = 0;
    frames(4);
    EXPECT_EQ(witness.heard, 4);
}

// A level that notes what its state asks of it.
struct ProbeLevel : game::GameLevelStandard {
    ProbeLevel() : game::GameLevelStandard(0) {}
    ~ProbeLevel() override;

    void update() override { notes.push_back("update"); }
    void handleInput(const dslib::InputEvent& event) override
    {
        notes.push_back("input " + std::to_string(event.touchX));
    }
    void spawnLevelObjects() override { notes.push_back("spawn"); }
    void setLevelMusic() override { notes.push_back("music"); }
    // RoomState is instantiated on ProbeLevel, so its calls reach these members through the
    // template even though they are not marked override.
    void checkSpawnList() { notes.push_back("spawn list"); }
    void performEventsBaseOnPauseStatus(bool paused) { notes.push_back(paused ? "paused" : "resumed"); }
    bool isPauseExitValidating() const { return validating; }
    void pauseUpdate() { notes.push_back("pause update"); }

    // Static, so the notes outlive the level and its destructor can still write to them.
    static std::vector<std::string> notes;
    bool validating = false;
};

std::vector<std::string> ProbeLevel::notes;

// Reports the home state's ID; its constructor starts the level, which spawns objects and then
// sets the music.
struct ProbeState : game::RoomState<ProbeLevel> {
    ProbeState() { startLevel(new ProbeLevel()); }
    dslib::GameStateID getId() override { return HomeState::ID; }
    // Set by the test, so that the level's destructor can ask the state for its level.
    static ProbeState* current;
};

ProbeState* ProbeState::current = nullptr;

// What code asking the state for its level finds while the level is deleted.
ProbeLevel::~ProbeLevel()
{
    // "deleted unseen" means the state cleared its level pointer before deleting the level.
    notes.push_back(ProbeState::current->getLevel() == nullptr ? "deleted unseen" : "deleted while seen");
}

TEST_F(PlayStates, ARoomStatePassesInputFramesAndPauseCallsToItsLevel)
{
    ProbeLevel::notes.clear();
    // Built directly rather than through change, so the test owns it and deletes it below.
    auto* state = new ProbeState();
    ProbeState::current = state;
    EXPECT_EQ(ProbeLevel::notes, (std::vector<std::string>{"spawn", "music"}));

    ProbeLevel::notes.clear();
    dslib::InputEvent touch;
    touch.touching = true;
    touch.touchX = 42;
    the.m_pInput->send(touch);
    state->update();
    state->postFrame();
    state->onPause();
    state->pauseUpdate();
    state->onUnpause();
    // Input is handed to the level before its update; postFrame checks the spawn list; pause,
    // pause update and unpause come in the order called.
    EXPECT_EQ(ProbeLevel::notes, (std::vector<std::string>{"input 42", "update", "spawn list", "paused",
                                                            "pause update", "resumed"}));

    EXPECT_TRUE(state->canPause());
    state->getLevel()->validating = true;
    // canPause turns false while the level is validating a pause exit.
    EXPECT_FALSE(state->canPause());

    ProbeLevel::notes.clear();
    // Deleting the state deletes its level, and the destructor sees no level through the state.
    delete state;
    EXPECT_EQ(ProbeLevel::notes, (std::vector<std::string>{"deleted unseen"}));
    ProbeState::current = nullptr;
}

TEST_F(PlayStates, TheMinigameStateBuildsTheHubOfItsType)
{
    struct Case {
        const char* what;
        boost::shared_ptr<dslib::GameStateParameters> parameters;
        game::MinigamesEnum::GameType type;
        uint32_t value;
        bool (*isHub)(const game::MinigameMenuHub*);
    };
    const auto params = [](uint32_t type, uint32_t value) {
        return boost::make_shared<game::MinigameStateParameters>(type, value);
    };
    // Type 4 matches no game and gives no hub but keeps its value 1; without parameters both type
    // and value fall back to NONE and 0.
    const Case cases[] = {
        {"ribbon roundup", params(0, 0), game::MinigamesEnum::RIBBON_ROUNDUP, 0,
         [](const game::MinigameMenuHub* h) { return dynamic_cast<const game::RibbonRoundupGame*>(h) != nullptr; }},
        {"butterfly bows", params(1, 1), game::MinigamesEnum::BUTTERFLY_BOWS, 1,
         [](const game::MinigameMenuHub* h) { return dynamic_cast<const game::ButterflyBowsGame*>(h) != nullptr; }},
        {"dress-up", params(2, 0), game::MinigamesEnum::DRESS_UP, 0,
         [](const game::MinigameMenuHub* h) { return dynamic_cast<const game::OrletDressUpGame*>(h) != nullptr; }},
        {"bow designer", params(3, 1), game::MinigamesEnum::BOW_DESIGNER, 1,
         [](const game::MinigameMenuHub* h) { return dynamic_cast<const game::BowDesignerGame*>(h) != nullptr; }},
        {"no such game", params(4, 1), game::MinigamesEnum::GAME_TYPE_NONE, 1,
         [](const game::MinigameMenuHub* h) { return h == nullptr; }},
        {"without parameters", nullptr, game::MinigamesEnum::GAME_TYPE_NONE, 0,
         [](const game::MinigameMenuHub* h) { return h == nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        change(HomeState::ID);
        MinigameState& state = enter<MinigameState>(c.parameters);
        EXPECT_TRUE(c.isHub(state.getMinigame()));
        EXPECT_EQ(state.getGameType(), c.type);
        EXPECT_EQ(state.getValue(), c.value);
        EXPECT_TRUE(state.canPause());
        // Input and frames with or without a hub.
        the.m_pInput->send(dslib::InputEvent());
        frames(2);
    }
}

}  // namespace
}  // namespace gametest
