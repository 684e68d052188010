// The engine's sound manager: numbered sounds and songs, master volumes, pause flags and the sleep
// behaviour of the handheld's drivers. On this platform the drivers are empty (nothing numbered is ever
// heard and nothing reports playing); the manager keeps its bookkeeping so that its callers run
// unchanged. Everything audible goes through the sound channel (CarvSound).
#pragma once
#include "dslib/gfx/Manager.h"
#include "dslib/resource/Localization.h"

#include <cstdint>
#include <map>

namespace dslib {

enum SoundSleepBehaviour {
    SOUND_SLEEP_RESUME_ALL = 0,   // wake resumes effects and song
    SOUND_SLEEP_RESUME_SONG = 1,  // wake resumes only the song
};

class Sound : public Manager {
public:
    // The id of no sound and no song.
    static constexpr unsigned int kNone = 0xFFFFFFFFu;
    static constexpr unsigned int kMaxVolume = 127;

    struct SoundVariantInfo;

    Sound();
    ~Sound() override;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // The bank names are not read on this platform; only the first call counts.
    void init(const char* sfxBank, const char* musicBank);
    void deinit();

    void playSound(unsigned int id, unsigned int volume, unsigned int pan, int arg4, unsigned int arg5);
    bool isSndPlaying(unsigned int id, unsigned int);
    void stopSound(unsigned int id, unsigned int);
    void stopAllSfx();
    void setSoundVolume(unsigned int volume);
    void setMusicVolume(unsigned int volume);
    unsigned int getMusicVolume() const { return m_musicVolume; }
    unsigned int getSoundVolume() const { return m_soundVolume; }

    unsigned int getSong() const { return m_currentSong; }
    void setSong(unsigned int id, int parameter, bool force);
    void setSongOnTransition(unsigned int id, int parameter, bool force);
    void playJingle(unsigned int);
    void stopSong();
    bool isSongPlaying();
    bool isSongPaused();
    void updateSong(bool force);
    void onTransition();
    void postFrame();

    void pauseSong(bool keepFlags);
    void resumeSong(bool keepFlags);
    void pauseAllSfx(bool keepFlags);
    void resumeAllSfx(bool keepFlags);
    void pauseAllSounds(bool keepFlags);
    void resumeAllSounds(bool keepFlags);

    void setSleepBehaviour(SoundSleepBehaviour behaviour) { m_sleepBehaviour = behaviour; }
    void sleep() {}
    void wake();

    void addVOLanguage(unsigned int value, localizationLanguageId language);
    void initVO(unsigned int value) { m_voValue = value; }

    void preFrame() {}
    void updateMixer() {}
    void playVO(unsigned int) {}
    void loadSoundFxData() {}
    void registerSfxSet(const char*, unsigned int) {}
    void registerSfxFilenames(char**) {}

    // Read by tests of the song switching.
    bool isSongOnTransitionPending() const { return m_songOnTransition; }
    unsigned int getNextSong() const { return m_nextSong; }
    int getSongParameter() const { return m_songParameter; }
    bool areSfxActive() const { return m_sfxActive; }
    bool areSfxPaused() const { return m_sfxPaused; }
    bool isSongActive() const { return m_songActive; }
    bool isSongPauseFlagSet() const { return m_songPaused; }
    SoundSleepBehaviour getSleepBehaviour() const { return m_sleepBehaviour; }
    const std::map<unsigned int, unsigned int>& voLanguages() const { return m_voLanguages; }

private:
    uint8_t m_songOnTransition = 0;
    uint8_t m_sfxActive = 0;
    uint8_t m_sfxPaused = 0;
    uint8_t m_songActive = 0;
    uint8_t m_songPaused = 0;
    uint16_t m_musicVolume = kMaxVolume;
    uint16_t m_soundVolume = kMaxVolume;
    uint32_t m_currentSong = kNone;
    uint32_t m_nextSong = kNone;
    int32_t m_songParameter = 0;
    SoundSleepBehaviour m_sleepBehaviour = SOUND_SLEEP_RESUME_ALL;
    std::map<unsigned int, unsigned int> m_voLanguages;
    std::map<int, SoundVariantInfo*> m_soundVariants;
    // Recorded by initVO; nothing reads it.
    unsigned int m_voValue = 0;
};

}  // namespace dslib
