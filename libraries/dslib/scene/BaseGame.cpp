/*
 * Runs the game-state lifecycle on the root object. A request through setGameState records the
 * pending id, parameters and creator. stepPhase, called from preFrame, then moves through the
 * wipe-out, switch, settle and wipe-in phases, or straight through the direct phase, and asks the
 * state machine to change state. The machine's callback doGameStateChange destroys the old state,
 * updates the newest-first history and builds the new one. Input is disabled while a transition
 * runs, a queue feeds later requests, and BaseGameImpl hooks are called around every step.
 */
#include "dslib/scene/BaseGame.h"

#include "FrameManagers.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Timers.h"
#include "dslib/debug/ConsoleManager.h"
#include "dslib/input/Input.h"
#include "dslib/input/PhysicalInput.h"
#include "dslib/scene/BaseGameImpl.h"
#include "dslibi/dslibi.h"
#include "platform/vblank/Interrupts.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// Duration of the latest state change, measured in doGameStateChange.
uint32_t s_lastTransitionTimeMS = 0;

// Screen configuration 3: one screen fills the display, so only the first root is wiped.
constexpr unsigned kSingleScreenConfig = 3;
// Disabling lowers all touch flags on the bottom root, but enabling raises only FLAG_TOUCHABLE.
constexpr uint32_t kRootTouchFlags = Object::FLAG_TOUCH_MASK;

ConsoleManager* console() {
    return theDSLib.m_pConsoleManager;
}

} // namespace

bool BaseGame::GameStateInfo::operator==(GameStateInfo const& other) const {
    // Equal when the ids match and either both parameters are null or their values compare equal;
    // one null and one set are unequal.
    if (id != other.id) {
        return false;
    }
    if (!parameters || !other.parameters) {
        return !parameters && !other.parameters;
    }
    return *parameters == *other.parameters;
}

uint32_t BaseGame::getLastTransitionTimeMS() {
    return s_lastTransitionTimeMS;
}

BaseGame::BaseGame(BaseGameImpl* hooks)
    : m_phase(PHASE_IDLE),
      m_stateMachine("GameState", fastdelegate::MakeDelegate(this, &BaseGame::doGameStateChange)),
      m_pImpl(hooks),
      m_countdown(0),
      m_pCurrentState(nullptr),
      m_startStateId(0),
      m_inBeforeTransition(false),
      m_inputDisabled(false),
      m_paused(false) {
    if (m_pImpl != nullptr) {
        m_pImpl->setBaseGame(this);
    }
}

BaseGame::~BaseGame() {
    delete m_pCurrentState;
    m_pCurrentState = nullptr;
    delete m_pImpl;
    m_pImpl = nullptr;
}

// Input is enabled for setup and disabled again before the start state is requested without a
// wipe; the idle phase enables it later. As no state exists yet, that request starts the state
// machine at once.
void BaseGame::init() {
    RootObject::init();
    if (m_pInput != nullptr) {
        m_pInput->registerInputSource(Ref<InputSource>(new physicalInput()));
    }
    init3D();
    m_stateMachine.setCheckTransitions(false);
    m_stateMachine.setValidationRequired(false);
    for (char const* name : GameState::getNameVector()) {
        fsm::State* state = new fsm::State(name, fsm::State::Callback(), fsm::State::Callback(),
                                           fsm::State::Callback());
        // A state that addState refuses stays owned here and is deleted.
        if (m_stateMachine.addState(state) == nullptr) {
            delete state;
        }
    }
    m_pImpl->initGameData();
    m_startStateId = m_pImpl->getStartupStateID();
    if (m_pInput != nullptr) {
        m_pInput->enable(ALL_SOURCES, ALL);
    }
    if (console() != nullptr) {
        console()->setConfigFlags(14);
    }
    ::dslib::vblankHandler();
    m_pImpl->init();
    disableInputIfNecessary();
    setGameState(m_startStateId, boost::shared_ptr<GameStateParameters>(), false);
}

void BaseGame::setGameState(GameStateID id, boost::shared_ptr<GameStateParameters> parameters, bool wipe) {
    // While a request is pending, later requests by id are dropped: the first one wins.
    if (m_pending.id != GameState::INVALID_GAMESTATE_ID) {
        return;
    }
    // The queue is kept only when the target state expects queued states.
    if (!m_queue.empty() && !GameState::expectsQueuedGameStates(id)) {
        m_queue.clear();
    }
    setGameState(GameState::getCreatorRef(id), parameters, wipe);
}

void BaseGame::setGameState(Ref<GameState::BaseCreator> creator, boost::shared_ptr<GameStateParameters> parameters,
                            bool wipe) {
    if (!creator) {
        return;
    }
    m_pending = GameStateInfo(creator->getID(), parameters, wipe);
    m_pendingCreator = creator;
    // m_inBeforeTransition is true only while the creator's beforeTransition runs.
    m_inBeforeTransition = true;
    creator->beforeTransition();
    m_inBeforeTransition = false;
    if (m_pCurrentState != nullptr) {
        // With a state running, only the phase changes; the switch happens later in stepPhase. A
        // wipe request leaves the phase alone unless it is idle, so a transition under way goes
        // on.
        if (!wipe) {
            m_phase = PHASE_DIRECT;
        } else if (m_phase == PHASE_IDLE) {
            m_phase = PHASE_WIPE_OUT;
        }
        return;
    }
    m_stateMachine.start(GameState::getName(m_pending.id));
    m_phase = PHASE_DIRECT;
}

void BaseGame::enqueueGameState(GameStateID id, boost::shared_ptr<GameStateParameters> parameters, bool wipe) {
    m_queue.push_back(GameStateInfo(id, parameters, wipe));
}

void BaseGame::setGameStateFromQueue() {
    if (m_pending.id != GameState::INVALID_GAMESTATE_ID) {
        return;
    }
    // An empty queue leads back to the startup state with a wipe.
    if (m_queue.empty()) {
        setGameState(m_startStateId, boost::shared_ptr<GameStateParameters>(), true);
        return;
    }
    GameStateInfo const next = m_queue.front();
    m_queue.pop_front();
    setGameState(next.id, next.parameters, next.wipe);
}

void BaseGame::returnToLastGameState(bool wipe) {
    if (m_history.empty()) {
        return;
    }
    // The history is newest first, so its front is the state left most recently.
    GameStateInfo const last = m_history.front();
    setGameState(last.id, last.parameters, wipe);
}

void BaseGame::returnToGameState(GameStateID id, bool wipe) {
    // Wiping returns are ignored during a transition, and a return to the current state does
    // nothing.
    if (wipe && m_phase != PHASE_IDLE) {
        return;
    }
    if (m_pCurrentState != nullptr && m_pCurrentState->getId() == id) {
        return;
    }
    for (auto it = m_history.begin(); it != m_history.end(); ++it) {
        if (it->id == id) {
            // Newer entries are erased so the match is at the front; doGameStateChange then pops
            // it because it equals the pending request. History C, B, A and id B: C is erased, B
            // is requested, and A remains.
            m_history.erase(m_history.begin(), it);
            GameStateInfo const entry = m_history.front();
            setGameState(entry.id, entry.parameters, wipe);
            return;
        }
    }
    // Without an entry for the id, the newest entry's parameters go with it (none with no history).
    boost::shared_ptr<GameStateParameters> parameters;
    if (!m_history.empty()) {
        parameters = m_history.front().parameters;
    }
    setGameState(id, parameters, wipe);
}

void BaseGame::doGameStateChange(std::string const&, std::string const& to) {
    OSTick const start = OS_GetTick();
    if (m_pCurrentState != nullptr) {
        m_pImpl->preTransition();
        if (console() != nullptr) {
            console()->preTransition();
        }
        // The comparison uses id and parameters only, not wipe.
        if (!m_history.empty() && m_history.front() == m_pending) {
            // Going back to the newest entry takes it off.
            m_history.pop_front();
        } else if (m_pCurrentState->shouldBeRecorded()) {
            // The state being left is recorded, and the oldest entry is dropped once the history
            // passes the size the hooks give.
            m_history.push_front(m_currentInfo);
            if (m_history.size() > m_pImpl->getGameStateHistorySize()) {
                m_history.pop_back();
            }
        }
        GameState* const leaving = m_pCurrentState;
        // The pointer is cleared before delete, so code run while the state is destroyed sees no
        // current state, and unpause skips its onUnpause.
        m_pCurrentState = nullptr;
        delete leaving;
        if (m_paused) {
            unpause();
        }
        m_pImpl->postStateDestruction();
    }
    onTransition();
    // A wiped switch moves on to the settle countdown set in stepPhase.
    if (m_phase == PHASE_SWITCH) {
        m_phase = PHASE_SETTLE;
    }
    // An empty target name or no creator leaves no current state.
    if (!to.empty() && m_pendingCreator) {
        m_currentInfo = m_pending;
        // The local copy keeps the creator alive after the member reference is released.
        Ref<GameState::BaseCreator> const creator = m_pendingCreator;
        m_pendingCreator.dereference();
        m_pCurrentState = (*creator)();
    }
    // Clearing the pending request here lets new requests by id be accepted again.
    m_pending.clear();
    m_pImpl->postTransition();
    if (console() != nullptr) {
        console()->postTransition();
    }
    s_lastTransitionTimeMS = static_cast<uint32_t>(OS_TicksToMilliSeconds(OS_GetTick() - start));
    OSi_Printf("Transition took %7d ms.\n", static_cast<int>(s_lastTransitionTimeMS));
}

void BaseGame::disableInputIfNecessary() {
    if (m_inputDisabled) {
        return;
    }
    m_inputDisabled = true;
    if (Object* bottom = frame_managers::bottomScreenRoot()) {
        bottom->lowerFlags(kRootTouchFlags);
    }
    if (m_pInput != nullptr) {
        m_pInput->disable(ALL_SOURCES, ALL);
    }
}

void BaseGame::enableInputIfNecessary() {
    if (!m_inputDisabled) {
        return;
    }
    m_inputDisabled = false;
    if (Object* bottom = frame_managers::bottomScreenRoot()) {
        bottom->raiseFlags(FLAG_TOUCHABLE);
    }
    if (m_pInput != nullptr) {
        m_pInput->enable(ALL_SOURCES, ALL);
    }
}

bool BaseGame::wipesReady() const {
    if (frame_managers::screensConfig() == kSingleScreenConfig) {
        return frame_managers::wipesReady(true);
    }
    return frame_managers::wipesReady(true) && frame_managers::wipesReady(false);
}

// Called once a frame from preFrame with the current screen brightness.
void BaseGame::stepPhase(int brightness) {
    bool const single = frame_managers::screensConfig() == kSingleScreenConfig;
    switch (m_phase) {
    case PHASE_IDLE:
        enableInputIfNecessary();
        if (m_pending.id != GameState::INVALID_GAMESTATE_ID) {
            m_phase = PHASE_WIPE_OUT;
        }
        break;
    case PHASE_DIRECT:
        // Idle first, so that a direct request made while the new state is built is kept.
        m_phase = PHASE_IDLE;
        m_stateMachine.setState(GameState::getName(m_pending.id), fsm::CHECK_TRANSITION);
        break;
    case PHASE_WIPE_OUT:
        // A deferred save is written a few pages a frame: the screens stay until it is done.
        if (frame_managers::saveInProgress()) {
            break;
        }
        disableInputIfNecessary();
        // At brightness 16 or -16 no wipe-out is started, but the phase still moves to the switch.
        if (brightness != 16 && brightness != -16) {
            if (frame_managers::wipeOutReady(true)) {
                frame_managers::wipeOut(true, 0);
            }
            if (!single && frame_managers::wipeOutReady(false)) {
                frame_managers::wipeOut(false, 0);
            }
        }
        m_phase = PHASE_SWITCH;
        break;
    case PHASE_SWITCH:
        // The switch waits until every wipe is ready and happens only on odd frame counts;
        // doGameStateChange then sets the settle phase.
        if (!wipesReady() || (ms_frameCount & 1u) == 0) {
            break;
        }
        m_stateMachine.setState(GameState::getName(m_pending.id), fsm::CHECK_TRANSITION);
        // The settle phase waits this many frames before wiping in.
        m_countdown = kSettleFrames;
        break;
    case PHASE_SETTLE:
        if (m_countdown > 0) {
            --m_countdown;
            break;
        }
        // Brightness 0 skips the wipe-in; negative brightness uses effect 0, positive effect 1.
        if (brightness != 0) {
            int const effect = brightness < 0 ? 0 : 1;
            if (frame_managers::wipeInReady(true)) {
                frame_managers::wipeIn(true, effect);
            }
            if (!single && frame_managers::wipeInReady(false)) {
                frame_managers::wipeIn(false, effect);
            }
        }
        m_phase = PHASE_WIPE_IN;
        break;
    case PHASE_WIPE_IN:
        // Input comes back only when the wipe-in has finished.
        if (wipesReady()) {
            enableInputIfNecessary();
            m_phase = PHASE_IDLE;
        }
        break;
    // An unknown phase falls back to idle.
    default:
        m_phase = PHASE_IDLE;
        break;
    }
}

void BaseGame::preFrame() {
    m_pImpl->prePreFrame();
    RootObject::preFrame();
    frame_managers::textureVramPreFrame();
    frame_managers::savePreFrame();
    int const brightness = g_screenBrightness;
    stepPhase(brightness);
    m_pImpl->postPreFrame();
}

void BaseGame::updateTree() {
    // Effects and the always hook run even without a state; the rest needs one.
    runEffects();
    m_pImpl->updateTreeAlways();
    if (m_pCurrentState == nullptr) {
        return;
    }
    m_pImpl->updateTreeDuringState();
    if (theDSLib.m_pTimers != nullptr) {
        theDSLib.m_pTimers->update();
    }
    // A timer may have requested a change, but the switch only happens in preFrame: the state is alive.
    if (m_pCurrentState == nullptr) {
        return;
    }
    // While paused, pause updates replace the state's update, and the save manager gets its pause
    // update.
    if (m_paused) {
        m_pImpl->pauseUpdate();
        m_pCurrentState->pauseUpdate();
        frame_managers::savePauseUpdate();
    } else {
        m_pCurrentState->update();
    }
}

void BaseGame::receive(Event<InputEvent> const& event) {
    m_pImpl->duringReceive(*event.data);
    RootObject::receive(event);
}

bool BaseGame::touchTree(InputEvent const& event, std::vector<Object*>& hits, bool allowed) {
    // Touch handling is left to the hooks; their default sends touches to the bottom root.
    return m_pImpl->touchTree(event, hits, allowed);
}

void BaseGame::postFrame() {
    m_pImpl->prePostFrame();
    RootObject::postFrame();
    frame_managers::wipesPostFrame();
    m_frameFinished = true;
    m_pImpl->postPostFrame();
}

bool BaseGame::preSleep() {
    // The hooks can refuse sleep before the root is asked.
    if (!m_pImpl->preSleep()) {
        return false;
    }
    return RootObject::preSleep();
}

void BaseGame::postSleep() {
    RootObject::postSleep();
    m_pImpl->postSleep();
}

void BaseGame::failedSleep() {
    RootObject::failedSleep();
    m_pImpl->failedSleep();
}

void BaseGame::pause() {
    // Pausing needs the idle phase and a state that allows it; unpause undoes the steps in reverse
    // order.
    if (m_paused || m_phase != PHASE_IDLE || m_pCurrentState == nullptr || !m_pCurrentState->canPause()) {
        return;
    }
    m_paused = true;
    if (theDSLib.m_pTimers != nullptr) {
        theDSLib.m_pTimers->freezeAll();
    }
    frame_managers::setScreensUpdateFlag(false);
    m_pImpl->pause();
    m_pCurrentState->onPause();
}

void BaseGame::unpause() {
    if (!m_paused) {
        return;
    }
    if (m_pCurrentState != nullptr) {
        m_pCurrentState->onUnpause();
    }
    m_pImpl->unpause();
    frame_managers::setScreensUpdateFlag(true);
    if (theDSLib.m_pTimers != nullptr) {
        theDSLib.m_pTimers->unfreezeAll();
    }
    m_paused = false;
}

void BaseGame::quitGame() {
    // A paused game is unpaused first, so the state gets onUnpause before onQuit.
    if (m_paused) {
        unpause();
    }
    if (m_pCurrentState != nullptr) {
        m_pCurrentState->onQuit();
    }
    m_pImpl->quit();
}

void BaseGame::exitGame() {
    preShutdown();
    // destroyGlobals deletes this object; the empty postShutdown is not called on it afterwards.
    BaseGameImpl* hooks = m_pImpl;
    if (hooks != nullptr) {
        hooks->destroyGlobals();
    }
}

void BaseGame::reinit() {
    // Rebuilds the current state from m_currentInfo without touching history and re-registers the
    // vblank handler. It then wipes in both screens with effect 0, whatever the screen
    // configuration.
    delete m_pCurrentState;
    m_pCurrentState = nullptr;
    RootObject::init();
    init3D();
    Interrupts::init();
    ::dslib::vblankHandler();
    Interrupts::addVBlankHandler(&RootObject::vblankHandler, this);
    m_pImpl->reinit();
    onTransition();
    Ref<GameState::BaseCreator> const creator = GameState::getCreatorRef(m_currentInfo.id);
    if (creator) {
        m_pCurrentState = (*creator)();
    }
    if (m_pCurrentState != nullptr) {
        ::dslib::vblankHandler();
        m_phase = PHASE_WIPE_IN;
        frame_managers::wipeIn(true, 0);
        frame_managers::wipeIn(false, 0);
    }
}

GameStateID BaseGame::getStartStateID() {
    return m_pImpl->getStartupStateID();
}

void BaseGame::onStartupDone() {
    m_pImpl->onStartupDone();
}

void BaseGame::init3D() {
    m_pImpl->postInit3D();
}

bool BaseGameImpl::touchTree(InputEvent const& event, std::vector<Object*>& hits, bool allowed) {
    // Touches reach the bottom root only while it is touchable, and the result is always true.
    Object* bottom = frame_managers::bottomScreenRoot();
    if (bottom != nullptr && (bottom->getFlags() & Object::FLAG_TOUCHABLE) != 0) {
        bottom->touchTree(event, hits, allowed);
    }
    return true;
}

} // namespace dslib
