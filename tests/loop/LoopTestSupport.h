// Helpers of the frame-loop and game-loop tests: a virtual clock stepped in whole 60 Hz ticks, an
// engine table with just the managers the loop needs, recording hooks and recording game states.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../sound/TempFolder.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Timers.h"
#include "dslib/input/Input.h"
#include "dslib/input/PhysicalInput.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/BaseGameImpl.h"
#include "dslib/scene/GameState.h"
#include "dslib/save/Persistence.h"
#include "dslibi/dslibi.h"
#include "platform/vblank/Interrupts.h"
#include "standin/Clock.h"

namespace loop_test {

// Everything the tests' hooks and states do, in order.
std::vector<std::string>& log();

// Parameters that compare by value.
struct Params : dslib::GameStateParameters {
    explicit Params(int v) : value(v) {}
    bool operator==(dslib::GameStateParameters const& other) const override {
        auto const* p = dynamic_cast<Params const*>(&other);
        return p != nullptr && p->value == value;
    }
    int value;
};

struct OtherParams : dslib::GameStateParameters {};

// Settings of the recording states, read when a state is built.
struct StateSettings {
    bool recorded = true;
    bool canPause = false;
    bool initScreens = false; // set up the screens manager as the game's states do
};
StateSettings& settingsFor(std::string const& name);

// A recording game state.
struct TestState : dslib::GameState {
    explicit TestState(char const* name);
    ~TestState() override { note("destroyed"); }
    bool shouldBeRecorded() const override { return settings.recorded; }
    bool canPause() override { return settings.canPause; }
    void onPause() override { note("onPause"); }
    void onUnpause() override { note("onUnpause"); }
    void pauseUpdate() override { note("pauseUpdate"); }
    void onQuit() override { note("onQuit"); }
    void update() override { note("update"); }
    void note(char const* what) { log().push_back(std::string(name) + "." + what); }

    char const* name;
    StateSettings settings;
    boost::shared_ptr<Params> params; // what getGameStateParameters gave while it was built
    boost::shared_ptr<OtherParams> otherParams;
    uint32_t builtOnFrame;
};

struct StateA : TestState {
    static dslib::GameStateID const ID;
    StateA() : TestState("LoopStateA") {}
    dslib::GameStateID getId() override { return ID; }
};

// Expects queued states.
struct StateB : TestState {
    static dslib::GameStateID const ID;
    StateB() : TestState("LoopStateB") {}
    dslib::GameStateID getId() override { return ID; }
};

struct StateC : TestState {
    static dslib::GameStateID const ID;
    StateC() : TestState("LoopStateC") {}
    dslib::GameStateID getId() override { return ID; }
};

// Records the hooks the loop calls; frame hooks only while `frameHooks` is set.
struct Hooks : dslib::BaseGameImpl {
    dslib::GameStateID getStartupStateID() override { return StateA::ID; }
    unsigned getGameStateHistorySize() override { return historySize; }
    void init() override { note("init"); }
    void initGameData() override { note("initGameData"); }
    void postInit3D() override { note("postInit3D"); }
    void prePreFrame() override { frameNote("prePreFrame"); }
    void postPreFrame() override { frameNote("postPreFrame"); }
    void prePostFrame() override { frameNote("prePostFrame"); }
    void postPostFrame() override { frameNote("postPostFrame"); }
    void preTransition() override { note("preTransition"); }
    void postStateDestruction() override { note("postStateDestruction"); }
    void postTransition() override { note("postTransition"); }
    void pause() override { note("pause"); }
    void unpause() override { note("unpause"); }
    void quit() override { note("quit"); }
    void pauseUpdate() override { note("hooks.pauseUpdate"); }
    void duringReceive(dslib::InputEvent const&) override { frameNote("duringReceive"); }
    void updateTreeAlways() override { frameNote("updateTreeAlways"); }
    void updateTreeDuringState() override { frameNote("updateTreeDuringState"); }
    void destroyGlobals() override;

    void note(char const* what) { log().push_back(what); }
    void frameNote(char const* what) {
        if (frameHooks) {
            log().push_back(what);
        }
    }

    unsigned historySize = 24;
    bool frameHooks = false;
};

// Puts a new manager into its table slot, which must be free; uninstall deletes it again.
template <class M>
void install(M*& slot, M* manager) {
    EXPECT_EQ(slot, nullptr);
    slot = manager;
}

template <class M>
void uninstall(M*& slot) {
    delete slot;
    slot = nullptr;
}

// Appends the name of every manager operation the frame loop runs to log() while it lives.
class ManagerTrace {
public:
    ManagerTrace();
    ~ManagerTrace();
    ManagerTrace(ManagerTrace const&) = delete;
    ManagerTrace& operator=(ManagerTrace const&) = delete;
};

// A save game of one 1780-byte area whose pump a test can start: nothing else in the engine defers
// a save.
class PumpedSave : public dslib::Persistence {
public:
    static constexpr unsigned kAreaSize = 1780;
    PumpedSave();
    void initializeDefaultsOfClearedSlots() override {}
    unsigned getBackupVersion() const override { return 36; }
    unsigned getMagicNumber() const override { return 0x4E4C4550; }
    std::string getLoadingSpriteLocation() const override { return "ui/loading"; }
    // Arms the pump: after the countdown the save is written a few pages a frame.
    void startDeferredSave(int countdown);

    std::vector<uint8_t> area;
};

// Every manager the frame loop calls that works without a GL context, in the engine table while
// this lives; the save game is loaded (so formatted) in a folder of its own, and the string table
// "GameStrings" holds TITLE = "Bow Shop".
class Managers {
public:
    Managers();
    ~Managers();
    Managers(Managers const&) = delete;
    Managers& operator=(Managers const&) = delete;

    std::vector<uint8_t> readSave() const;

    soundtest::TempFolder folder;
    std::vector<uint8_t> stringTable;
    PumpedSave* save = nullptr;
};

// The engine table with input and timers, a virtual clock, and a game over recording hooks.
class LoopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and initialises the game (the start state exists when this returns).
    void startGame();
    // Moves the clock on by whole ticks and runs one engine frame.
    void frame(unsigned ticks = 1);
    void frames(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            frame();
        }
    }
    void advanceTicks(unsigned ticks);
    bool inputEnabled() const { return theDSLib.m_pInput->isEnabled(dslib::ALL_SOURCES, dslib::ALL); }

    dslib::BaseGame* game = nullptr;
    Hooks* hooks = nullptr;
    uint64_t clockNanos = 0; // virtual time since the start
    uint64_t ticks = 0;
};

// While it lives, the listed name with that id has no creator, as when its class is not part of
// the build (the whole game registers every listed name).
class UnregisteredState {
public:
    explicit UnregisteredState(dslib::GameStateID id)
        : m_id(id), m_saved(dslib::GameState::getCreatorRefByIdVector()[id]) {
        dslib::GameState::getCreatorRefByIdVector()[id] = dslib::Ref<dslib::GameState::BaseCreator>();
    }
    ~UnregisteredState() { dslib::GameState::getCreatorRefByIdVector()[m_id] = m_saved; }
    UnregisteredState(UnregisteredState const&) = delete;
    UnregisteredState& operator=(UnregisteredState const&) = delete;

private:
    dslib::GameStateID m_id;
    dslib::Ref<dslib::GameState::BaseCreator> m_saved;
};

} // namespace loop_test
