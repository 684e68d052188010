#include "AppFramework.h"

#include "Internal.h"
#include "LogFile.h"

#include <cstdio>

CAppInterface::CAppInterface() : m_appFlags(0) {}
CAppInterface::~CAppInterface() = default;

CGameStateBase::CGameStateBase() = default;
CGameStateBase::~CGameStateBase() = default;

CGameStateHandler::CGameStateHandler() = default;

CGameStateHandler::~CGameStateHandler() {
    // Each state leaves the stack before its Exit runs, so an Exit that asks the handler anything
    // sees a consistent stack.
    while (!m_stack.empty()) {
        CGameStateBase* top = m_stack.back();
        m_stack.pop_back();
        top->Exit();
    }
}

void CGameStateHandler::Request(CGameStateBase* state, void* userData) {
    m_pending = Pending::Replace;
    m_pendingState = state;
    m_pendingData = userData;
}

void CGameStateHandler::Push(CGameStateBase* state, void* userData) {
    m_pending = Pending::Push;
    m_pendingState = state;
    m_pendingData = userData;
}

void CGameStateHandler::Pop() {
    m_pending = Pending::Pop;
    m_pendingState = nullptr;
    m_pendingData = nullptr;
}

void CGameStateHandler::Run() {
    // The pending request is taken before any state runs: a request made from a state's Enter,
    // Exit or Update waits for the next Run instead of being lost or applied half-way.
    const Pending pending = m_pending;
    CGameStateBase* state = m_pendingState;
    void* data = m_pendingData;
    m_pending = Pending::None;
    m_pendingState = nullptr;
    m_pendingData = nullptr;

    if ((pending == Pending::Replace || pending == Pending::Pop) && !m_stack.empty()) {
        CGameStateBase* top = m_stack.back();
        m_stack.pop_back();
        top->Exit();
    }
    // A null state only clears the top: there is nothing to enter.
    if ((pending == Pending::Replace || pending == Pending::Push) && state != nullptr) {
        m_stack.push_back(state);
        state->Enter(data);
    }
    if (!m_stack.empty()) {
        m_stack.back()->Update(this);
    }
}

CGameStateBase* CGameStateHandler::GetCurrentState() const { return m_stack.empty() ? nullptr : m_stack.back(); }

size_t CGameStateHandler::GetStackDepth() const { return m_stack.size(); }

CAppManager* CAppManager::Instance() {
    static CAppManager manager;
    return &manager;
}

void CAppManager::PopApp() { standin::detail::setExitRequested(); }

void CAppManager::PushApp(const Glib::ustring& path, const Glib::ustring& arguments) {
    std::fprintf(stderr, "[platform] PushApp %s %s\n", path.c_str(), arguments.c_str());
    standin::detail::recordPushedApp(path.raw(), arguments.raw());
}

CLogFile* CAppManager::GetLogFile() { return CLogFile::Instance(); }
