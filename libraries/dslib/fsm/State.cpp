/*
 * Holds one state of a machine: its name, optional enter, update and exit callbacks, the names it
 * may move to, and an optional action per target that runs when leaving toward it. The action map
 * is allocated only when the first action is added, and the destructor frees it.
 */
#include "dslib/fsm/State.h"

namespace fsm {

State::State(std::string const& name, Callback enter, Callback update, Callback exit)
    : m_name(name), m_enter(enter), m_update(update), m_exit(exit) {}

State::~State() {
    delete m_pActions;
}

void State::addTransitionTo(std::string const& name, Callback action) {
    m_transitions.insert(name);
    // The target counts as allowed even without an action; for a name already present,
    // std::map::insert keeps the first action.
    if (action.empty()) {
        return;
    }
    if (m_pActions == nullptr) {
        m_pActions = new std::map<std::string, Callback>();
    }
    m_pActions->insert(std::make_pair(name, action));
}

bool State::hasTransitionTo(std::string const& name) const {
    return m_transitions.count(name) != 0;
}

void State::enter() const {
    if (!m_enter.empty()) {
        m_enter();
    }
}

void State::update() const {
    if (!m_update.empty()) {
        m_update();
    }
}

void State::exit() const {
    if (!m_exit.empty()) {
        m_exit();
    }
}

State::Callback State::getAction(std::string const& name) const {
    if (m_pActions == nullptr) {
        return Callback();
    }
    auto const it = m_pActions->find(name);
    return it != m_pActions->end() ? it->second : Callback();
}

} // namespace fsm
