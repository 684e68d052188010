#include "dslib/sound/CarvSound.h"

#include "dslib/core/SpareNodes.h"

#include "Kelm/AudioMPI.h"
#include "Kelm/KernelMPI.h"
#include "SystemData.h"
#include "dslibi/dslibi.h"
#include "sdk/os.h"

#include <cstring>
#include <map>

namespace dslib {

namespace {

using Carvossa::Kelm::CAudioMPI;
using Carvossa::Kelm::CKernelMPI;

constexpr unsigned char kMusicPriority = 224;
constexpr unsigned char kHighSfxPriority = 192;
constexpr unsigned char kSfxPriority = 128;
constexpr unsigned char kVoicePriority = 255;
constexpr unsigned char kVoiceVolume = 100;
// Queued clips start louder than the first one of a run; kept as the title always did.
constexpr unsigned char kQueuedVoiceVolume = 128;
constexpr unsigned long kRepeatOption = 0x40000000ul;
constexpr unsigned long kStreamFlag = 2;

CAudioMPI* s_audioMPI = nullptr;
// Created and deleted with the channel; nothing else uses it.
CKernelMPI* s_kernelMPI = nullptr;
// Keyed by the exact name: the engine's string hash skips the first character, and the title has
// clips ("L_..." and "h_...") that differ only there. Looked up by the caller's characters, without
// building a string.
std::map<std::string, Glib::ustring, std::less<>> s_findAssetCacheMap;

uint32_t toHandle(unsigned long id) { return static_cast<uint32_t>(id); }

// A clip that did not start: the title lacks it, or has it in a form the audio module cannot play,
// or has a folder in its place.
void reportUnplayable(const char* name, const Glib::ustring& path) {
    const char* reason = "damaged: not a playable OGG Vorbis or WAV clip";
    if (!BaseUtils::Instance()->FileExists(path)) {
        DSLIBI_FileInfo record;
        const bool folder = DSLIBI_InitFileInfo(path.c_str(), &record, 1) && DSLIBI_IsDir(&record);
        reason = folder ? "damaged: a folder, not a file" : "not found";
    }
    DSLIBI_ReportMissingData(DSLIBI_DATA_CLIP, name, reason);
}

}  // namespace

CarvSound::CarvSound() {
    m_voiceName.reserve(kVoiceNameCapacity);
    s_audioMPI = new CAudioMPI();
    s_kernelMPI = new CKernelMPI();
}

CarvSound::~CarvSound() {
    if (isMusicPlaying()) stopMusic();
    stopAllSFX();
    stopVO();
    delete s_audioMPI;
    s_audioMPI = nullptr;
    delete s_kernelMPI;
    s_kernelMPI = nullptr;
    s_findAssetCacheMap.clear();
}

void CarvSound::playMusic(const char* name, unsigned char volume, bool loop) {
    if (!name) return;
    if (m_hasMusicName && m_musicName == name) return;
    stopMusic();
    // Music skips the path cache: the platform is asked on every start.
    const Glib::ustring path = CSystemData::Instance()->FindAudio(name);
    m_musicHandle = toHandle(s_audioMPI->StartAudio(path, volume, kMusicPriority, 0, nullptr,
                                                    loop ? kRepeatOption : 0, kStreamFlag));
    if (m_musicHandle != kNoHandle) {
        m_musicName = name;
        m_hasMusicName = true;
    } else {
        reportUnplayable(name, path);
    }
}

void CarvSound::stopMusic() {
    if (m_musicHandle == kNoHandle) return;
    if (s_audioMPI->IsAudioPlaying(m_musicHandle)) s_audioMPI->StopAudio(m_musicHandle, 0);
    // The handle stays: getMusicVolume still asks the module about the old track.
    m_musicName.clear();
    m_hasMusicName = false;
}

bool CarvSound::isMusicPlaying() const {
    return m_musicHandle != kNoHandle && s_audioMPI->IsAudioPlaying(m_musicHandle);
}

void CarvSound::setMusicVolume(unsigned char volume) {
    if (m_musicHandle != kNoHandle) s_audioMPI->SetAudioVolume(m_musicHandle, volume);
}

unsigned char CarvSound::getMusicVolume() const {
    return m_musicHandle == kNoHandle ? 0 : s_audioMPI->GetAudioVolume(m_musicHandle);
}

uint32_t CarvSound::playSFX(const char* name, unsigned char volume, bool highPriority, bool loop) {
    const uint32_t handle =
        playSoundInternal(name, volume, highPriority ? kHighSfxPriority : kSfxPriority, loop);
    if (handle != kNoHandle) dslib::pushFrontReusing(m_sfxHandles, m_spareSfxHandles) = handle;
    return handle;
}

bool CarvSound::isSFXPlaying(uint32_t handle) const {
    if (handle == 0 || handle == kNoHandle) return false;
    return s_audioMPI->IsAudioPlaying(handle);
}

void CarvSound::stopSFX(uint32_t handle) {
    if (handle == 0 || handle == kNoHandle) return;
    if (s_audioMPI->IsAudioPlaying(handle)) s_audioMPI->StopAudio(handle, 0);
    for (auto it = m_sfxHandles.begin(); it != m_sfxHandles.end(); ++it) {
        if (*it == handle) {
            dslib::retireNode(m_sfxHandles, it, m_spareSfxHandles);
            break;
        }
    }
}

void CarvSound::stopAllSFX() {
    for (const uint32_t handle : m_sfxHandles) {
        s_audioMPI->StopAudio(handle, 0);
    }
    m_spareSfxHandles.splice(m_spareSfxHandles.end(), m_sfxHandles);
}

void CarvSound::queueVO(const char* name, bool interrupt) {
    OSi_Printf("$$$ queueVO\n");
    if (interrupt) stopVO();
    if (!name) return;
    if (m_voiceHandle == kNoHandle) {
        m_voiceHandle = playSoundInternal(name, kVoiceVolume, kVoicePriority, false);
        m_voiceName = name;  // also when the start failed
    } else {
        std::string& queued = dslib::pushBackReusing(m_voiceQueue, m_spareVoiceNames);
        if (queued.capacity() < kVoiceNameCapacity) queued.reserve(kVoiceNameCapacity);
        queued.assign(name);
    }
}

void CarvSound::stopVO() {
    if (m_voiceHandle != kNoHandle) {
        s_audioMPI->StopAudio(m_voiceHandle, 0);
        m_voiceHandle = kNoHandle;
    }
    m_spareVoiceNames.splice(m_spareVoiceNames.end(), m_voiceQueue);
}

bool CarvSound::isVOPlaying() const { return m_voiceHandle != kNoHandle; }

bool CarvSound::isVOPlaying(const std::string& name) const {
    if (m_voiceHandle == kNoHandle) return false;
    const size_t n = name.size();
    if (n <= 4 || (name.compare(n - 4, 4, ".wav") != 0 && name.compare(n - 4, 4, ".ogg") != 0)) {
        // The name with ".ogg" added, compared in place: scenes ask this every frame.
        const size_t v = m_voiceName.size();
        return v == n + 4 && m_voiceName.compare(0, n, name) == 0 && m_voiceName.compare(n, 4, ".ogg") == 0;
    }
    return name == m_voiceName;
}

void CarvSound::stopAll() {
    stopAllSFX();
    stopVO();
    stopMusic();
    s_audioMPI->StopAllAudio();
}

void CarvSound::update() {
    if (m_voiceHandle != kNoHandle && !s_audioMPI->IsAudioPlaying(m_voiceHandle)) {
        m_voiceHandle = kNoHandle;
    }
    for (auto it = m_sfxHandles.begin(); it != m_sfxHandles.end();) {
        const auto at = it++;
        if (!s_audioMPI->IsAudioPlaying(*at)) dslib::retireNode(m_sfxHandles, at, m_spareSfxHandles);
    }
    // The next clip starts in the update that notices the end, so no silent frame lies between them.
    if (m_voiceHandle == kNoHandle && !m_voiceQueue.empty()) {
        m_voiceName.assign(m_voiceQueue.front());
        dslib::retireNode(m_voiceQueue, m_voiceQueue.begin(), m_spareVoiceNames);
        m_voiceHandle = playSoundInternal(m_voiceName.c_str(), kQueuedVoiceVolume, kVoicePriority, false);
    }
}

uint32_t CarvSound::playSoundInternal(const char* name, unsigned char volume, unsigned char priority,
                                      bool loop) {
    if (!name) return kNoHandle;
    auto it = s_findAssetCacheMap.find(name);
    if (it == s_findAssetCacheMap.end()) {
        // Whatever the platform answers is kept, also for a name no file carries: the start then
        // fails without asking again.
        it = s_findAssetCacheMap.emplace(name, CSystemData::Instance()->FindAudio(name)).first;
    }
    const uint32_t handle = toHandle(s_audioMPI->StartAudio(it->second, volume, priority, 0, nullptr,
                                                            loop ? kRepeatOption : 0, loop ? kStreamFlag : 0));
    if (handle == kNoHandle) reportUnplayable(name, it->second);
    return handle;
}

}  // namespace dslib
