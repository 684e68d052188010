// Engine start-up and the per-frame driver, called by the host application.
#pragma once

// Basic engine start-up; call before anything else of the engine.
void NitroStartUp();
// Builds the engine's singletons and the game, and requests the game's start-up state. Needs
// NitroStartUp and the platform layer's base directory (DSLIBI_InitFS).
void NitroMain();
// One engine frame, then the brightness fade over it. Needs NitroMain.
void NCT_RunFrame();
