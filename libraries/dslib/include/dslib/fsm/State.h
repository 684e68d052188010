// One state of a named-state machine: enter, update and exit callbacks, the names it may change to,
// and the actions run when it is left towards a given name.
#pragma once

#include <map>
#include <set>
#include <string>

#include "fastdelegate/FastDelegate.h"

namespace fsm {

class State {
public:
    using Callback = fastdelegate::FastDelegate<void()>;

    State(std::string const& name, Callback enter, Callback update, Callback exit);
    virtual ~State();
    State(State const&) = delete;
    State& operator=(State const&) = delete;

    // A name already allowed stays once; the first non-empty action given for a name stays.
    void addTransitionTo(std::string const& name, Callback action);
    bool hasTransitionTo(std::string const& name) const;

    virtual void enter() const;
    virtual void update() const;
    virtual void exit() const;

    std::string const& getName() const { return m_name; }
    std::set<std::string> const& getTransitions() const { return m_transitions; }
    // The action run when this state is left towards name; empty when there is none.
    Callback getAction(std::string const& name) const;

private:
    std::string m_name;
    Callback m_enter;
    Callback m_update;
    Callback m_exit;
    std::set<std::string> m_transitions;
    // Created with the first action: most states have none.
    std::map<std::string, Callback>* m_pActions = nullptr;
};

} // namespace fsm
