#include "FrameManagers.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/sound/Sound.h"
#include "platform/vblank/DmaList.h"

namespace dslib {
namespace frame_managers {

namespace {

Sound* enabledSound() {
    Sound* sound = theDSLib.m_pSound;
    return sound != nullptr && sound->m_enabled ? sound : nullptr;
}

// The screen root that the wipe calls of one screen go to: the top root, or the bottom one.
Screen* wipeRoot(bool top) {
    Screens* screens = theDSLib.m_pScreens;
    if (screens == nullptr) return nullptr;
    return top ? screens->m_topScreen : screens->m_bottomScreen;
}

} // namespace

void beginCommandBuffer() {
    if (CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer) {
        buffer->beginCommandBuffer();
    }
}

void endCommandBuffer() {
    if (CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer) {
        buffer->endCommandBuffer();
    }
}

bool screensEnabled() {
    Screens const* screens = theDSLib.m_pScreens;
    return screens != nullptr && screens->m_enabled;
}

bool screensUpdateFlag() {
    Screens const* screens = theDSLib.m_pScreens;
    return screens == nullptr || screens->m_updateEnabled;
}

void setScreensUpdateFlag(bool on) {
    if (Screens* screens = theDSLib.m_pScreens) {
        screens->m_updateEnabled = on;
    }
}

void screensSetupFrame() {
    if (Screens* screens = theDSLib.m_pScreens) {
        screens->setupFrame();
    }
}

void screensUpdateTree() {
    if (Screens* screens = theDSLib.m_pScreens) {
        screens->updateTree();
    }
}

void screensRenderScreens() {
    if (Screens* screens = theDSLib.m_pScreens) {
        screens->renderScreens(0);
    }
}

void screensDeinit() {
    if (Screens* screens = theDSLib.m_pScreens) {
        screens->deinit();
    }
}

bool screensOverflow() {
    return Screens::ms_overflow;
}

void clearScreensOverflow() {
    Screens::ms_overflow = false;
}

unsigned screensConfig() {
    Screens const* screens = theDSLib.m_pScreens;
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

void renderCamera0() {}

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
        wiper->postFrame();
    }
}

void backgroundUpdate() {}

void preFrameManagers() {
    if (theDSLib.m_pDmaList != nullptr) {
        theDSLib.m_pDmaList->clear();
    }
    soundPreFrame();
}

void postFrameManagers() {
    soundPostFrame();
}

void textureVramPreFrame() {}
void objectCollisionUpdate() {}
void vectorCollisionClearDynamic() {}

void transitionManagers() {
    screensDeinit();
}

void soundPreFrame() {
    if (Sound* sound = enabledSound()) {
        sound->preFrame();
    }
}

void soundUpdateMixer() {
    if (Sound* sound = theDSLib.m_pSound) {
        sound->updateMixer();
    }
}

void soundPostFrame() {
    if (Sound* sound = enabledSound()) {
        sound->postFrame();
    }
}

void soundStopAllAndTransition() {
    if (Sound* sound = theDSLib.m_pSound) {
        sound->stopAllSfx();
        sound->onTransition();
    }
}

void soundSleep() {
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
        sound->init("sound/sfx.bin", "sound/music.bin");
    }
}

} // namespace frame_managers
} // namespace dslib
