#include "LoopTestSupport.h"

#include <map>

#include "dslib/scene/RootObject.h"

namespace loop_test {

std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
}

StateSettings& settingsFor(std::string const& name) {
    static std::map<std::string, StateSettings> settings;
    return settings[name];
}

TestState::TestState(char const* n) : name(n), settings(settingsFor(n)), builtOnFrame(dslib::RootObject::ms_frameCount) {
    dslib::BaseGame* game = theDSLib.m_pBaseGame;
    if (game != nullptr) {
        params = game->getGameStateParameters<Params>();
        otherParams = game->getGameStateParameters<OtherParams>();
    }
    note("built");
}

dslib::GameStateID const StateA::ID = dslib::GameState::initAndGetId<StateA>(false, "LoopStateA");
dslib::GameStateID const StateB::ID = dslib::GameState::initAndGetId<StateB>(true, "LoopStateB");
dslib::GameStateID const StateC::ID = dslib::GameState::initAndGetId<StateC>(false, "LoopStateC");

void Hooks::destroyGlobals() {
    note("destroyGlobals");
    dslib::BaseGame* game = theDSLib.m_pBaseGame;
    theDSLib.m_pBaseGame = nullptr;
    delete game;
}

namespace {

constexpr uint64_t kNanosPerSecond = 1000000000ull;

} // namespace

void LoopFixture::SetUp() {
    log().clear();
    dslib::Interrupts::init();
    standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
    g_touchStackDepth = 0;
    dslib::physicalInput::s_button_event_queue.GetQueue();
    g_screenBrightness = 0;
    theDSLib.m_pInput = new dslib::Input();
    theDSLib.m_pTimers = new dslib::Timers();
}

void LoopFixture::TearDown() {
    delete theDSLib.m_pBaseGame;
    theDSLib.m_pBaseGame = nullptr;
    delete theDSLib.m_pTimers;
    theDSLib.m_pTimers = nullptr;
    delete theDSLib.m_pInput;
    theDSLib.m_pInput = nullptr;
    dslib::Interrupts::init();
    dslib::RootObject::ms_pVblankFuncPtr = nullptr;
    dslib::RootObject::ms_additionalDrawDebugInfoFunc.clear();
    dslib::gUseSingleFrame = true;
    g_touchStackDepth = 0;
    g_screenBrightness = 16;
    standin::Clock::useReal();
    for (char const* name : {"LoopStateA", "LoopStateB", "LoopStateC"}) {
        settingsFor(name) = StateSettings();
    }
}

void LoopFixture::startGame() {
    hooks = new Hooks();
    game = new dslib::BaseGame(hooks);
    theDSLib.m_pBaseGame = game;
    game->init();
}

void LoopFixture::advanceTicks(unsigned count) {
    ticks += count;
    // A microsecond into the tick: the tick count drops the low 8 bits of the nanoseconds.
    uint64_t const target = ticks * kNanosPerSecond / 60 + 1000;
    standin::Clock::advance(target - clockNanos);
    clockNanos = target;
}

void LoopFixture::frame(unsigned count) {
    advanceTicks(count);
    game->run();
}

} // namespace loop_test
