// The game loop: the one concrete scene root. It owns the current game state and changes states on
// request, directly or through wipe-out, switch, a five-frame wait and wipe-in; keeps a history
// for going back and a queue of states to visit next; and supports pausing. Everything that
// differs between games is left to the hooks (BaseGameImpl).
#pragma once

#include <list>
#include <string>

#include <boost/shared_ptr.hpp>

#include "dslib/fsm/StateMachine.h"
#include "dslib/scene/GameState.h"
#include "dslib/scene/GameStateParameters.h"
#include "dslib/scene/RootObject.h"

namespace dslib {

class BaseGameImpl;

class BaseGame : public RootObject {
public:
    enum Phase : uint32_t {
        PHASE_IDLE = 0,
        PHASE_DIRECT = 1,
        PHASE_WIPE_OUT = 2,
        PHASE_SWITCH = 3,
        PHASE_SETTLE = 4,
        PHASE_WIPE_IN = 5,
    };
    static constexpr int kSettleFrames = 5;

    struct GameStateInfo {
        GameStateInfo() { clear(); }
        GameStateInfo(GameStateID id, boost::shared_ptr<GameStateParameters> parameters, bool wipe)
            : id(id), parameters(parameters), wipe(wipe) {}
        void clear() {
            id = GameState::INVALID_GAMESTATE_ID;
            parameters.reset();
            wipe = true;
        }
        // Equal ids and either no parameters on both sides or parameters the left side calls equal.
        bool operator==(GameStateInfo const& other) const;
        bool operator==(GameStateID other) const { return id == other; }

        GameStateID id;
        boost::shared_ptr<GameStateParameters> parameters;
        bool wipe;
    };

    explicit BaseGame(BaseGameImpl* hooks);
    ~BaseGame() override;

    void updateTree() override;
    bool touchTree(InputEvent const& event, std::vector<Object*>& hits, bool allowed) override;
    void init() override;
    void receive(Event<InputEvent> const& event) override;
    void preFrame() override;
    void postFrame() override;
    bool preSleep() override;
    void postSleep() override;
    void failedSleep() override;

    void setGameState(GameStateID id, boost::shared_ptr<GameStateParameters> parameters, bool wipe);
    void setGameState(Ref<GameState::BaseCreator> creator, boost::shared_ptr<GameStateParameters> parameters,
                      bool wipe);
    template <class T>
    void setGameState(boost::shared_ptr<GameStateParameters> parameters, bool wipe) {
        setGameState(T::ID, parameters, wipe);
    }
    void enqueueGameState(GameStateID id, boost::shared_ptr<GameStateParameters> parameters, bool wipe);
    void setGameStateFromQueue();
    void clearGameStateQueue() { m_queue.clear(); }
    void clearGameStateHistory() { m_history.clear(); }
    bool isGameStateQueueEmpty() const { return m_queue.empty(); }
    bool isGameStateHistoryEmpty() const { return m_history.empty(); }
    void returnToLastGameState(bool wipe);
    void returnToGameState(GameStateID id, bool wipe);
    void returnToStartGameState() { returnToGameState(m_startStateId, true); }

    void pause();
    void unpause();
    void quitGame();
    // Tears the game down through the hooks' destroyGlobals, which deletes this object: nothing of
    // it may be touched afterwards.
    void exitGame();
    void reinit();

    GameStateID getStartStateID();
    void onStartupDone();
    void init3D();

    // The parameters of the state being entered (the pending request while its creator prepares,
    // else the current state's); null when there are none or they are of another type.
    template <class T>
    boost::shared_ptr<T> getGameStateParameters() const {
        boost::shared_ptr<GameStateParameters> const& parameters =
            m_inBeforeTransition ? m_pending.parameters : m_currentInfo.parameters;
        return boost::dynamic_pointer_cast<T>(parameters);
    }

    void failOnGetGameStateAsTypeInvalid() {}
    void outputGameStateStack() {}

    BaseGameImpl* getImpl() const { return m_pImpl; }
    GameState* getCurrentState() const { return m_pCurrentState; }
    fsm::StateMachine& getStateMachine() { return m_stateMachine; }
    std::list<GameStateInfo> const& getHistory() const { return m_history; }
    std::list<GameStateInfo> const& getQueue() const { return m_queue; }
    GameStateInfo const& getPending() const { return m_pending; }
    GameStateInfo const& getCurrentInfo() const { return m_currentInfo; }
    bool isPaused() const { return m_paused; }
    bool isInputDisabled() const { return m_inputDisabled; }
    int getCountdown() const { return m_countdown; }

    // The duration of the latest state switch in milliseconds.
    static uint32_t getLastTransitionTimeMS();

    // The transition phase (Phase); game code reads it.
    uint32_t m_phase;

private:
    void doGameStateChange(std::string const& from, std::string const& to);
    void stepPhase(int brightness);
    void disableInputIfNecessary();
    void enableInputIfNecessary();
    bool wipesReady() const;

    fsm::StateMachine m_stateMachine;
    BaseGameImpl* m_pImpl;
    int32_t m_countdown;
    GameState* m_pCurrentState;
    GameStateID m_startStateId;
    bool m_inBeforeTransition;
    bool m_inputDisabled;
    bool m_paused;
    std::list<GameStateInfo> m_history;
    std::list<GameStateInfo> m_queue;
    Ref<GameState::BaseCreator> m_pendingCreator;
    GameStateInfo m_pending;
    GameStateInfo m_currentInfo;
};

} // namespace dslib
