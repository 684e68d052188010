// The frame loop's calls into the graphics, collision, save, text, resource and sound managers of
// the global table, in one place: each call does nothing when its manager is absent or disabled.
#pragma once

namespace dslib {

class Camera3D;
class Object;

namespace frame_managers {

// Test hook: when set, called with the name of each manager operation the loop is about to run (the
// manager present and, where that counts, enabled). Null in the module.
extern void (*g_traceHook)(char const* call);

void beginCommandBuffer();
void endCommandBuffer();

// Screens.
bool screensEnabled();
bool screensUpdateFlag();
void setScreensUpdateFlag(bool on);
void screensSetupFrame();
void screensUpdateTree();
void screensRenderScreens();
void screensDeinit();
bool screensOverflow();
void clearScreensOverflow();
// Screen configuration 3 shows one screen filling the display.
unsigned screensConfig();
Object* topScreenRoot();
Object* bottomScreenRoot();
// The screens manager's camera 0; null without the manager or any camera.
Camera3D const* camera0();

// Wipes; without a wiper every screen counts as ready and nothing is wiped.
bool wipeOutReady(bool topScreen);
bool wipeInReady(bool topScreen);
bool wipesReady(bool topScreen);
void wipeOut(bool topScreen, int effect);
void wipeIn(bool topScreen, int effect);
void wipesPostFrame();

// Per-frame work of the other managers, in the frame loop's order.
void backgroundUpdate();
// DMA list, backgrounds, tile sets, sprite memory and palettes, sound.
void preFrameManagers();
// Tile sets, texture memories, sound, uploads, sprite tables.
void postFrameManagers();
void dmaInVBlank();
void textureVramPreFrame();
void objectCollisionUpdate();
void vectorCollisionClearDynamic();
// Clean-up between game states: layer scroller, tile sets, backgrounds, screens, string tables and
// the resource cache.
void transitionManagers();
void clearActiveRadioButtons();

// The save game's pump.
void savePreFrame();
void savePauseUpdate();
// A deferred save is still being written.
bool saveInProgress();

// The sound manager, when it exists and (for the frame work) is enabled.
void soundPreFrame();
void soundUpdateMixer();
void soundPostFrame();
void soundStopAllAndTransition();
void soundSleep();
void soundWake();
void soundInit();

} // namespace frame_managers
} // namespace dslib
