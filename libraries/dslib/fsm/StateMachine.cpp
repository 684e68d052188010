/*
 * Keeps named states, which the machine owns and deletes, and moves between them. start, setState
 * and terminate all go through doTransition. It exits the current state, records it as previous,
 * calls the machine's transition callback, runs the leaving state's action for the target, then
 * enters the target. validate checks that every listed transition names a known state, and adding
 * a state clears the valid flag until validate runs again.
 */
#include "dslib/fsm/StateMachine.h"

#include <vector>

namespace fsm {

std::string const noStateID;

StateMachine::StateMachine(std::string const& name, TransitionCallback callback)
    : m_callback(callback), m_name(name) {}

StateMachine::~StateMachine() {
    terminate();
    for (auto& entry : m_states) {
        delete entry.second;
    }
}

State* StateMachine::addState(State* state) {
    // The reserved noStateID name is refused, so getState never finds it, which lets terminate
    // move to no state at all.
    if (state == nullptr || state->getName() == noStateID) {
        return nullptr;
    }
    // A duplicate name is refused without taking ownership, so the caller still owns that state.
    if (!m_states.insert(std::make_pair(state->getName(), state)).second) {
        return nullptr;
    }
    m_valid = false;
    return state;
}

State const* StateMachine::getState(std::string const& name) const {
    auto const it = m_states.find(name);
    return it != m_states.end() ? it->second : nullptr;
}

bool StateMachine::validate() {
    if (m_states.empty()) {
        return false;
    }
    m_valid = true;
    for (auto const& entry : m_states) {
        for (std::string const& target : entry.second->getTransitions()) {
            if (getState(target) == nullptr) {
                m_valid = false;
            }
        }
    }
    return m_valid;
}

void StateMachine::start(std::string const& name) {
    doTransition(name, true);
}

void StateMachine::setState(std::string const& name, CheckTransition check) {
    // A machine that was never started, or has been terminated, ignores setState; start must come
    // first.
    if (getState(name) == nullptr || m_pCurrent == nullptr) {
        return;
    }
    // Allowed-transition checks apply only when the machine has them switched on and the caller
    // passes CHECK_TRANSITION.
    if (m_checkTransitions && check == CHECK_TRANSITION && !m_pCurrent->hasTransitionTo(name)) {
        return;
    }
    doTransition(name, true);
}

void StateMachine::update() {
    if (m_pCurrent != nullptr) {
        m_pCurrent->update();
    }
}

void StateMachine::terminate() {
    // The transition callback is not called here; the destructor also calls this before deleting
    // the states.
    doTransition(noStateID, false);
}

void StateMachine::printStartAndEndStates() const {
    // Who may enter each state; the listing itself is not printed in this build.
    std::map<std::string, std::vector<std::string>> sources;
    for (auto const& entry : m_states) {
        for (std::string const& target : entry.second->getTransitions()) {
            sources[target].push_back(entry.first);
        }
    }
}

void StateMachine::doTransition(std::string const& name, bool withCallback) {
    State const* const target = getState(name);
    State const* const current = m_pCurrent;
    if (current != nullptr) {
        current->exit();
    }
    m_pPrevious = current;
    if (withCallback && !m_callback.empty()) {
        std::string const from = current != nullptr ? current->getName() : noStateID;
        m_callback(from, name);
    }
    if (current != nullptr) {
        State::Callback const action = current->getAction(name);
        if (!action.empty()) {
            action();
        }
    }
    // An unknown name leaves the machine with no current state after the old one has exited.
    m_pCurrent = target;
    if (target != nullptr) {
        target->enter();
    }
}

} // namespace fsm
