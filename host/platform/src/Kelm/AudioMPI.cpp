#include "Kelm/AudioMPI.h"

#include "Json.h"
#include "KeptNodes.h"
#include "TraceFile.h"
#include "standin/AudioPlayback.h"
#include "standin/Clock.h"

#include <map>
#include <mutex>

namespace Carvossa {
namespace Kelm {

namespace {

struct Clip {
    uint64_t startNanos = 0;
    uint64_t lengthNanos = 0;
    bool loop = false;
    bool stopped = false;
    unsigned char volume = 0;
};

// Ended clips are forgotten once this many are kept; a forgotten handle reads as not playing.
constexpr size_t kKeptClips = 1024;

// One audio module for the process, whatever the number of CAudioMPI objects: a handle from one
// object is known to every other, as on the device. Its nodes come from blocks set aside for the
// clips it keeps, so that starting a clip allocates nothing.
std::recursive_mutex s_mutex;
std::map<uint32_t, Clip, std::less<uint32_t>, standin::KeptNodes<std::pair<const uint32_t, Clip>, kKeptClips + 1>>
    s_clips;
uint32_t s_lastId = 0;
standin::TraceFile s_trace("sound.jsonl", true);

uint64_t nowNanos() {
    const timespec now = standin::Clock::monotonic();
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

bool playing(const Clip& clip, uint64_t now) {
    if (clip.stopped) {
        return false;
    }
    // A looping clip repeats until stopped; a clip of no length (or a loop of one) has ended at once.
    if (clip.lengthNanos == 0) {
        return false;
    }
    // A clock set back (a new virtual clock) finds the clip just started.
    return clip.loop || now < clip.startNanos || now - clip.startNanos < clip.lengthNanos;
}

// Callers test TraceFile::enabled() first: a frame without a trace folder builds no strings.
void trace(const std::string& fields) {
    s_trace.writeLine("{\"t\":" + std::to_string(nowNanos() / 1000000u) + "," + fields + "}");
}

std::string idField(tAudioID id) { return "\"id\":" + std::to_string(id); }
std::string boolText(bool value) { return value ? "true" : "false"; }

uint32_t nextId() {
    // Handles are never 0 (callers treat it as "none") nor kNoAudioID, and never one still in use.
    do {
        ++s_lastId;
    } while (s_lastId == 0 || s_lastId == kNoAudioID || s_clips.count(s_lastId) != 0);
    return s_lastId;
}

void forgetEnded(uint64_t now) {
    if (s_clips.size() < kKeptClips) {
        return;
    }
    for (auto it = s_clips.begin(); it != s_clips.end();) {
        it = playing(it->second, now) ? std::next(it) : s_clips.erase(it);
    }
}

}  // namespace

CAudioMPI::CAudioMPI() = default;
CAudioMPI::~CAudioMPI() = default;

tAudioID CAudioMPI::StartAudio(const Glib::ustring& path, unsigned char volume, unsigned char priority,
                               signed char pan, const IEventListener* listener, unsigned long options,
                               unsigned long flags) {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    const bool loop = (options & kAudioRepeat) != 0;
    standin::ClipInfo info;
    tAudioID id = kNoAudioID;
    if (standin::probeClip(path.raw(), info)) {
        const uint64_t now = nowNanos();
        forgetEnded(now);
        const uint32_t newId = nextId();
        Clip& clip = s_clips[newId];
        clip.startNanos = now;
        clip.lengthNanos = info.lengthNanos;
        clip.loop = loop;
        clip.volume = volume;
        id = newId;
    }
    if (standin::TraceFile::enabled()) trace("\"call\":\"StartAudio\",\"path\":" + standin::json::quote(path.raw()) + ",\"volume\":" +
          std::to_string(volume) + ",\"priority\":" + std::to_string(priority) + ",\"pan\":" + std::to_string(pan) +
          ",\"loop\":" + boolText(loop) + ",\"options\":" + std::to_string(options) + ",\"flags\":" +
          std::to_string(flags) + "," + idField(id) +
          (id != kNoAudioID ? ",\"length_ms\":" + std::to_string(info.lengthNanos / 1000000u) : std::string()));
    if (id != kNoAudioID) {
        if (standin::AudioPlayback* playback = standin::AudioPlayback::get()) {
            playback->start(static_cast<uint32_t>(id), path.raw(), volume, loop);
        }
    }
    return id;
}

bool CAudioMPI::IsAudioPlaying(tAudioID id) const {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    const auto found = s_clips.find(static_cast<uint32_t>(id));
    const bool result = id <= 0xFFFFFFFFu && found != s_clips.end() && playing(found->second, nowNanos());
    if (standin::TraceFile::enabled()) trace("\"call\":\"IsAudioPlaying\"," + idField(id) + ",\"playing\":" + boolText(result));
    return result;
}

void CAudioMPI::StopAudio(tAudioID id, unsigned char suppressDoneMessage) {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    const auto found = s_clips.find(static_cast<uint32_t>(id));
    const bool known = id <= 0xFFFFFFFFu && found != s_clips.end();
    bool wasPlaying = false;
    if (known) {
        wasPlaying = playing(found->second, nowNanos());
        found->second.stopped = true;
    }
    if (standin::TraceFile::enabled()) trace("\"call\":\"StopAudio\"," + idField(id) + ",\"suppress\":" + std::to_string(suppressDoneMessage) +
          ",\"was_playing\":" + boolText(wasPlaying));
    if (known) {
        if (standin::AudioPlayback* playback = standin::AudioPlayback::get()) {
            playback->stop(static_cast<uint32_t>(id));
        }
    }
}

void CAudioMPI::SetAudioVolume(tAudioID id, unsigned char volume) {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    const auto found = s_clips.find(static_cast<uint32_t>(id));
    const bool known = id <= 0xFFFFFFFFu && found != s_clips.end();
    if (known) {
        found->second.volume = volume;
    }
    if (standin::TraceFile::enabled()) trace("\"call\":\"SetAudioVolume\"," + idField(id) + ",\"volume\":" + std::to_string(volume));
    if (known) {
        if (standin::AudioPlayback* playback = standin::AudioPlayback::get()) {
            playback->setVolume(static_cast<uint32_t>(id), volume);
        }
    }
}

unsigned char CAudioMPI::GetAudioVolume(tAudioID id) const {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    const auto found = s_clips.find(static_cast<uint32_t>(id));
    // An unknown handle has no volume: 0.
    const unsigned char volume = id <= 0xFFFFFFFFu && found != s_clips.end() ? found->second.volume : 0;
    if (standin::TraceFile::enabled()) trace("\"call\":\"GetAudioVolume\"," + idField(id) + ",\"volume\":" + std::to_string(volume));
    return volume;
}

void CAudioMPI::StopAllAudio() {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    if (standin::TraceFile::enabled()) trace("\"call\":\"StopAllAudio\"");
    standin::AudioPlayback* playback = standin::AudioPlayback::get();
    const uint64_t now = nowNanos();
    for (auto& entry : s_clips) {
        const bool wasPlaying = playing(entry.second, now);
        entry.second.stopped = true;
        if (playback != nullptr && wasPlaying) {
            playback->stop(entry.first);
        }
    }
}

}  // namespace Kelm
}  // namespace Carvossa

namespace standin {

namespace {
AudioPlayback* s_playback = nullptr;
}

AudioPlayback::~AudioPlayback() = default;
void AudioPlayback::set(AudioPlayback* playback) {
    std::lock_guard<std::recursive_mutex> lock(Carvossa::Kelm::s_mutex);
    s_playback = playback;
}
AudioPlayback* AudioPlayback::get() {
    std::lock_guard<std::recursive_mutex> lock(Carvossa::Kelm::s_mutex);
    return s_playback;
}

}  // namespace standin
