/*
 * Wraps the global managers held in theDSLib in free functions that the frame loop calls. Most
 * functions return quietly when their manager is missing, some also when its enabled flag is off,
 * and most report the forwarded call to the trace hook before forwarding it. preFrameManagers and
 * postFrameManagers fix the order of per-frame work, and transitionManagers fixes the order of
 * cleanup between states. The queries give fixed answers when no manager exists.
 */
#include "FrameManagers.h"

#include "dslib/collision/ObjectCollision.h"
#include "dslib/collision/VectorCollision.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/LayerScroller.h"
#include "dslib/gfx/OamManager.h"
#include "dslib/gfx/OamPaletteManager.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/SpriteVramManager.h"
#include "dslib/gfx/TexturePlttVramManager.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/Strings.h"
#include "dslib/save/Persistence.h"
#include "dslib/sound/Sound.h"
#include "dslib/ui/NewRadioButton.h"
#include "platform/vblank/DmaList.h"

namespace dslib {
namespace frame_managers {

// When set, this receives the name of most forwarded calls just before they are made; the sound
// sleep, wake and init calls and the wipe calls are not reported.
void (*g_traceHook)(char const* call) = nullptr;

namespace {

void trace(char const* call) {
    if (g_traceHook != nullptr) {
        g_traceHook(call);
    }
}

// The manager when it exists and its enabled flag is set.
template <class M>
M* enabled(M* manager) {
    return manager != nullptr && manager->m_enabled ? manager : nullptr;
}

Sound* enabledSound() {
    return enabled(theDSLib.m_pSound);
}

// The screen root that the wipe calls of one screen go to: the top root, or the bottom one.
Screen* wipeRoot(bool top) {
    Screens* screens = theDSLib.m_pScreens;
    if (screens == nullptr) return nullptr;
    return top ? screens->m_topScreen : screens->m_bottomScreen;
}

} // namespace

void beginCommandBuffer() {
    // Begin and end are forwarded whenever the command buffer exists, with no enabled check.
    if (CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer) {
        trace("CommandBufferGLES::beginCommandBuffer");
        buffer->beginCommandBuffer();
    }
}

void endCommandBuffer() {
    if (CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer) {
        trace("CommandBufferGLES::endCommandBuffer");
        buffer->endCommandBuffer();
    }
}

bool screensEnabled() {
    // True only when Screens exists and is enabled.
    return enabled(theDSLib.m_pScreens) != nullptr;
}

bool screensUpdateFlag() {
    Screens const* screens = theDSLib.m_pScreens;
    // Without Screens, updates count as enabled.
    return screens == nullptr || screens->m_updateEnabled;
}

void setScreensUpdateFlag(bool on) {
    if (Screens* screens = theDSLib.m_pScreens) {
        screens->m_updateEnabled = on;
    }
}

void screensSetupFrame() {
    if (Screens* screens = theDSLib.m_pScreens) {
        trace("Screens::setupFrame");
        screens->setupFrame();
    }
}

void screensUpdateTree() {
    if (Screens* screens = theDSLib.m_pScreens) {
        trace("Screens::updateTree");
        screens->updateTree();
    }
}

void screensRenderScreens() {
    if (Screens* screens = theDSLib.m_pScreens) {
        trace("Screens::renderScreens");
        screens->renderScreens(0);
    }
}

void screensDeinit() {
    if (Screens* screens = theDSLib.m_pScreens) {
        trace("Screens::deinit");
        screens->deinit();
    }
}

bool screensOverflow() {
    // The overflow flag is static on Screens, so it is read and cleared even without a Screens
    // object.
    return Screens::ms_overflow;
}

void clearScreensOverflow() {
    Screens::ms_overflow = false;
}

unsigned screensConfig() {
    Screens const* screens = theDSLib.m_pScreens;
    // Without Screens the answer is 3, the single-screen configuration, so callers check only the
    // top screen.
    return screens != nullptr ? static_cast<unsigned>(screens->m_config) : 3u;
}

Object* topScreenRoot() {
    Screens const* screens = theDSLib.m_pScreens;
    return screens != nullptr ? screens->m_topScreen : nullptr;
}

Object* bottomScreenRoot() {
    Screens const* screens = theDSLib.m_pScreens;
    if (screens == nullptr) return nullptr;
    // One screen fills the display in configuration 3: its root is the one touches go to.
    return screens->m_bottomScreen != nullptr ? screens->m_bottomScreen : screens->m_topScreen;
}

Camera3D const* camera0() {
    Screens const* screens = theDSLib.m_pScreens;
    return screens != nullptr ? screens->getCamera(0) : nullptr;
}

// Without the wipes manager nothing can be running: every query answers ready.
bool wipeOutReady(bool top) {
    Wiper const* wiper = theDSLib.m_pWiper;
    return wiper == nullptr || wiper->isWipeOutReady(top);
}

bool wipeInReady(bool top) {
    Wiper const* wiper = theDSLib.m_pWiper;
    return wiper == nullptr || wiper->isWipeInReady(top);
}

bool wipesReady(bool top) {
    Wiper const* wiper = theDSLib.m_pWiper;
    return wiper == nullptr || wiper->isReady(top);
}

void wipeOut(bool top, int effect) {
    // The effect number is cast to Wiper::Effect; nothing happens without a root.
    if (Screen* root = wipeRoot(top)) {
        root->wipeOut(static_cast<Wiper::Effect>(effect), nullptr);
    }
}

void wipeIn(bool top, int effect) {
    if (Screen* root = wipeRoot(top)) {
        root->wipeIn(static_cast<Wiper::Effect>(effect), nullptr);
    }
}

void wipesPostFrame() {
    if (Wiper* wiper = theDSLib.m_pWiper) {
        trace("Wiper::postFrame");
        wiper->postFrame();
    }
}

void backgroundUpdate() {
    // Background updates need the manager enabled.
    if (Background* background = enabled(theDSLib.m_pBackground)) {
        trace("Background::update");
        background->update();
    }
}

void preFrameManagers() {
    // The DMA list is cleared first, then backgrounds and tilesets are handled, then sprite VRAM
    // and sprite palettes when enabled, and sound last.
    if (DmaList* dma = theDSLib.m_pDmaList) {
        trace("DmaList::clear");
        dma->clear();
    }
    if (BGManager* backgrounds = theDSLib.m_pBGManager) {
        trace("BGManager::preFrame");
        backgrounds->preFrame();
    }
    if (TilesetManager* tilesets = theDSLib.m_pTilesetManager) {
        trace("TilesetManager::preFrame");
        tilesets->preFrame();
    }
    if (SpriteVramManager* sprites = enabled(theDSLib.m_pSpriteVramManager)) {
        trace("SpriteVramManager::clear");
        sprites->clear();
    }
    if (OamPaletteManager* palettes = enabled(theDSLib.m_pOamPaletteManager)) {
        trace("OamPaletteManager::clear");
        palettes->clear();
    }
    soundPreFrame();
}

void postFrameManagers() {
    if (TilesetManager* tilesets = theDSLib.m_pTilesetManager) {
        trace("TilesetManager::postFrame");
        tilesets->postFrame();
    }
    // The enabled checks are made once, so both passes below use the same managers.
    TextureVramManager* textures = enabled(theDSLib.m_pTextureVramManager);
    TexturePlttVramManager* texturePalettes = enabled(theDSLib.m_pTexturePlttVramManager);
    if (textures != nullptr) {
        trace("TextureVramManager::postFrame");
        textures->postFrame();
    }
    if (texturePalettes != nullptr) {
        trace("TexturePlttVramManager::postFrame");
        texturePalettes->postFrame();
    }
    // Sound's post-frame work runs between the texture post-frame passes and the upload
    // scheduling.
    soundPostFrame();
    if (textures != nullptr) {
        trace("TextureVramManager::scheduleUploads");
        textures->scheduleUploads();
    }
    if (texturePalettes != nullptr) {
        trace("TexturePlttVramManager::scheduleUploads");
        texturePalettes->scheduleUploads();
    }
    // The sprite tables are handled last.
    if (OamManager* spriteTables = enabled(theDSLib.m_pOamManager)) {
        trace("OamManager::postFrame");
        spriteTables->postFrame();
    }
}

void dmaInVBlank() {
    // Forwards the vertical-blank step of the DMA list that preFrameManagers clears each frame.
    if (DmaList* dma = theDSLib.m_pDmaList) {
        trace("DmaList::inVBlank");
        dma->inVBlank();
    }
}

void textureVramPreFrame() {
    // Called from BaseGame::preFrame before save work and the phase step, separately from
    // preFrameManagers.
    if (TextureVramManager* textures = enabled(theDSLib.m_pTextureVramManager)) {
        trace("TextureVramManager::preFrame");
        textures->preFrame();
    }
}

void objectCollisionUpdate() {
    if (ObjectCollision* collision = theDSLib.m_pObjectCollision) {
        trace("ObjectCollision::update");
        collision->update();
    }
}

void vectorCollisionClearDynamic() {
    if (VectorCollision* collision = theDSLib.m_pVectorCollision) {
        trace("VectorCollision::clearFrameLists");
        collision->clearFrameLists();
    }
}

void transitionManagers() {
    // Cleanup runs from scrolling and tiles through backgrounds and screens to strings, with
    // resources cleared last.
    if (LayerScroller* scroller = theDSLib.m_pLayerScroller) {
        trace("LayerScroller::clear");
        scroller->clear();
    }
    if (TilesetManager* tilesets = theDSLib.m_pTilesetManager) {
        trace("TilesetManager::clear");
        tilesets->clear(true);
    }
    if (BGManager* backgrounds = theDSLib.m_pBGManager) {
        trace("BGManager::clear");
        backgrounds->clear();
    }
    screensDeinit();
    if (Strings* strings = theDSLib.m_pStrings) {
        trace("Strings::clear");
        strings->clear();
    }
    if (ResourceManager* resources = theDSLib.m_pResourceManager) {
        trace("ResourceManager::clear");
        resources->clear();
    }
}

void clearActiveRadioButtons() {
    // Traced and cleared with no pointer check, since the list is a static member.
    trace("NewRadioButton::ms_activeRadioButtons.clear");
    NewRadioButton::ms_activeRadioButtons.clear();
}

void savePreFrame() {
    if (Persistence* save = theDSLib.m_pPersistence) {
        // Called each frame from BaseGame::preFrame, before the transition phase is stepped.
        trace("Persistence::preFrame");
        save->preFrame();
    }
}

void savePauseUpdate() {
    if (Persistence* save = theDSLib.m_pPersistence) {
        trace("Persistence::pauseUpdate");
        save->pauseUpdate();
    }
}

bool saveInProgress() {
    Persistence const* save = theDSLib.m_pPersistence;
    // False without the save manager, so wipe-outs are not held back.
    return save != nullptr && save->isSaving();
}

void soundPreFrame() {
    if (Sound* sound = enabledSound()) {
        trace("Sound::preFrame");
        sound->preFrame();
    }
}

void soundUpdateMixer() {
    // The mixer is updated even when sound is disabled, unlike the pre-frame and post-frame calls.
    if (Sound* sound = theDSLib.m_pSound) {
        trace("Sound::updateMixer");
        sound->updateMixer();
    }
}

void soundPostFrame() {
    if (Sound* sound = enabledSound()) {
        trace("Sound::postFrame");
        sound->postFrame();
    }
}

void soundStopAllAndTransition() {
    if (Sound* sound = theDSLib.m_pSound) {
        trace("Sound::onTransition");
        // Effects are stopped before the transition call, both under one trace entry.
        sound->stopAllSfx();
        sound->onTransition();
    }
}

void soundSleep() {
    // Sleep and wake skip the enabled check and the trace.
    if (Sound* sound = theDSLib.m_pSound) {
        sound->sleep();
    }
}

void soundWake() {
    if (Sound* sound = theDSLib.m_pSound) {
        sound->wake();
    }
}

void soundInit() {
    if (Sound* sound = theDSLib.m_pSound) {
        // Loads from two fixed archive paths.
        sound->init("sound/sfx.bin", "sound/music.bin");
    }
}

} // namespace frame_managers
} // namespace dslib
