// The handheld's music driver. Empty on this platform except for the volume it keeps: no song is
// ever heard or reported playing; music goes through the sound channel.
#pragma once

void DSLIBI_MusicDriverInit();
void DSLIBI_MusicDriverShutdown();
void DSLIBI_MusicDriverSetSong(unsigned char* data, unsigned int size);
void DSLIBI_MusicDriverPlaySong(bool loop);
void DSLIBI_MusicDriverStopSong();
void DSLIBI_MusicDriverPauseSong();
void DSLIBI_MusicDriverResumeSong();
bool DSLIBI_MusicDriverIsPlaying();
unsigned int DSLIBI_MusicDriverGetVolume();
void DSLIBI_MusicDriverSetVolume(unsigned int volume);
