// The host application object: what the platform's application manager drives through Enter,
// Update (once per host frame), Suspend, Resume and Exit.
#pragma once

#include "AppFramework.h"
#include "Kelm/DebugMPI.h"

#include <glibmm/ustring.h>
#include <cstdint>

// 0: the player left the title (user exit); any other value: system exit.
using AppExitType = int32_t;

class ZoApp : public CAppInterface {
public:
    explicit ZoApp(void* hostData);
    ~ZoApp() override;

    void Enter() override;
    void Update() override;
    void Exit() override;
    void Suspend() override;
    void Resume() override;

    static void setExitType(AppExitType type);
    // The next admitted engine frame hands the state to the host's handler.
    static void RequestNewState(CGameStateBase* state);

    static AppExitType s_exitType;
    static bool newState_;
    static CGameStateBase* newStateRequested_;

    // Host frames during which no engine frame runs after Enter.
    static constexpr int kWarmUpFrames = 29;
    // An engine frame is admitted once more than this has passed within the same whole second.
    static constexpr long kMinFrameGapNs = 16666665;

private:
    Carvossa::Kelm::CDebugMPI mpi;
    CGameStateHandler* m_stateHandler = nullptr;
    uint32_t m_productId = 0;
    Glib::ustring m_partNumber;
    Glib::ustring m_packageVersion;
    uint8_t m_logDataVersion = 0;
    uint32_t m_playerId = 0;
};
