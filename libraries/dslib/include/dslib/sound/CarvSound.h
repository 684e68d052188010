// The sound channel: the module's only path to audible sound. Music (one track), effects (any number,
// known by their handles) and voice-over (one clip at a time, then a first-in first-out queue) played
// through the platform's audio module. Clips are named by file name, extension included; the platform's
// system data turns a name into a path. One instance, held by the global table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace dslib {

class CarvSound {
public:
    // The handle of no clip, as the audio module reports a failed start.
    static constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
    // Voice-over names are held in storage of this many characters, kept from clip to clip, so that
    // starting a narration allocates nothing; a longer name still plays (its storage grows once).
    static constexpr size_t kVoiceNameCapacity = 63;

    CarvSound();
    ~CarvSound();
    CarvSound(const CarvSound&) = delete;
    CarvSound& operator=(const CarvSound&) = delete;

    // A request for the track already remembered does nothing, even when that track has ended;
    // stopMusic makes the same name start again.
    void playMusic(const char* name, unsigned char volume, bool loop);
    void stopMusic();
    bool isMusicPlaying() const;
    void setMusicVolume(unsigned char volume);
    unsigned char getMusicVolume() const;

    // Returns the effect's handle, or kNoHandle when the module did not start it.
    uint32_t playSFX(const char* name, unsigned char volume, bool highPriority, bool loop);
    bool isSFXPlaying(uint32_t handle) const;
    void stopSFX(uint32_t handle);
    void stopAllSFX();

    void queueVO(const char* name, bool interrupt);
    void stopVO();
    // True until update has seen the clip end (the module is not asked).
    bool isVOPlaying() const;
    // True while the clip last started under this name is the voice-over; the name gets ".ogg"
    // unless it already ends in ".ogg" or ".wav" (case-sensitive). Queued clips do not count.
    bool isVOPlaying(const std::string& name) const;

    void stopAll();
    // Once per host frame: notices ended clips and starts the next queued voice-over.
    void update();

    uint32_t playSoundInternal(const char* name, unsigned char volume, unsigned char priority, bool loop);

private:
    uint32_t m_musicHandle = kNoHandle;
    uint32_t m_voiceHandle = kNoHandle;
    std::string m_voiceName;
    std::list<std::string> m_voiceQueue;
    // Nodes of names that left the queue, with their storage, for the next names queued.
    std::list<std::string> m_spareVoiceNames;
    std::list<uint32_t> m_sfxHandles;  // newest first
    // Nodes of effects that ended, for the next ones: scenes play effects all the time.
    std::list<uint32_t> m_spareSfxHandles;
    // A copy, not the caller's pointer: a name built on the fly would otherwise dangle.
    std::string m_musicName;
    bool m_hasMusicName = false;
};

}  // namespace dslib
