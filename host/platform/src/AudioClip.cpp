#include "standin/AudioPlayback.h"
#include "standin/FrameStats.h"
#include "standin/MissingData.h"
#include "standin/Settings.h"

#include "ClipFile.h"
#include "ClipProbe.h"
#include "Internal.h"
#include "Kelm/DebugMPI.h"
#include "OggPages.h"

#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace standin {

namespace {

void complain(const std::string& path, const char* why) {
    Carvossa::Kelm::CDebugMPI(0).DebugOut(2, "[platform] audio: %s: %s\n", path.c_str(), why);
}

// The probes of clips that played, by path. A title plays the same prompts again and again, and a
// probe opens and reads the file (most of a frame's work); the file's identity (device, inode,
// size, change time) tells when a file was replaced and must be probed again. The table is fixed,
// so that keeping a probe allocates nothing; a path longer than its slot is probed every time.
struct ProbedClip {
    dev_t device;
    ino_t inode;
    off_t size;
    int64_t changedNanos;
    ClipInfo info;
};
constexpr size_t kKeptProbes = 256;
constexpr size_t kKeptPathSize = 256;
struct KeptProbe {
    size_t hash;
    char path[kKeptPathSize];
    ProbedClip probe;
};
std::mutex s_probesMutex;
KeptProbe s_probes[kKeptProbes];
size_t s_probeCount = 0;
// Once the table is full, the slot the next new clip takes (the oldest kept); every kept probe
// stays findable.
size_t s_nextProbeSlot = 0;

KeptProbe* findProbe(const std::string& path, size_t hash) {
    for (size_t i = 0; i < s_probeCount; ++i) {
        if (s_probes[i].hash == hash && path == s_probes[i].path) {
            return &s_probes[i];
        }
    }
    return nullptr;
}

bool identify(const std::string& path, ProbedClip& out) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.size = st.st_size;
    out.changedNanos = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool sameFile(const ProbedClip& a, const ProbedClip& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.changedNanos == b.changedNanos;
}

// The clip as the game asked for it: its path under the audio folder it was found in.
std::string clipName(const std::string& path) {
    for (const std::string& folder : Settings::current().audioPaths) {
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
            return path.substr(folder.size());
        }
    }
    return detail::titleRelative(path);
}

// The audio module's own: why a clip does not play goes to the debug output; damage that lets it play
// goes there and to the missing-data report too.
class ModuleComplaints final : public ClipComplaints {
public:
    void refused(const std::string& path, const char* why) override { complain(path, why); }
    void damaged(const std::string& path, const std::string& why) override {
        complain(path, why.c_str());
        MissingData::report("clip", clipName(path).c_str(), ("damaged: " + why).c_str());
    }
};

}  // namespace

bool probeClip(const std::string& path, ClipInfo& info) {
    ProbedClip now;
    const bool known = identify(path, now) && path.size() < kKeptPathSize;
    const size_t hash = known ? std::hash<std::string>()(path) : 0;
    if (known) {
        std::lock_guard<std::mutex> lock(s_probesMutex);
        const KeptProbe* found = findProbe(path, hash);
        if (found != nullptr && sameFile(found->probe, now)) {
            info = found->probe.info;
            return true;
        }
    }
    // A load, like a texture upload: the file is opened and read, which a kept probe spares.
    FrameStats::clipProbed();
    ModuleComplaints complaints;
    if (!probeClipFile(path, info, complaints)) {
        return false;
    }
    // Only good clips are kept: a bad one is probed (and complained about) each time it is asked for.
    if (known) {
        now.info = info;
        std::lock_guard<std::mutex> lock(s_probesMutex);
        KeptProbe* slot = findProbe(path, hash);
        if (slot == nullptr) {
            if (s_probeCount < kKeptProbes) {
                slot = &s_probes[s_probeCount++];
            } else {
                slot = &s_probes[s_nextProbeSlot];
                s_nextProbeSlot = (s_nextProbeSlot + 1) % kKeptProbes;
            }
            slot->hash = hash;
            std::memcpy(slot->path, path.c_str(), path.size() + 1);
        }
        slot->probe = now;
    }
    return true;
}

bool decodeClip(const std::string& path, DecodedClip& out) {
    out = DecodedClip();
    ClipFile file;
    Wave wave;
    bool isWave = false;
    ModuleComplaints complaints;
    if (!openClip(path, file, wave, isWave, complaints)) {
        return false;
    }
    if (isWave) {
        std::vector<uint8_t> bytes(static_cast<size_t>(wave.dataSize));
        if (!file.readAt(wave.dataOffset, bytes.data(), bytes.size())) {
            complain(path, "cannot read the samples");
            return false;
        }
        const size_t width = wave.blockAlign / wave.channels;
        out.samples.resize(bytes.size() / width);
        for (size_t i = 0; i < out.samples.size(); ++i) {
            const uint8_t* p = bytes.data() + i * width;
            int32_t value;
            if (wave.format == 3) {
                float f;
                std::memcpy(&f, p, 4);
                f = f > 1.0f ? 1.0f : (f < -1.0f ? -1.0f : f);
                value = static_cast<int32_t>(f * 32767.0f);
            } else if (width == 1) {
                value = (static_cast<int32_t>(p[0]) - 128) * 256;  // 8-bit WAV samples are unsigned
            } else {
                // The two most significant bytes of a little-endian sample.
                value = static_cast<int16_t>(static_cast<uint16_t>(p[width - 2] | p[width - 1] << 8));
            }
            out.samples[i] = static_cast<int16_t>(value);
        }
        out.channels = wave.channels;
        out.sampleRate = static_cast<int>(wave.sampleRate);
        return true;
    }
    // A length the pages cannot vouch for is checked on the samples the audio turns out to hold.
    const bool vouched = granulesWithinReach(file);
    file.close();
    Vorbis vorbis;
    ClipInfo info;
    if (!openVorbis(path, vorbis, info, complaints) || (vouched && !checkLength(path, info, complaints))) {
        return false;
    }
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long got =
            nextDecoded(path, complaints,
                        [&] { return ov_read(&vorbis.file, buffer, sizeof buffer, 0, 2, 1, &section); });
        if (got == 0) {
            break;
        }
        if (got < 0) {
            return false;
        }
        const vorbis_info* current = ov_info(&vorbis.file, section);
        // Chained links with another layout cannot share one buffer: the clip plays its first layout.
        if (current == nullptr || current->channels != info.channels) {
            break;
        }
        const size_t count = static_cast<size_t>(got) / 2;
        const size_t at = out.samples.size();
        out.samples.resize(at + count);
        std::memcpy(out.samples.data() + at, buffer, count * 2);
    }
    if (!vouched) {
        info.lengthNanos = nanosOf(out.samples.size() / static_cast<size_t>(info.channels),
                                   static_cast<uint64_t>(info.sampleRate));
        if (!checkLength(path, info, complaints)) {
            return false;
        }
    }
    out.channels = info.channels;
    out.sampleRate = info.sampleRate;
    return true;
}

}  // namespace standin
