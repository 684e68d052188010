#include "FrameManagers.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/sound/Sound.h"
#include "platform/vblank/DmaList.h"

namespace dslib {
namespace frame_managers {

namespace {

Sound* enabledSound() {
    Sound* sound = theDSLib.m_pSound;
    return sound != nullptr && sound->m_enabled ? sound : nullptr;
}

// Until the screens manager keeps its own update flag the frame loop keeps it here.
bool g_screensUpdate = true;
bool g_screensOverflow = false;

} // namespace

void beginCommandBuffer() {}
void endCommandBuffer() {}

bool screensEnabled() {
    return false;
}

bool screensUpdateFlag() {
    return g_screensUpdate;
}

void setScreensUpdateFlag(bool on) {
    g_screensUpdate = on;
}

void screensSetupFrame() {}
void screensUpdateTree() {}
void screensRenderScreens() {}
void screensDeinit() {}

bool screensOverflow() {
    return g_screensOverflow;
}

void clearScreensOverflow() {
    g_screensOverflow = false;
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
    // One screen fills the display in configuration 3: its root is the one touches go to.
    return topScreenRoot();
}

void renderCamera0() {}

bool wipeOutReady(bool) {
    return true;
}

bool wipeInReady(bool) {
    return true;
}

bool wipesReady(bool) {
    return true;
}

void wipeOut(bool, int) {}
void wipeIn(bool, int) {}
void wipesPostFrame() {}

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
