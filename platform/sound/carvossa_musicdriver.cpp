/*
 * Keeps only the music volume, which starts at 32: SetVolume stores the value that GetVolume
 * returns, every song call does nothing, and IsPlaying always answers false.
 */
#include "platform/sound/carvossa_musicdriver.h"

namespace {
unsigned int s_musicVolume = 32;
}

void DSLIBI_MusicDriverInit() {}
void DSLIBI_MusicDriverShutdown() {}
void DSLIBI_MusicDriverSetSong(unsigned char*, unsigned int) {}
void DSLIBI_MusicDriverPlaySong(bool) {}
void DSLIBI_MusicDriverStopSong() {}
void DSLIBI_MusicDriverPauseSong() {}
void DSLIBI_MusicDriverResumeSong() {}
bool DSLIBI_MusicDriverIsPlaying() { return false; }
unsigned int DSLIBI_MusicDriverGetVolume() { return s_musicVolume; }
void DSLIBI_MusicDriverSetVolume(unsigned int volume) { s_musicVolume = volume; }
