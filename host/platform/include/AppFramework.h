// The host application framework: the application object's base, host game states and their
// handler, and the application manager.
#pragma once
#include "standin/Export.h"

#include <glibmm/ustring.h>
#include <vector>

class CGameStateHandler;
class CLogFile;

// Base of the application object a module returns from CreateApp.
class STANDIN_API CAppInterface {
public:
    CAppInterface();
    virtual ~CAppInterface();
    virtual void Enter() = 0;
    virtual void Update() = 0;
    virtual void Exit() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;

protected:
    unsigned char m_appFlags;
    Glib::ustring m_appName;
};

// A host game state. The handler calls Enter when the state becomes current, Update once per Run,
// Suspend/Resume around pauses (through the application), and Exit when it leaves the stack.
class STANDIN_API CGameStateBase {
public:
    CGameStateBase();
    virtual ~CGameStateBase();
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual void Enter(void* userData) = 0;
    virtual void Update(CGameStateHandler* handler) = 0;
    virtual void Exit() = 0;
};

// A stack of host game states. It never deletes a state it was given: states belong to whoever made
// them. Deleting the handler calls Exit on every state still on the stack, top first.
class STANDIN_API CGameStateHandler {
public:
    CGameStateHandler();
    ~CGameStateHandler();
    CGameStateHandler(const CGameStateHandler&) = delete;
    CGameStateHandler& operator=(const CGameStateHandler&) = delete;

    // The state replaces the top of the stack at the next Run (the old top gets Exit, the new one
    // Enter(userData)). A later request before that Run wins.
    void Request(CGameStateBase* state, void* userData);
    // Like Request, but the state goes on top of the current one, which stays below it.
    void Push(CGameStateBase* state, void* userData);
    // The top state gets Exit and leaves the stack at the next Run.
    void Pop();

    // Applies a pending request, then updates the state on top.
    void Run();

    CGameStateBase* GetCurrentState() const;
    size_t GetStackDepth() const;

private:
    enum class Pending { None, Replace, Push, Pop };
    std::vector<CGameStateBase*> m_stack;
    Pending m_pending = Pending::None;
    CGameStateBase* m_pendingState = nullptr;
    void* m_pendingData = nullptr;
};

// The platform's application manager: leaving the title, starting another application, and the
// usage-log file.
class STANDIN_API CAppManager {
public:
    static CAppManager* Instance();

    // Asks the platform to leave the current title. The host sees it through standin::HostBridge
    // and then calls Exit on the application.
    void PopApp();
    // Asks the platform to start another application (a tutorial, say) with an argument string.
    void PushApp(const Glib::ustring& path, const Glib::ustring& arguments);

    CLogFile* GetLogFile();

private:
    CAppManager() = default;
};
