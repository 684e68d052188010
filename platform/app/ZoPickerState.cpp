#include "platform/app/ZoPickerState.h"

#include "dslibi/dslibi.h"

#include "SystemData.h"

#include <cstdint>

ZoPickerState* ZoPickerState::mState = nullptr;

namespace {

// The one touch handed to the touch stack; its phase survives between host frames so that a held
// finger can be repeated.
DSLIBI_Touch s_touchPoints = {0, 0, DSLIBI_TOUCH_UP};
// The state halfword of the latest touch record.
uint16_t touch_state = 0;

}  // namespace

ZoPickerState::ZoPickerState() : mpi(1024) {}

ZoPickerState::~ZoPickerState()
{
    if (mState == this)
        mState = nullptr;
}

void ZoPickerState::Enter(void*)
{
    s_touchPoints.phase = DSLIBI_TOUCH_UP;
    mpi.SetDebugLevel(4);
    mpi.DebugOut(4, "[ZoPickerState] PICKER STARTED\n\n");

    KeyboardManager* keyboard = KeyboardManager::Instance();
    if (!keyboard)
        keyboard = KeyboardManager::Create();
    keyboard->clearButtonPressedMask(kButtonsAll);

    CSystemData* system = CSystemData::Instance();
    const Glib::ustring font = system->FindFont("WempPropBold.ttf");
    const Glib::ustring titlePath = system->GetCurrentTitlePath();
    m_titleBar.reset(new CBillboard(titlePath + "images/titleBar.png"));
    m_titleBar->setVisible(true);
    m_titleText.reset(new CText("Ramblet Sample Project", font, 12));
    m_versionText.reset(new CText("V 1.3.0", font, 8));
    m_background.reset(new CBillboard(titlePath + "images/bg.png"));
    m_background->setVisible(true);

    Carvossa::Kelm::CEventMPI().RegisterEventListener(&m_touchQueue, 0);
    Carvossa::Kelm::CButtonMPI().RegisterEventListener(&m_buttonQueue);
}

void ZoPickerState::Update(CGameStateHandler*)
{
    const int records = DoTouchEventLoop();
    // A finger resting without news is reported again, once per host frame, where it last was.
    if (records == 0 && s_touchPoints.phase == DSLIBI_TOUCH_DOWN)
        DSLIBI_RegisterTouches(1, &s_touchPoints, 0);
    DoKeyEventLoop();
}

int ZoPickerState::DoTouchEventLoop()
{
    const std::vector<Carvossa::Kelm::tTouchData> records = m_touchQueue.GetQueue();
    for (const Carvossa::Kelm::tTouchData& record : records) {
        touch_state = record.touchState;
        s_touchPoints.x = record.x < 0 ? 0 : record.x;
        s_touchPoints.y = record.y < 0 ? 0 : record.y;
        const bool ended = touch_state == 0;
        s_touchPoints.phase = ended ? DSLIBI_TOUCH_UP : DSLIBI_TOUCH_DOWN;
        // Forced when it ends, so the end of a touch always reaches the stack.
        DSLIBI_RegisterTouches(1, &s_touchPoints, ended ? 1 : 0);
    }
    return static_cast<int>(records.size());
}

int ZoPickerState::DoKeyEventLoop()
{
    m_buttonQueue.GetQueue();
    return 0;
}

void ZoPickerState::buttonSelected(unsigned short) {}

void ZoPickerState::drainAndUnregisterQueues()
{
    m_touchQueue.GetQueue();
    m_touchQueue.GetQueue();
    Carvossa::Kelm::CEventMPI().UnregisterEventListener(&m_touchQueue);
    m_buttonQueue.GetQueue();
    m_buttonQueue.GetQueue();
    Carvossa::Kelm::CButtonMPI().UnregisterEventListener(&m_buttonQueue);
}

void ZoPickerState::Suspend()
{
    mpi.DebugOut(4, "[ZoPickerState] Suspend\n");
    drainAndUnregisterQueues();
    // No held touch survives the pause.
    s_touchPoints.phase = DSLIBI_TOUCH_UP;
    DSLIBI_SetInputActivityStatus(0);
}

void ZoPickerState::Resume()
{
    mpi.DebugOut(4, "[ZoPickerState] Resume\n");
    Carvossa::Kelm::CEventMPI().RegisterEventListener(&m_touchQueue, 0);
    Carvossa::Kelm::CButtonMPI().RegisterEventListener(&m_buttonQueue);
    DSLIBI_SetInputActivityStatus(1);
}

void ZoPickerState::Exit()
{
    mpi.DebugOut(4, "[ZoPickerState] Exiting\n");
    CDrawManager::Instance()->deleteAll();
    drainAndUnregisterQueues();
}
