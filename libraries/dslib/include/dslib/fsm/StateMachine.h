// The engine's string-keyed state machine: owns its states, changes state by name, and calls a
// transition callback with the old and the new name between the old state's exit and the new
// state's enter.
#pragma once

#include <map>
#include <string>

#include "dslib/fsm/State.h"

namespace fsm {

// The name of no state: the from name of a machine's first change and the target of terminate.
extern std::string const noStateID;

// The second argument of setState: 1 asks for the allowed-target check.
enum CheckTransition { DONT_CHECK_TRANSITION = 0, CHECK_TRANSITION = 1 };

class StateMachine {
public:
    using TransitionCallback = fastdelegate::FastDelegate<void(std::string const&, std::string const&)>;

    StateMachine(std::string const& name, TransitionCallback callback);
    ~StateMachine();
    StateMachine(StateMachine const&) = delete;
    StateMachine& operator=(StateMachine const&) = delete;

    // Takes ownership and returns the state; null (the caller keeps it) for a null state, the empty
    // name or a name already present.
    State* addState(State* state);
    State const* getState(std::string const& name) const;

    // False for an empty machine; otherwise whether every allowed target names a state.
    bool validate();
    // Changes to name whether or not a state is current; a name that is no state's stops the machine.
    void start(std::string const& name);
    // Ignored before start and for an unknown name; with check 1 (and checking on) only allowed targets.
    void setState(std::string const& name, CheckTransition check);
    void update();
    // Exits the current state without the callback and stops the machine.
    void terminate();

    void setValidationRequired(bool required) { m_validationRequired = required; }
    bool isValidationRequired() const { return m_validationRequired; }
    bool isValid() const { return m_valid; }
    void setCheckTransitions(bool check) { m_checkTransitions = check; }
    bool getCheckTransitions() const { return m_checkTransitions; }
    // A debug listing whose output is compiled out.
    void printStartAndEndStates() const;

    State const* getCurrentState() const { return m_pCurrent; }
    State const* getPreviousState() const { return m_pPrevious; }
    std::string const& getName() const { return m_name; }

private:
    void doTransition(std::string const& name, bool withCallback);

    TransitionCallback m_callback;
    std::map<std::string, State const*> m_states;
    State const* m_pCurrent = nullptr;
    State const* m_pPrevious = nullptr;
    bool m_validationRequired = true;
    bool m_valid = false;
    bool m_checkTransitions = true;
    std::string m_name;
};

} // namespace fsm
