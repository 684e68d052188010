// The host's only game state: it owns the platform's touch and button queues and feeds the touches
// to the platform layer's touch stack once per host frame.
#pragma once

#include "AppFramework.h"
#include "Graphics2D.h"
#include "Kelm/DebugMPI.h"
#include "Kelm/InputMPI.h"

#include <boost/shared_ptr.hpp>

class ZoPickerState : public CGameStateBase {
public:
    ZoPickerState();
    ~ZoPickerState() override;

    void Suspend() override;
    void Resume() override;
    void Enter(void* userData) override;
    void Update(CGameStateHandler* handler) override;
    void Exit() override;

    // Moves the pending touch records to the touch stack; returns how many there were.
    int DoTouchEventLoop();
    // Drops the pending button records (the engine reads the buttons through its own queue).
    int DoKeyEventLoop();
    void buttonSelected(unsigned short button);

    // The single instance. ZoApp creates it in Enter and deletes it in Exit, after the host's
    // handler (whose destructor still calls Exit on it) is gone; the destructor clears it.
    static ZoPickerState* mState;

private:
    void drainAndUnregisterQueues();

    Carvossa::Kelm::CDebugMPI mpi;
    Carvossa::Kelm::CTouchEventQueue m_touchQueue;
    Carvossa::Kelm::CButtonEventQueue m_buttonQueue;
    boost::shared_ptr<CBillboard> m_titleBar;
    boost::shared_ptr<CText> m_titleText;
    boost::shared_ptr<CText> m_versionText;
    boost::shared_ptr<CBillboard> m_background;
};
