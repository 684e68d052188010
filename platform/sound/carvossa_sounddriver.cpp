/*
 * Accepts every sound-effect call and does nothing with it; IsSoundPlaying always answers false,
 * and the master volume is not kept.
 */
#include "platform/sound/carvossa_sounddriver.h"

void DSLIBI_SoundDriverInit() {}
void DSLIBI_SoundDriverShutdown() {}
void DSLIBI_SoundDriverSetSound(unsigned int, unsigned int, void*) {}
void DSLIBI_SoundDriverPlaySound(unsigned int, unsigned int, unsigned int, int, unsigned int) {}
void DSLIBI_SoundDriverStopSound(unsigned int) {}
void DSLIBI_SoundDriverStopAllSounds() {}
bool DSLIBI_SoundDriverIsSoundPlaying(unsigned int) { return false; }
void DSLIBI_SoundDriverSetMasterVolume(unsigned int) {}
