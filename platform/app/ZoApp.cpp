#include "platform/app/ZoApp.h"

#include "platform/app/MenuPlatform.h"
#include "platform/app/ZoPickerState.h"
#include "platform/app/cvutils.h"
#include "platform/frame/Nitro.h"

#include "dslibi/HostExtras.h"
#include "dslibi/dslibi.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/GLDispatch.h"
#include "dslib/json/JsonObjectFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/BaseGame.h"
#include "game/shell/Trinklet.h"

#include "Graphics2D.h"
#include "Kelm/InputMPI.h"
#include "LogFile.h"
#include "QRX.h"
#include "SystemData.h"

#include <cstring>
#include <ctime>

AppExitType ZoApp::s_exitType = 1;
bool ZoApp::newState_ = false;
CGameStateBase* ZoApp::newStateRequested_ = nullptr;

extern "C" {
char g_APPBASE[DSLIBI_PATH_MAX];
char g_DOCBASE[DSLIBI_PATH_MAX];
}

namespace {

int s_FrameCount = 0;
timespec s_lastTime = {0, 0};

// Paths longer than the buffer are cut; the last byte stays NUL.
void copyPath(char* out, const Glib::ustring& path)
{
    std::strncpy(out, path.c_str(), DSLIBI_PATH_MAX - 1);
    out[DSLIBI_PATH_MAX - 1] = '\0';
}

// Resources created and sprite frames first decompressed, since start.
uint32_t resourceLoadCount()
{
    return dslib::ResourceManager::createdCount() + dslib::SpriteResourceData::geometryDecodeCount();
}

// Hands the GL work of the engine frame just run, and the resources it created, to a host that
// shows them.
void reportFrameCounts(uint32_t clears, uint32_t resourceLoads)
{
    const dslib::gl::Counters& gl = dslib::gl::counters();
    BowshopHostFrameCounts counts;
    counts.draws = gl.draws;
    counts.textureBinds = gl.textureBinds;
    counts.stateChanges = gl.stateChanges;
    counts.textureUploads = gl.textureUploads;
    counts.clears = clears;
    counts.resourceLoads = resourceLoads;
    counts.fading = g_screenBrightness != 0;
    hostextras::reportFrame(counts);
}

}  // namespace

ZoApp::ZoApp(void*) : mpi(1024), m_partNumber("000-000000"), m_packageVersion("0.0.0.0")
{
    s_lastTime = hostextras::monotonic();
}

ZoApp::~ZoApp() = default;

void ZoApp::setExitType(AppExitType type)
{
    s_exitType = type;
}

void ZoApp::RequestNewState(CGameStateBase* state)
{
    newStateRequested_ = state;
    newState_ = true;
}

void ZoApp::Enter()
{
    s_FrameCount = 0;
    mpi.SetDebugLevel(4);
    mpi.DebugOut(4, "[ZoApp] Enter()\n");

    m_stateHandler = new CGameStateHandler();

    CSystemData* system = CSystemData::Instance();
    const QRX::CMetaInfo meta(system->GetCurrentTitlePath());
    if (meta.IsValid()) {
        m_productId = meta.GetProductId();
        m_partNumber = meta.GetPartNumber();
        m_packageVersion = meta.GetPackageVersion();
        m_logDataVersion = 1;
    } else {
        // A file that is missing or unreadable was named already by the platform; this names one
        // that reads but holds no product.
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, "meta.inf", "damaged: no valid ProductID");
    }
    mpi.DebugOut(4, "\tProductID: %lu\n", static_cast<unsigned long>(m_productId));
    mpi.DebugOut(4, "\tPartNumber: %s\n", m_partNumber.c_str());
    mpi.DebugOut(4, "\tproductVersion: %s\n", m_packageVersion.c_str());
    mpi.DebugOut(4, "\tlog data version: %d\n", m_logDataVersion);
    CLogFile::Instance()->Append(
        LogData::Velkarine::CTitleStart(m_productId, m_partNumber, m_packageVersion, m_logDataVersion));

    m_playerId = QRX::CSystem().GetCurrentPlayerID();
    mpi.DebugOut(4, "[ZoGameState] Got playerID: %d\n", static_cast<int>(m_playerId));

    const tVect2 size = {320 << 16, 240 << 16};
    const tColorRGBA white = {255, 255, 255, 255};
    CGraphics2D::Instance()->init(size, white, 2, 14);

    Carvossa::Kelm::CButtonMPI buttons;
    buttons.SetTouchRate(50);
    mpi.DebugOut(4, "[ZoGameState] Set touchscreen rate to %d\n", 50);
    mpi.DebugOut(4, "[ZoGameState] Got touchscreen setting of %d\n", static_cast<int>(buttons.GetTouchRate()));

    if (!ZoPickerState::mState)
        ZoPickerState::mState = new ZoPickerState();
    m_stateHandler->Request(ZoPickerState::mState, nullptr);

    mpi.DebugOut(1, "GetProgramFilesPath: %s\n", system->GetProgramFilesPath().c_str());
    mpi.DebugOut(1, "GetBasePath: %s\n", system->GetBasePath().c_str());
    mpi.DebugOut(1, "GetRootPath: %s\n", system->GetRootPath().c_str());
    mpi.DebugOut(1, "GetCartPath: %s\n", system->GetCartPath().c_str());
    mpi.DebugOut(1, "Name: %s\n", system->GetCurrentTitlePath().c_str());

    copyPath(g_APPBASE, system->GetCurrentTitlePath());
    copyPath(g_DOCBASE, system->GetLocalDataPath(system->GetCurrentPlayerID(), system->GetCurrentGamePackageID()));
    mpi.DebugOut(1, "Set app base to: %s\n", g_APPBASE);
    mpi.DebugOut(1, "Set doc base to: %s\n", g_DOCBASE);

    DSLIBI_InitCRC();
    DSLIBI_InitFS(g_APPBASE);

    NitroStartUp();
    NitroMain();

    game::Trinklet::initAvailableTrinklets();

    const int platform = chooseMenuPlatform(g_isPimlox, cvutils::isTX900Device());
    if (platform >= 0 && theDSLib.m_pJsonObjectFactory)
        theDSLib.m_pJsonObjectFactory->setPlatform(static_cast<dslib::JsonObjectFactory::PlatformIDs>(platform));
}

void ZoApp::Update()
{
    if (++s_FrameCount <= kWarmUpFrames) {
        m_stateHandler->Run();
        CGraphics2D::Instance()->clearBuffer();
        CGraphics2D::Instance()->swapBuffer();
        return;
    }

    // Never sleeps: a host frame that comes too early returns at once. A new whole second always
    // runs, however little time has passed.
    const timespec now = hostextras::monotonic();
    if (now.tv_sec == s_lastTime.tv_sec && now.tv_nsec - s_lastTime.tv_nsec <= kMinFrameGapNs)
        return;
    s_lastTime = now;
    mpi.DebugOut(5, "[ZoApp] Update()\n");
    // Loads count over the whole engine frame, not from the batcher's start as the GL counts do: a state
    // change before the drawing reads data in as much as the drawing does.
    const uint32_t loads = resourceLoadCount();

    if (newState_ && newStateRequested_) {
        m_stateHandler->Request(newStateRequested_, nullptr);
        newState_ = false;
        newStateRequested_ = nullptr;
    }

    mpi.DebugOut(5, "[ZoApp] Update() mid\n");
    m_stateHandler->Run();
    CGraphics2D* graphics = CGraphics2D::Instance();
    graphics->clearBuffer();
    const uint32_t clears = dslib::gl::clearCalls();
    NCT_RunFrame();
    reportFrameCounts(dslib::gl::clearCalls() - clears, resourceLoadCount() - loads);
    graphics->swapBuffer();
    mpi.DebugOut(5, "[ZoApp] Update() End\n");
}

void ZoApp::Suspend()
{
    mpi.DebugOut(4, "[ZoApp] Suspend\n");
    if (m_stateHandler && m_stateHandler->GetCurrentState())
        m_stateHandler->GetCurrentState()->Suspend();
}

void ZoApp::Resume()
{
    mpi.DebugOut(4, "[ZoApp] Resume\n");
    if (m_stateHandler && m_stateHandler->GetCurrentState())
        m_stateHandler->GetCurrentState()->Resume();
    s_lastTime = hostextras::monotonic();
}

void ZoApp::Exit()
{
    mpi.DebugOut(4, "[ZoApp] Exit()\n");
    mpi.DebugOut(4, "[ZoApp] calling BaseGame.exitGame()\n");
    if (theDSLib.m_pBaseGame)
        theDSLib.m_pBaseGame->exitGame();

    if (s_exitType != 0) {
        mpi.DebugOut(4, "[ZoApp] logging system exit\n");
        CLogFile::Instance()->Append(LogData::Velkarine::CTitleExit(3));
    } else {
        mpi.DebugOut(4, "[ZoApp] logging user exit\n");
        CLogFile::Instance()->Append(LogData::Velkarine::CTitleExit(1));
    }

    // The handler's destructor still calls Exit on the picker state, so the state goes after it;
    // clearing the pointer keeps a later Enter from reusing a deleted state.
    delete m_stateHandler;
    m_stateHandler = nullptr;
    delete ZoPickerState::mState;
    ZoPickerState::mState = nullptr;

    CGraphics2D::Instance()->cleanup();
}
