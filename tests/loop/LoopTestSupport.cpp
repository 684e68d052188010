/*
 * Provides the shared support for the loop tests. Two function statics hold the call log and
 * per-name state settings. Test states record the frame they were built on and fetch typed
 * parameters from the game. A trace hook copies the frame managers' calls into the same log.
 * Managers installs the managers that need no GL context into theDSLib: a save manager writing to
 * a temporary folder, and a string table served from a RAM file. Its destructor removes them in
 * reverse order. The fixture's SetUp must come before startGame, and startGame before frame, which
 * drives BaseGame::run under a virtual clock.
 */
#include "LoopTestSupport.h"

#include <fstream>
#include <iterator>
#include <map>

#include "dslib/collision/ObjectCollision.h"
#include "dslib/collision/VectorCollision.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/math/Math.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/LayerScroller.h"
#include "dslib/gfx/OamManager.h"
#include "dslib/gfx/OamPaletteManager.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/SpriteVramManager.h"
#include "dslib/gfx/TexturePlttVramManager.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/resource/Localization.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/Strings.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "dslib/scene/RootObject.h"
#include "libraries/dslib/scene/FrameManagers.h"
#include "platform/vblank/DmaList.h"
#include "titlekit/strings.h"

namespace loop_test {

// A function static, so the log exists before any static registration uses it and persists across
// tests until SetUp clears it.
std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
}

// operator[] creates default settings for a name seen for the first time, so a test can configure
// a state before it is built. TearDown resets the entries of the three loop states.
StateSettings& settingsFor(std::string const& name) {
    static std::map<std::string, StateSettings> settings;
    return settings[name];
}

// The settings are held by reference, so changes made later still reach the built state.
// builtOnFrame is the frame counter at construction, which the wipe test checks for odd values.
TestState::TestState(char const* n) : name(n), settings(settingsFor(n)), builtOnFrame(dslib::RootObject::ms_frameCount) {
    if (settings.initScreens && theDSLib.m_pScreens != nullptr) {
        theDSLib.m_pScreens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
    }
    dslib::BaseGame* game = theDSLib.m_pBaseGame;
    if (game != nullptr) {
        // Each lookup asks for one parameter type. A request of another type comes back null,
        // which GameLoopTest checks through otherParams.
        params = game->getGameStateParameters<Params>();
        otherParams = game->getGameStateParameters<OtherParams>();
    }
    note("built");
}

// These run in this order during static initialisation, giving consecutive ids after the listed
// names. StateB is the only one of the three that expects queued states.
dslib::GameStateID const StateA::ID = dslib::GameState::initAndGetId<StateA>(false, "LoopStateA");
dslib::GameStateID const StateB::ID = dslib::GameState::initAndGetId<StateB>(true, "LoopStateB");
dslib::GameStateID const StateC::ID = dslib::GameState::initAndGetId<StateC>(false, "LoopStateC");

void Hooks::destroyGlobals() {
    note("destroyGlobals");
    // theDSLib's pointer is nulled before the delete; ExitGameLeavesThroughTheHooks expects it to
    // be null after exitGame.
    dslib::BaseGame* game = theDSLib.m_pBaseGame;
    theDSLib.m_pBaseGame = nullptr;
    delete game;
}

namespace {

constexpr uint64_t kNanosPerSecond = 1000000000ull;

void recordCall(char const* call) {
    log().push_back(call);
}

} // namespace

ManagerTrace::ManagerTrace() {
    // Only one trace can be active. The constructor overwrites any earlier hook and the destructor
    // clears it, so nested traces would cut the outer one short.
    dslib::frame_managers::g_traceHook = &recordCall;
}

ManagerTrace::~ManagerTrace() {
    dslib::frame_managers::g_traceHook = nullptr;
}

PumpedSave::PumpedSave() : dslib::Persistence(256, 1), area(kAreaSize, 0) {
    // The vector is never resized, so the registered pointer stays valid for the object's life;
    // startSave rewrites the bytes in place.
    registerMemAreaHelper(area.data(), kAreaSize, 0xFFFFFFFFu, true);
}

void PumpedSave::startDeferredSave(int countdown) {
    // Sets the saving and deferred flags and the countdown directly, so a test can arm a save
    // without the game's own trigger.
    m_saving = 1;
    m_deferred = 1;
    m_countdown = countdown;
}

Managers::Managers() {
    dslib::Math::initCRC32Table();
    // Points the save location at the temporary folder, where readSave looks for SAVE.DAT; the
    // destructor empties it again.
    std::snprintf(g_DOCBASE, sizeof g_DOCBASE, "%s", folder.path().c_str());
    // Pages written by an earlier test must not count as already on this folder's card.
    dslib::BufferedForwardBackupStream::initCRCArray();
    dslib::BufferedForwardBackupStream::ms_isCRCValid.assign(dslib::BufferedForwardBackupStream::kPageCount, false);

    // The destructor uninstalls these, and the ones below, in reverse order.
    install(theDSLib.m_pDmaList, new dslib::DmaList());
    install(theDSLib.m_pBGManager, new dslib::BGManager());
    install(theDSLib.m_pBackground, new dslib::Background());
    install(theDSLib.m_pTilesetManager, new dslib::TilesetManager());
    install(theDSLib.m_pLayerScroller, new dslib::LayerScroller());
    install(theDSLib.m_pSpriteVramManager, new dslib::SpriteVramManager());
    install(theDSLib.m_pOamPaletteManager, new dslib::OamPaletteManager());
    install(theDSLib.m_pOamManager, new dslib::OamManager());
    install(theDSLib.m_pTexturePlttVramManager, new dslib::TexturePlttVramManager());
    install(theDSLib.m_pObjectCollision, new dslib::ObjectCollision());
    install(theDSLib.m_pVectorCollision, new dslib::VectorCollision());
    install(theDSLib.m_pResourceManager, new dslib::ResourceManager());

    install(theDSLib.m_pFileMan, new dslib::FileMan());
    install(theDSLib.m_pLocalization, new dslib::Localization());
    install(theDSLib.m_pStrings, new dslib::Strings(5));
    theDSLib.m_pLocalization->setLanguage(dslib::LANGUAGE_ENGLISH);
    std::string error;
    // One English table with the key TITLE, served from the RAM file registered below, is what
    // Strings::get("TITLE", "GameStrings", -1) reads. An empty result means the writer failed, and
    // error says why.
    stringTable = titlekit::writeStringTable({{"english", {{"TITLE", "Bow Shop"}}}}, &error);
    EXPECT_FALSE(stringTable.empty()) << error;
    theDSLib.m_pFileMan->registerRamFile("/strings/gamestrings.st2", stringTable.data(),
                                         static_cast<unsigned>(stringTable.size()));

    // save is a typed view of the object installed below; the destructor clears it after
    // uninstalling.
    save = new PumpedSave();
    install<dslib::Persistence>(theDSLib.m_pPersistence, save);
    // As at start-up: the empty card is formatted, which writes the header.
    save->loadGame();
}

Managers::~Managers() {
    uninstall(theDSLib.m_pPersistence);
    save = nullptr;
    uninstall(theDSLib.m_pStrings);
    uninstall(theDSLib.m_pLocalization);
    uninstall(theDSLib.m_pResourceManager);
    uninstall(theDSLib.m_pFileMan);
    uninstall(theDSLib.m_pVectorCollision);
    uninstall(theDSLib.m_pObjectCollision);
    uninstall(theDSLib.m_pTexturePlttVramManager);
    uninstall(theDSLib.m_pOamManager);
    uninstall(theDSLib.m_pOamPaletteManager);
    uninstall(theDSLib.m_pSpriteVramManager);
    uninstall(theDSLib.m_pLayerScroller);
    uninstall(theDSLib.m_pTilesetManager);
    uninstall(theDSLib.m_pBackground);
    uninstall(theDSLib.m_pBGManager);
    uninstall(theDSLib.m_pDmaList);
    g_DOCBASE[0] = '\0';
}

std::vector<uint8_t> Managers::readSave() const {
    // Reads the whole file. A missing file leaves the stream failed and the vector empty, so
    // cardHoldsArea's size check fails.
    std::ifstream in(folder.path() + "SAVE.DAT", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void LoopFixture::SetUp() {
    log().clear();
    dslib::Interrupts::init();
    standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
    g_touchStackDepth = 0;
    dslib::physicalInput::s_button_event_queue.GetQueue();
    g_screenBrightness = 0;
    // Input and timers are created per test; TearDown deletes them after the game.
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
    // TearDown leaves brightness at 16 and SetUp sets it to 0. A test that calls TearDown and
    // SetUp itself, as the wipe test does, therefore starts again from 0.
    g_screenBrightness = 16;
    standin::Clock::useReal();
    dslib::frame_managers::g_traceHook = nullptr;
    for (char const* name : {"LoopStateA", "LoopStateB", "LoopStateC"}) {
        settingsFor(name) = StateSettings();
    }
}

void LoopFixture::startGame() {
    hooks = new Hooks();
    game = new dslib::BaseGame(hooks);
    theDSLib.m_pBaseGame = game;
    // init runs at once, so the start state exists when startGame returns, before any frame.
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
    // The clock moves count ticks but run is called once, so that one frame sees all those ticks
    // pass.
    advanceTicks(count);
    game->run();
}

} // namespace loop_test
