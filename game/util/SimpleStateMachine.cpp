/*
 * Runs a table-driven machine: setState checks the target against the valid, operation and
 * allowed-transition tables and the interruptible flag, then lets the decision delegate choose and
 * the transition delegate present the state entered. update runs the current state's operation
 * each frame and calls exitState when it reports done. exitState takes the default-next entry or
 * the machine's default state, and substitutes the default when the chosen state has no operation.
 * The three tables are taken over by swap in the constructor, and this file only reads them
 * afterwards.
 */
#include "game/util/SimpleStateMachine.h"

#include <algorithm>

namespace game {
namespace ssmachine {

SimpleStateMachine::SimpleStateMachine(AllowedTransitionMap& allowedTransitions, StateOpMap& stateOps,
                                       DefaultNextStateMap& defaultNextStates,
                                       const DecisionDelegate& decisionHandler,
                                       const TransitionDelegate& transitionHandler, unsigned defaultState)
    : m_decisionHandler(decisionHandler),
      m_transitionHandler(transitionHandler),
      m_defaultState(defaultState),
      m_curState(kNoState),
      m_prevState(kNoState),
      m_isInterruptible(0)
{
    m_allowedTransitions.swap(allowedTransitions);
    m_stateOps.swap(stateOps);
    m_defaultNextStates.swap(defaultNextStates);
}

SimpleStateMachine::~SimpleStateMachine() = default;

bool SimpleStateMachine::isStateValid(unsigned state) const
{
    return m_allowedTransitions.count(state) != 0;
}

bool SimpleStateMachine::isStateOpVerified(unsigned state) const
{
    if (!isStateValid(state)) {
        return false;
    }
    const auto op = m_stateOps.find(state);
    return op != m_stateOps.end() && !op->second.empty();
}

unsigned SimpleStateMachine::decide(unsigned planned) const
{
    // A copy: the handler may change the machine while it runs.
    const DecisionDelegate handler = m_decisionHandler;
    return handler.empty() ? planned : handler(planned);
}

TransResult SimpleStateMachine::present(unsigned state) const
{
    const TransitionDelegate handler = m_transitionHandler;
    // Copied for the same reason as in decide.
    return handler.empty() ? TR_OK : handler(state);
}

bool SimpleStateMachine::setState(unsigned state, ExitRequestType request)
{
    if (!isStateValid(state) || !isStateOpVerified(state)) {
        return false;
    }
    if (m_curState != kNoState) {
        // Only the value 1 counts as interruptible; any other value blocks a normal request.
        if (request == ER_NORMAL && m_isInterruptible != 1) {
            return false;
        }
        const auto row = m_allowedTransitions.find(m_curState);
        if (row == m_allowedTransitions.end()) {
            return false;
        }
        if (std::find(row->second.begin(), row->second.end(), state) == row->second.end()) {
            return false;
        }
    }
    m_prevState = m_curState;
    // The decided state is entered without checking it against the tables, and present's result is
    // ignored, e.g. if the delegate turns 3 into 5, the machine is in 5 and setState returns
    // false.
    m_curState = decide(state);
    present(m_curState);
    // Read again: the handler may itself have changed state.
    return m_curState == state;
}

TransResult SimpleStateMachine::exitState()
{
    if (m_curState == kNoState) {
        return TR_FAILED;
    }
    const unsigned leaving = m_curState;
    const auto next = m_defaultNextStates.find(leaving);
    // A state with no default-next entry falls back to the machine's default state.
    unsigned planned = next != m_defaultNextStates.end() ? next->second : m_defaultState;
    bool substituted = false;
    if (!isStateOpVerified(planned)) {
        planned = m_defaultState;
        substituted = true;
    }
    const unsigned decided = decide(planned);
    unsigned target = decided;
    // A decision equal to the plan skips the second check, because the plan was already verified
    // or already replaced by the default.
    if (decided != planned && !isStateOpVerified(decided)) {
        target = m_defaultState;
        substituted = true;
    }
    // Both handlers still see the state being left as current.
    const TransResult result = present(target);
    m_prevState = leaving;
    m_curState = target;
    // TR_FALLBACK replaces only a non-failed result, so a failing presentation still reports
    // TR_FAILED; the state has changed either way.
    if (substituted && result != TR_FAILED) {
        return TR_FALLBACK;
    }
    return result;
}

bool SimpleStateMachine::exitCurState(ExitRequestType request)
{
    // A forced request passes whatever the flag holds.
    if (m_isInterruptible != 1 && request != ER_FORCED) {
        return false;
    }
    // TR_FALLBACK also gives false here, although the state was left.
    return exitState() == TR_OK;
}

void SimpleStateMachine::update()
{
    if (m_curState == kNoState) {
        return;
    }
    const auto op = m_stateOps.find(m_curState);
    // A state without an operation (only reachable through a decision or the default state) skips
    // the frame rather than calling an empty delegate.
    if (op == m_stateOps.end() || op->second.empty()) {
        return;
    }
    // The operation is copied before it runs, so it may change m_stateOps or the state without
    // invalidating the call in progress.
    const StateOp run = op->second;
    if (run() == SS_DONE) {
        // exitState's result is dropped; the next frame runs whatever state it entered.
        exitState();
    }
}

}  // namespace ssmachine
}  // namespace game
