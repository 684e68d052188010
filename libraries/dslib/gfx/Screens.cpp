/*
 * Owns the top, bottom and third root Screens, a per-bank VRAM task table and a list of named
 * cameras. init shapes the roots for the configuration (in CONFIG_SINGLE all three pointers alias
 * one Screen), records the bank tasks and sets up the global OAM, background, sprite and texture
 * managers held in theDSLib. It then appends the 2D, top and bottom cameras, which land at indices
 * 0, 1 and 2 when the list starts empty. setupFrame applies a pending swap, updateTree steps
 * active roots, and renderScreens draws visible roots through their cameras, defaulting to 1 and
 * 2. clear and deinit undo init.
 */
#include "dslib/gfx/Screens.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/OamManager.h"
#include "dslib/gfx/OamPaletteManager.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/SpriteVramManager.h"
#include "dslib/gfx/TexturePlttVramManager.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/scene/RootObject.h"
#include "dslibi/dslibi.h"

namespace dslib {

namespace {

// kOne is the fixed-point unit of the coordinates below: 4096 stands for 1, so 5 * kOne is five
// units.
constexpr int kOne = 4096;
// Root flag bits; kTouchMask (0x790) includes kTouchable (0x10) but not kDropTarget (0x40), so
// lowering the mask leaves the drop-target bit as it was.
constexpr uint32_t kTouchable = 0x10;
constexpr uint32_t kDropTarget = 0x40;
constexpr uint32_t kTouchMask = 0x790;
// updateTree only steps roots with kActive set, and renderScreens only draws roots with kVisible
// set.
constexpr uint32_t kActive = 0x1;
constexpr uint32_t kVisible = 0x2;

}  // namespace

// The default eye sits five units along +z, looking at the origin with +y up; init places both
// perspective cameras here.
const basic_uVector<int> DEFAULT_CAM_EYE(0, 0, 5 * kOne);
const basic_uVector<int> DEFAULT_CAM_LOOKAT(0, 0, 0);
const basic_uVector<int> DEFAULT_CAM_UP(0, kOne, 0);

// Raised by vblankOverflow.
bool Screens::ms_overflow = false;

// Printable names for the VRAM tasks, ending with an "(invalid)" entry.
const char* const Screens::ScreensVramTaskString[13] = {
    "NONE", "LCDC", "BACKGROUND_2DA", "BACKGROUND_2DA_EXTPAL", "BACKGROUND_2DB", "BACKGROUND_2DB_EXTPAL",
    "OAM_2DA", "OAM_2DA_EXTPAL", "OAM_2DB", "OAM_2DB_EXTPAL", "TEXTURE", "TEXTURE_EXTPAL", "(invalid)",
};

// One row per ScreensVramTemplate and one task per bank; init(config, template) passes a row to
// the nine-argument init.
const Screens::ScreensVramTask Screens::s_templates[2][Screens::kBanks] = {
    {TEXTURE, BACKGROUND_2DA, NONE, NONE, TEXTURE_EXTPAL, BACKGROUND_2DA_EXTPAL, BACKGROUND_2DA_EXTPAL, NONE, NONE},
    {TEXTURE, TEXTURE, NONE, NONE, BACKGROUND_2DA, TEXTURE_EXTPAL, BACKGROUND_2DA_EXTPAL, NONE, NONE},
};

// Starts with three distinct roots although m_config is CONFIG_SINGLE; an init that keeps that
// configuration merges them into one.
Screens::Screens()
    : m_config(CONFIG_SINGLE),
      m_topScreen(new Screen()),
      m_bottomScreen(new Screen()),
      m_thirdScreen(new Screen()),
      m_swapPending(false),
      m_rotatedLayout(0),
      m_updateEnabled(true)
{
    for (ScreensVramTask& task : m_vramTasks)
        task = NONE;
    // Leaves room for init's three cameras plus two more before the vector reallocates.
    m_cameras.reserve(5);
}

Screens::~Screens()
{
    // deleteRoots copes with aliased roots, so a single-screen layout's one Screen is deleted
    // once.
    deleteRoots();
    m_cameras.clear();
}

void Screens::deleteRoots()
{
    Screen* top = m_topScreen;
    // A pointer equal to an earlier one is skipped, so a Screen shared by several roots is deleted
    // exactly once; in CONFIG_SINGLE only top is deleted.
    Screen* bottom = m_bottomScreen != top ? m_bottomScreen : nullptr;
    Screen* third = m_thirdScreen != top && m_thirdScreen != m_bottomScreen ? m_thirdScreen : nullptr;
    // The members are nulled before the deletes, so no root pointer refers to a freed Screen.
    m_topScreen = m_bottomScreen = m_thirdScreen = nullptr;
    delete top;
    delete bottom;
    delete third;
}

// Builds fresh roots for config; clear calls it after deleteRoots has nulled the old pointers.
void Screens::createRoots(ScreensConfig config)
{
    m_topScreen = new Screen();
    if (config == CONFIG_SINGLE) {
        m_bottomScreen = m_thirdScreen = m_topScreen;
    } else {
        m_bottomScreen = new Screen();
        m_thirdScreen = new Screen();
    }
}

void Screens::init(ScreensConfig config, ScreensVramTemplate vramTemplate)
{
    // A template beyond TEMPLATE_1 has no row in s_templates, so init returns without touching
    // roots, managers, cameras or m_enabled.
    if (vramTemplate > TEMPLATE_1)
        return;
    const ScreensVramTask* t = s_templates[vramTemplate];
    init(config, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
}

uint32_t Screens::getBanksConfiguredFor(ScreensVramTask task) const
{
    uint32_t banks = 0;
    // A bank's value is its index, not a bit: bank A alone adds nothing.
    for (uint32_t bank = 0; bank < kBanks; ++bank) {
        if (m_vramTasks[bank] == task)
            banks |= bank;
    }
    return banks;
}

void Screens::init(ScreensConfig config, ScreensVramTask a, ScreensVramTask b, ScreensVramTask c, ScreensVramTask d,
                   ScreensVramTask e, ScreensVramTask f, ScreensVramTask g, ScreensVramTask h, ScreensVramTask i)
{
    // Each configuration gets roots of its own: the single display shares one root between the three
    // pointers (the others are deleted, not dropped), the two-screen layouts need three distinct ones
    // (a shared root would be drawn twice and deleted three times).
    if (config == CONFIG_SINGLE) {
        // A call where everything already aliases top deletes nothing.
        Screen* bottom = m_bottomScreen != m_topScreen ? m_bottomScreen : nullptr;
        Screen* third = m_thirdScreen != m_topScreen && m_thirdScreen != m_bottomScreen ? m_thirdScreen : nullptr;
        delete bottom;
        delete third;
        m_bottomScreen = m_thirdScreen = m_topScreen;
    } else {
        // A root that is already distinct keeps its tree; only an aliased pointer gets a new
        // Screen, so leaving CONFIG_SINGLE creates two.
        if (m_bottomScreen == m_topScreen)
            m_bottomScreen = new Screen();
        if (m_thirdScreen == m_topScreen || m_thirdScreen == m_bottomScreen)
            m_thirdScreen = new Screen();
    }

    const ScreensVramTask tasks[kBanks] = {a, b, c, d, e, f, g, h, i};
    for (int bank = 0; bank < kBanks; ++bank)
        m_vramTasks[bank] = tasks[bank];
    m_config = config;

    // Both OAM engines start when getBanksConfiguredFor reports OAM_2DA or OAM_2DB; otherwise both
    // are shut down. A null manager is skipped.
    OamManager* oam = theDSLib.m_pOamManager;
    if (oam) {
        if (getBanksConfiguredFor(OAM_2DA) != 0 || getBanksConfiguredFor(OAM_2DB) != 0) {
            oam->initMain();
            oam->initSub();
        } else {
            oam->deinitMain();
            oam->deinitSub();
        }
    }
    if (Background* background = theDSLib.m_pBackground)
        background->enable();
    if (SpriteVramManager* sprites = theDSLib.m_pSpriteVramManager)
        sprites->init(true, true);
    if (OamPaletteManager* palettes = theDSLib.m_pOamPaletteManager)
        palettes->init(true, true);
    // The texture managers receive the value getBanksConfiguredFor builds; with template 1,
    // TEXTURE sits in banks 0 and 1, giving 0 | 1 = 1.
    if (TextureVramManager* textures = theDSLib.m_pTextureVramManager)
        textures->init(getBanksConfiguredFor(TEXTURE));
    if (TexturePlttVramManager* palettes = theDSLib.m_pTexturePlttVramManager)
        palettes->init(getBanksConfiguredFor(TEXTURE_EXTPAL));

    const bool single = config == CONFIG_SINGLE;
    // CONFIG_SINGLE spans a 320 by 480 area, while the two-screen layouts use one screen's 256 by
    // 192.
    const int width = single ? 320 : 256;
    const int height = single ? 480 : 192;
    // Clearing the low 12 bits rounds the far plane down to a whole kOne; for example 10.5 units
    // (43008) becomes 10 units (40960).
    const int farPlane = Camera3D::ms_defaultFarPlane & ~(kOne - 1);

    // The 2D camera is added first, so on an empty list it gets index 0. That is the camera
    // renderCameras renders last and the one getCamera falls back to.
    Camera3D* flat = getCamera(addCamera(Camera3D::MODE_ORTHO, basic_uBox<int>(0, 0, kOne, width * kOne, height * kOne, farPlane),
                                         true, "camera2d"));
    // Placed one unit in front of the origin, looking at it with +y up.
    flat->positionCamera(basic_uVector<int>(0, 0, kOne), basic_uVector<int>(0, 0, 0), basic_uVector<int>(0, kOne, 0));
    flat->setDirty(Camera3D::DIRTY_POSITION);
    flat->setScaleW(1024 * kOne);
    flat->registerWithPropertyManager("2D");

    // The perspective box spans ±165 by ±124 units with its top edge at +124, and both 3D cameras
    // share it.
    const basic_uBox<int> box3d(-165 * kOne, 124 * kOne, kOne, 165 * kOne, -124 * kOne, farPlane);
    // Added second, so it gets index 1, the default renderScreens uses for a top root without its
    // own camera index.
    Camera3D* top = getCamera(addCamera(Camera3D::MODE_PERSPECTIVE, box3d, true, "camera3dtop"));
    top->positionCamera(DEFAULT_CAM_EYE, DEFAULT_CAM_LOOKAT, DEFAULT_CAM_UP);
    top->registerWithPropertyManager("3D_Top");
    // The top camera becomes both the current and the touch camera; clear resets both to null.
    Camera3D::ms_pCurrentCamera = top;
    Camera3D::ms_pTouchCamera = top;

    // Added third, so it gets index 2, the default for the bottom root.
    Camera3D* bottom = getCamera(addCamera(Camera3D::MODE_PERSPECTIVE, box3d, true, "camera3dbottom"));
    bottom->positionCamera(DEFAULT_CAM_EYE, DEFAULT_CAM_LOOKAT, DEFAULT_CAM_UP);
    bottom->registerWithPropertyManager("3D_Bot");

    // In CONFIG_SINGLE bottom and top are one object, so these calls and the single branch below
    // act on the same root.
    m_bottomScreen->raiseFlags(kTouchable);
    m_topScreen->setVisiblePlane(0, true);
    m_bottomScreen->setVisiblePlane(0, true);

    if (single) {
        m_topScreen->raiseFlags(kTouchable);
        m_topScreen->lowerFlags(kDropTarget);
        // With LCD_WIDTH 256 and LCD_HEIGHT 192, the box reaches 255 by 191 in kOne units.
        m_topScreen->setBoundingBox(basic_sBox<int>(0, 0, 0, (LCD_WIDTH - 1) * kOne, (LCD_HEIGHT - 1) * kOne, 0));
    } else {
        // Only the bottom root takes touch; top and third lose kTouchable and the other mask bits.
        m_topScreen->lowerFlags(kTouchMask);
        m_thirdScreen->lowerFlags(kTouchMask);
        m_bottomScreen->raiseFlags(kTouchable);
        // 255 by 192, not 256 by 191: kept as the screens have always been laid out.
        const basic_sBox<int> box(0, 0, 0, 255 * kOne, 192 * kOne, 0);
        for (Screen* root : {m_topScreen, m_bottomScreen, m_thirdScreen}) {
            root->lowerFlags(kDropTarget);
            root->setBoundingBox(box);
        }
    }
    // The layout is marked enabled only after every root, manager and camera is set.
    m_enabled = true;
}

void Screens::clear()
{
    // The static camera pointers are dropped before the list is emptied, so neither refers to a
    // camera no longer held in m_cameras.
    Camera3D::ms_pCurrentCamera = nullptr;
    Camera3D::ms_pTouchCamera = nullptr;
    if (BGManager* backgrounds = bgManager())
        backgrounds->clear();
    // Roots are rebuilt for the configuration still held in m_config, so the root pointers stay
    // non-null after clear and deinit.
    deleteRoots();
    createRoots(m_config);
    // init appends to the list without emptying it, so this is what lets the next init place its
    // cameras at indices 0 to 2 again.
    m_cameras.clear();
    clearVRAM(false);
    // With every bank NONE, getBanksConfiguredFor finds nothing until init records new tasks.
    for (ScreensVramTask& task : m_vramTasks)
        task = NONE;
    if (OamManager* oam = theDSLib.m_pOamManager) {
        oam->deinitMain();
        oam->deinitSub();
    }
    if (Background* background = theDSLib.m_pBackground)
        background->deinit();
    if (SpriteVramManager* sprites = theDSLib.m_pSpriteVramManager)
        sprites->deinit();
    if (OamPaletteManager* palettes = theDSLib.m_pOamPaletteManager)
        palettes->deinit();
    if (TextureVramManager* textures = theDSLib.m_pTextureVramManager)
        textures->deinit();
    if (TexturePlttVramManager* palettes = theDSLib.m_pTexturePlttVramManager)
        palettes->deinit();
}

void Screens::deinit()
{
    // The roots rebuilt by clear survive deinit; only m_enabled changes beyond clear.
    clear();
    m_enabled = false;
}

void Screens::setupFrame()
{
    // With one shared root there is nothing to swap or to set up twice.
    if (m_config == CONFIG_SINGLE) {
        m_topScreen->setupFrame();
        return;
    }
    // A swap exchanges the top and bottom pointers and flips each root's m_mainScreen. It also
    // moves touch so that the root now at the bottom is the touchable one.
    if (m_swapPending) {
        Screen* top = m_topScreen;
        m_topScreen = m_bottomScreen;
        m_bottomScreen = top;
        m_swapPending = false;
        m_topScreen->m_mainScreen = !m_topScreen->m_mainScreen;
        m_bottomScreen->m_mainScreen = !m_bottomScreen->m_mainScreen;
        m_topScreen->lowerFlags(kTouchMask);
        m_bottomScreen->raiseFlags(kTouchable);
    }
    if (m_config == CONFIG_2) {
        // CONFIG_2 alternates by frame parity: odd frames select top drawing, even frames bottom.
        if (RootObject::ms_frameCount & 1)
            setTopScreenDrawing();
        else
            setBottomScreenDrawing();
    }
    // The three roots are set up after the swap, so their new roles apply to this frame.
    m_topScreen->setupFrame();
    m_bottomScreen->setupFrame();
    m_thirdScreen->setupFrame();
}

void Screens::updateTree()
{
    // The scene stands still while either screen wipes out.
    if (const Wiper* wiper = theDSLib.m_pWiper) {
        if (!wiper->isWipeOutReady(true) || !wiper->isWipeOutReady(false))
            return;
    }
    if (m_topScreen->getFlags() & kActive)
        m_topScreen->updateTree();
    // In CONFIG_SINGLE bottom and third alias top, so stepping them would update the same tree
    // again.
    if (m_config == CONFIG_SINGLE)
        return;
    if (m_bottomScreen->getFlags() & kActive)
        m_bottomScreen->updateTree();
    if (m_thirdScreen->getFlags() & kActive)
        m_thirdScreen->updateTree();
}

// Sets a 240 by 272 viewport at x and an orthographic projection over 256 by 191 with y running
// down. It turns that projection a quarter turn about z, so the screen is drawn on its side. It
// leaves modelview current, reset to identity.
void Screens::viewTwoScreen(int x) const
{
    gl::Viewport(x, 0, 240, 272);
    gl::MatrixMode(GL_PROJECTION);
    gl::LoadIdentity();
    gl::Rotatef(-90.0f, 0.0f, 0.0f, 1.0f);
    gl::Orthof(0.0f, 256.0f, 191.0f, 0.0f, -50.0f, 1.0f);
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
}

void Screens::renderScreens(uint32_t renderType)
{
    if (m_cameras.empty())
        return;  // nothing can draw before init has made the cameras
    // A negative camera index means none was chosen: top falls back to camera 1 and bottom to
    // camera 2, the ones init creates for them.
    const int topIndex = m_topScreen->getCameraIndex() < 0 ? 1 : m_topScreen->getCameraIndex();
    const int bottomIndex = m_bottomScreen->getCameraIndex() < 0 ? 2 : m_bottomScreen->getCameraIndex();
    // An index past the end of the list returns camera 0.
    Camera3D* topCamera = getCamera(static_cast<uint32_t>(topIndex));
    Camera3D* bottomCamera = getCamera(static_cast<uint32_t>(bottomIndex));

    if (m_config == CONFIG_SINGLE) {
        // Single-screen frames set up the view through DSLIBI, run the background manager's vblank
        // and push an enabled Background to hardware before drawing the top root.
        DSLIBI_SetupGraphicsView();
        if (BGManager* backgrounds = bgManager())
            backgrounds->vblank();
        Background* background = theDSLib.m_pBackground;
        if (background && background->m_enabled)
            background->updateHW();
        if (m_topScreen->getFlags() & kVisible) {
            m_topScreen->renderTree(renderType, topCamera->getRenderList());
            renderCameras();
        }
        return;
    }

    // The animation player's layers are the only thing the FLC player state shows: the layout that
    // state sets draws them behind the roots, each through its own screen's view, where a plain
    // reading would draw no background layer in any two-screen layout.
    if (m_config == CONFIG_2) {
        if (BGManager* backgrounds = bgManager())
            backgrounds->vblank();
    }
    if (m_topScreen->getFlags() & kVisible) {
        // The top root is drawn at x 240 and the bottom at x 0, each followed by renderCameras to
        // draw what its tree queued.
        viewTwoScreen(240);
        m_topScreen->renderTree(renderType, topCamera->getRenderList());
        renderCameras();
    }
    if (m_bottomScreen->getFlags() & kVisible) {
        viewTwoScreen(0);
        m_bottomScreen->renderTree(renderType, bottomCamera->getRenderList());
        renderCameras();
    }
    if (m_thirdScreen->getFlags() & kVisible) {
        // The third root uses its own camera if it has one. Otherwise it uses top's camera when
        // top has m_mainScreen set, and bottom's camera otherwise.
        int index = m_thirdScreen->getCameraIndex();
        if (index < 0)
            index = m_topScreen->m_mainScreen ? topIndex : bottomIndex;
        // No drawing follows: the next renderCameras draws these objects.
        m_thirdScreen->renderTree(renderType, getCamera(static_cast<uint32_t>(index))->getRenderList());
    }
}

void Screens::renderCameras()
{
    if (m_cameras.empty())
        return;
    // Cameras are drained from the last added to the first. The first one drained starts at
    // ms_initialRenderDepth and each later one at ms_renderDepth: with three cameras, camera 2
    // gets the initial depth and cameras 1 and 0 get ms_renderDepth. Camera 0 then gets the one
    // render call.
    int32_t depth = Camera3D::ms_initialRenderDepth;
    for (size_t i = m_cameras.size(); i-- > 0;) {
        m_cameras[i].camera->renderQueue(depth);
        depth = Camera3D::ms_renderDepth;
    }
    m_cameras.front().camera->render();
}

uint32_t Screens::addCamera(Camera3D::CameraMode mode, const basic_uBox<int>& box, bool is2D, const std::string& name)
{
    // Returns the new camera's index; only push_back and clear change the list here, so an index
    // stays valid until clear.
    m_cameras.push_back(CameraEntry{Ref<Camera3D>(new Camera3D(mode, box, is2D)), name});
    return static_cast<uint32_t>(m_cameras.size() - 1);
}

Camera3D* Screens::getCamera(uint32_t index) const
{
    if (m_cameras.empty())
        return nullptr;
    // An empty list gives null, and an out-of-range index gives camera 0 rather than failing.
    return index < m_cameras.size() ? m_cameras[index].camera.get() : m_cameras.front().camera.get();
}

Camera3D* Screens::getCamera(const std::string& name) const
{
    // The first match wins when names repeat. An unknown name returns camera 0, so hasCamera is
    // needed to tell the two apart.
    for (const CameraEntry& entry : m_cameras) {
        if (entry.name == name)
            return entry.camera.get();
    }
    return m_cameras.empty() ? nullptr : m_cameras.front().camera.get();
}

bool Screens::hasCamera(const std::string& name) const
{
    for (const CameraEntry& entry : m_cameras) {
        if (entry.name == name)
            return true;
    }
    return false;
}

BGManager* Screens::bgManager() { return theDSLib.m_pBGManager; }

const BGManager* Screens::bgManager() const { return theDSLib.m_pBGManager; }

}  // namespace dslib

// Raises the static overflow flag read through Screens::ms_overflow.
void vblankOverflow() { dslib::Screens::ms_overflow = true; }
