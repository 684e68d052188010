// A small table-driven state machine over numbered states. The owner supplies, per state, a per-frame
// operation, the states it may change to and the state that follows it; two delegates let the owner
// pick the state actually entered and present each state it enters. The machine draws, plays and
// reads nothing itself.
#pragma once

#include "fastdelegate/FastDelegate.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {
namespace ssmachine {

enum StateStatusId : uint32_t {
    SS_RUNNING = 0,
    SS_DONE = 1,
};

enum TransResult : uint32_t {
    TR_OK = 0,
    TR_FALLBACK = 1,  // the default state stood in for a target without an operation
    TR_FAILED = 2,
};

enum ExitRequestType : uint32_t {
    ER_NORMAL = 0,  // a state that is not interruptible is not left
    ER_FORCED = 1,  // leave it anyway; the allowed-transition list still applies
};

using StateOp = fastdelegate::FastDelegate<StateStatusId()>;
using StateOpMap = std::map<unsigned, StateOp>;
using AllowedTransitionMap = std::map<unsigned, std::vector<unsigned>>;
using DefaultNextStateMap = std::map<unsigned, unsigned>;
// Given the planned next state, the state to enter instead.
using DecisionDelegate = fastdelegate::FastDelegate<unsigned(unsigned)>;
// Starts the presentation of the state being entered and sets m_isInterruptible.
using TransitionDelegate = fastdelegate::FastDelegate<TransResult(unsigned)>;

// The delegates hold a plain pointer to the owner: the owner releases the machine no later than in its
// own destructor.
class SimpleStateMachine {
public:
    static constexpr unsigned kNoState = 0xFFFFFFFFu;

    // Takes the contents of the three maps (the caller's maps are left empty). Enters no state.
    SimpleStateMachine(AllowedTransitionMap& allowedTransitions, StateOpMap& stateOps,
                       DefaultNextStateMap& defaultNextStates, const DecisionDelegate& decisionHandler,
                       const TransitionDelegate& transitionHandler, unsigned defaultState);
    virtual ~SimpleStateMachine();
    SimpleStateMachine(const SimpleStateMachine&) = delete;
    SimpleStateMachine& operator=(const SimpleStateMachine&) = delete;

    // A state is valid when it has a row of allowed transitions (the row may be empty).
    virtual bool isStateValid(unsigned state) const;
    bool isStateOpVerified(unsigned state) const;

    // True when the machine ends up in exactly the requested state. The first state is always
    // accepted; after that the interruptible flag (unless forced) and the allowed list apply.
    virtual bool setState(unsigned state, ExitRequestType request);
    // Runs the current state's operation once and leaves the state when it reports SS_DONE.
    virtual void update();

    // Leaves the current state for its successor, ignoring the interruptible flag and the allowed list.
    TransResult exitState();
    // exitState when the interruptible flag or a forced request allows it; true only on TR_OK.
    bool exitCurState(ExitRequestType request);

    // Destroyed in reverse order: the name first, then the default-next, allowed and op maps.
    StateOpMap m_stateOps;
    AllowedTransitionMap m_allowedTransitions;
    DefaultNextStateMap m_defaultNextStates;
    DecisionDelegate m_decisionHandler;
    TransitionDelegate m_transitionHandler;
    std::string m_name;  // a label for the owner; never read here
    unsigned m_defaultState;
    unsigned m_curState;
    unsigned m_prevState;
    uint32_t m_isInterruptible;  // 1 = yes; written by the owner, as a rule in its transition handler

private:
    // The decision for a planned state; without a decision delegate the plan stands.
    unsigned decide(unsigned planned) const;
    // The transition delegate's answer; without one the change simply succeeds.
    TransResult present(unsigned state) const;
};

}  // namespace ssmachine
}  // namespace game
