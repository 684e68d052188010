// The frame loop's calls into the graphics, collision and sound managers of the global table, in
// one place: each call does nothing when its manager is absent or disabled.
#pragma once

namespace dslib {

class Object;

namespace frame_managers {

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
void renderCamera0();

// Wipes; without a wiper every screen counts as ready and nothing is wiped.
bool wipeOutReady(bool topScreen);
bool wipeInReady(bool topScreen);
bool wipesReady(bool topScreen);
void wipeOut(bool topScreen, int effect);
void wipeIn(bool topScreen, int effect);
void wipesPostFrame();

// Per-frame work of the other managers, in the frame loop's order.
void backgroundUpdate();
void preFrameManagers();
void postFrameManagers();
void textureVramPreFrame();
void objectCollisionUpdate();
void vectorCollisionClearDynamic();
// Clean-up between game states (graphics, strings and resources).
void transitionManagers();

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
