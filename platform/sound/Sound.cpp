/*
 * Sound forwards effect playback, stopping and volume to the sound driver and the music driver.
 * Song selection is kept as bookkeeping: setSong and setSongOnTransition record song ids and a
 * transition flag, and updateSong, called from onTransition and postFrame, decides when the next
 * song becomes current. Pause and resume update the active and paused flags unless keepFlags is
 * set; for sound effects only those flags change. init only enables the object; deinit, which the
 * destructor also runs, shuts both drivers down once and frees the bank arrays.
 */
#include "dslib/sound/Sound.h"

#include "platform/sound/carvossa_musicdriver.h"
#include "platform/sound/carvossa_sounddriver.h"

#include <cstdint>

namespace dslib {

struct Sound::SoundVariantInfo {};

namespace {
// Loaded sound banks. Nothing loads them on this platform; deinit still releases whichever is present.
uint32_t* sMusicOffsets = nullptr;
uint32_t* sSoundOffsets = nullptr;
uint8_t* sSoundData = nullptr;
}  // namespace

Sound::Sound() = default;

Sound::~Sound() {
    deinit();
    for (auto& entry : m_soundVariants) delete entry.second;
    m_soundVariants.clear();
    m_voLanguages.clear();
}

void Sound::init(const char*, const char*) {
    // A repeated init changes nothing; no bank is loaded here.
    if (!m_enabled) m_enabled = true;
}

void Sound::deinit() {
    // Shutdown runs once per enabled period, so the destructor's call after an explicit deinit
    // returns at once.
    if (!m_enabled) return;
    m_enabled = false;
    DSLIBI_SoundDriverShutdown();
    DSLIBI_MusicDriverShutdown();
    delete[] sMusicOffsets;
    sMusicOffsets = nullptr;
    delete[] sSoundOffsets;
    sSoundOffsets = nullptr;
    delete[] sSoundData;
    sSoundData = nullptr;
}

void Sound::playSound(unsigned int id, unsigned int volume, unsigned int pan, int arg4, unsigned int arg5) {
    // kNone never reaches the driver.
    if (id == kNone) return;
    DSLIBI_SoundDriverPlaySound(id, volume, pan, arg4, arg5);
}

bool Sound::isSndPlaying(unsigned int id, unsigned int) { return DSLIBI_SoundDriverIsSoundPlaying(id); }

void Sound::stopSound(unsigned int id, unsigned int) { DSLIBI_SoundDriverStopSound(id); }

void Sound::stopAllSfx() { DSLIBI_SoundDriverStopAllSounds(); }

void Sound::setSoundVolume(unsigned int volume) {
    // Sound volume is only cut to 16 bits, while music volume below is also clamped to kMaxVolume.
    m_soundVolume = static_cast<uint16_t>(volume);
    DSLIBI_SoundDriverSetMasterVolume(m_soundVolume);
}

void Sound::setMusicVolume(unsigned int volume) {
    m_musicVolume = static_cast<uint16_t>(volume < kMaxVolume ? volume : kMaxVolume);
    DSLIBI_MusicDriverSetVolume(m_musicVolume);
}

void Sound::setSong(unsigned int id, int parameter, bool force) {
    // The duplicate check compares against m_nextSong, while setSong itself writes only
    // m_currentSong.
    if (!force && id == m_nextSong) return;
    m_songOnTransition = 0;
    m_songParameter = parameter;
    m_currentSong = id;
}

void Sound::setSongOnTransition(unsigned int id, int parameter, bool force) {
    if (!force && id == m_nextSong) return;
    m_songOnTransition = 1;
    m_songParameter = parameter;
    m_currentSong = kNone;
    m_nextSong = id;
}

void Sound::playJingle(unsigned int) { setSong(kNone, 0, false); }

void Sound::stopSong() { DSLIBI_MusicDriverStopSong(); }

bool Sound::isSongPlaying() { return DSLIBI_MusicDriverIsPlaying(); }

bool Sound::isSongPaused() { return !DSLIBI_MusicDriverIsPlaying(); }

void Sound::updateSong(bool force) {
    if (m_currentSong == m_nextSong) return;
    const bool pending = m_songOnTransition != 0;
    // While the driver plays, the switch happens only for a pending transition when forced;
    // otherwise it happens unless a transition is pending and unforced. So postFrame waits on a
    // pending transition and onTransition carries it out.
    const bool doSwitch = DSLIBI_MusicDriverIsPlaying() ? (pending && force) : !(pending && !force);
    if (!doSwitch) return;
    m_currentSong = m_nextSong;
    m_songOnTransition = 0;
    // force bypasses setSong's duplicate check; the parameter is reset to 0.
    setSong(m_nextSong, 0, true);
}

void Sound::onTransition() { updateSong(true); }

void Sound::postFrame() { updateSong(false); }

void Sound::pauseSong(bool keepFlags) {
    DSLIBI_MusicDriverPauseSong();
    if (!keepFlags) {
        m_songActive = 0;
        m_songPaused = 1;
    }
}

void Sound::resumeSong(bool keepFlags) {
    DSLIBI_MusicDriverResumeSong();
    if (!keepFlags) {
        m_songActive = 1;
        m_songPaused = 0;
    }
}

void Sound::pauseAllSfx(bool keepFlags) {
    if (!keepFlags) {
        m_sfxActive = 0;
        m_sfxPaused = 1;
    }
}

void Sound::resumeAllSfx(bool keepFlags) {
    if (!keepFlags) {
        m_sfxActive = 1;
        m_sfxPaused = 0;
    }
}

void Sound::pauseAllSounds(bool keepFlags) {
    pauseAllSfx(keepFlags);
    pauseSong(keepFlags);
}

void Sound::resumeAllSounds(bool keepFlags) {
    resumeAllSfx(keepFlags);
    resumeSong(keepFlags);
}

void Sound::wake() {
    // Both branches keep the flags; the song-only behaviour leaves sound effects paused.
    if (m_sleepBehaviour == SOUND_SLEEP_RESUME_SONG) {
        resumeSong(true);
    } else {
        resumeAllSounds(true);
    }
}

void Sound::addVOLanguage(unsigned int value, localizationLanguageId language) {
    // A later value for the same language replaces the earlier one.
    m_voLanguages[static_cast<unsigned int>(language)] = value;
}

}  // namespace dslib
