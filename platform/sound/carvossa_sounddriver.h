// The handheld's sound-effect driver. Empty on this platform: numbered sounds are never heard and
// never reported playing; every audible effect goes through the sound channel.
#pragma once

void DSLIBI_SoundDriverInit();
void DSLIBI_SoundDriverShutdown();
void DSLIBI_SoundDriverSetSound(unsigned int id, unsigned int size, void* data);
void DSLIBI_SoundDriverPlaySound(unsigned int id, unsigned int volume, unsigned int pan, int arg4,
                                 unsigned int arg5);
void DSLIBI_SoundDriverStopSound(unsigned int id);
void DSLIBI_SoundDriverStopAllSounds();
bool DSLIBI_SoundDriverIsSoundPlaying(unsigned int id);
void DSLIBI_SoundDriverSetMasterVolume(unsigned int volume);
