#include "standin/AudioPlayback.h"
#include "standin/FrameStats.h"
#include "standin/MissingData.h"
#include "standin/Settings.h"

#include "ClipFile.h"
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

constexpr uint64_t kNanosPerSecond = 1000000000ull;
// Clips longer than this are not clips this title plays; refusing them bounds the decoded size.
constexpr uint64_t kMaxSeconds = 60 * 60;

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void complain(const std::string& path, const char* why) {
    Carvossa::Kelm::CDebugMPI(0).DebugOut(2, "[platform] audio: %s: %s\n", path.c_str(), why);
}

// The parts of a WAV file that playing needs, every one checked against the file's size.
struct Wave {
    uint16_t format = 0;  // 1 integer PCM, 3 float
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;
};

bool readWave(const ClipFile& file, const std::string& path, Wave& wave) {
    const uint64_t fileSize = file.size();
    uint8_t header[12];
    if (!file.readAt(0, header, 12) ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        complain(path, "not a RIFF WAVE file");
        return false;
    }
    bool haveFormat = false;
    uint64_t offset = 12;
    while (offset + 8 <= fileSize) {
        uint8_t chunk[8];
        if (!file.readAt(offset, chunk, 8)) {
            break;
        }
        const uint64_t size = le32(chunk + 4);
        const uint64_t body = offset + 8;
        if (size > fileSize - body) {
            complain(path, "a chunk runs past the end of the file");
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {};
            if (size < 16 || !file.readAt(body, fmt, static_cast<size_t>(size < sizeof fmt ? size : sizeof fmt))) {
                complain(path, "format chunk too short");
                return false;
            }
            wave.format = le16(fmt);
            wave.channels = le16(fmt + 2);
            wave.sampleRate = le32(fmt + 4);
            wave.blockAlign = le16(fmt + 12);
            wave.bitsPerSample = le16(fmt + 14);
            // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format's first two bytes.
            if (wave.format == 0xFFFE && size >= 26) {
                wave.format = le16(fmt + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                complain(path, "data chunk before the format chunk");
                return false;
            }
            wave.dataOffset = body;
            wave.dataSize = size;
            break;
        }
        offset = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat || wave.dataOffset == 0) {
        complain(path, "no format or no data chunk");
        return false;
    }
    const uint32_t bytesPerSample = (wave.bitsPerSample + 7u) / 8u;
    const bool knownFormat = (wave.format == 1 && bytesPerSample >= 1 && bytesPerSample <= 4) ||
                             (wave.format == 3 && wave.bitsPerSample == 32);
    if (!knownFormat || wave.channels == 0 || wave.sampleRate == 0 ||
        wave.blockAlign != wave.channels * bytesPerSample) {
        complain(path, "unsupported or inconsistent sample format");
        return false;
    }
    return true;
}

bool openFile(const std::string& path, ClipFile& file, char (&magic)[4]) {
    if (!file.open(path)) {
        return false;
    }
    if (file.size() < 12) {
        complain(path, "empty, or too short to be a clip");
        return false;
    }
    if (!file.readAt(0, magic, 4)) {
        complain(path, "cannot be read");
        return false;
    }
    return true;
}

uint64_t waveLength(const Wave& wave) {
    const uint64_t frames = wave.dataSize / wave.blockAlign;
    return frames / wave.sampleRate * kNanosPerSecond + frames % wave.sampleRate * kNanosPerSecond / wave.sampleRate;
}

uint64_t nanosOf(uint64_t samples, uint64_t rate) {
    return samples / rate * kNanosPerSecond + samples % rate * kNanosPerSecond / rate;
}

// Opens a clip and tells its kind. A WAV clip comes with its checked header; either is left open.
bool openClip(const std::string& path, ClipFile& file, Wave& wave, bool& isWave) {
    char magic[4];
    if (!openFile(path, file, magic)) {
        return false;
    }
    isWave = std::memcmp(magic, "RIFF", 4) == 0;
    if (isWave) {
        if (!readWave(file, path, wave)) {
            return false;
        }
        if (waveLength(wave) > kMaxSeconds * kNanosPerSecond) {
            complain(path, "longer than an hour");
            return false;
        }
        return true;
    }
    if (std::memcmp(magic, "OggS", 4) != 0) {
        complain(path, "neither WAV nor OGG");
        return false;
    }
    if (!endsWithLastOggPage(file)) {
        complain(path, "cut short: the file does not end with the stream's last page");
        return false;
    }
    return true;
}

bool checkLength(const std::string& path, const ClipInfo& info) {
    if (info.lengthNanos > kMaxSeconds * kNanosPerSecond) {
        complain(path, "longer than an hour");
        return false;
    }
    if (info.lengthNanos == 0) {
        complain(path, "holds no sound");
        return false;
    }
    return true;
}

struct Vorbis {
    OggVorbis_File file;
    bool open = false;
    ~Vorbis() {
        if (open) {
            ov_clear(&file);
        }
    }
};

// Opens the stream and tells its layout and the length its pages claim.
bool openVorbis(const std::string& path, Vorbis& vorbis, ClipInfo& info) {
    if (ov_fopen(path.c_str(), &vorbis.file) != 0) {
        complain(path, "not an OGG Vorbis stream");
        return false;
    }
    vorbis.open = true;
    const vorbis_info* first = ov_info(&vorbis.file, 0);
    if (first == nullptr || first->rate <= 0 || first->channels <= 0) {
        complain(path, "no Vorbis stream information");
        return false;
    }
    info.channels = first->channels;
    info.sampleRate = static_cast<int>(first->rate);
    if (ov_streams(&vorbis.file) == 1) {
        const ogg_int64_t samples = ov_pcm_total(&vorbis.file, -1);
        if (samples < 0) {
            complain(path, "no length");
            return false;
        }
        info.lengthNanos = nanosOf(static_cast<uint64_t>(samples), static_cast<uint64_t>(first->rate));
    } else {
        // Chained streams may change rate between links: their times add up.
        const double seconds = ov_time_total(&vorbis.file, -1);
        if (!(seconds >= 0)) {
            complain(path, "no length");
            return false;
        }
        info.lengthNanos = static_cast<uint64_t>(seconds * 1e9);
    }
    return true;
}

// What `read` (a decoder call) gives next, past gaps in the stream: 0 at its end, negative (said
// why) where the data does not decode.
template <typename Read>
long nextDecoded(const std::string& path, Read read) {
    for (;;) {
        const long got = read();
        if (got == OV_HOLE) {
            continue;  // a gap in the stream, not its end
        }
        if (got < 0) {
            complain(path, "damaged Vorbis data");
        }
        return got;
    }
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

void reportDamaged(const std::string& path, const std::string& why) {
    complain(path, why.c_str());
    MissingData::report("clip", clipName(path).c_str(), ("damaged: " + why).c_str());
}

// A damaged page does not stop a clip from playing: the decoder skips it, and the clip comes out
// shorter than it was made or with a gap. The title is told all the same.
void reportDamagedPages(const std::string& path, const ClipFile& file) {
    uint64_t offset = 0;
    const OggDamage damage = findOggDamage(file, offset);
    if (damage == OggDamage::None) {
        return;
    }
    reportDamaged(path, damage == OggDamage::Checksum
                            ? "the page at byte " + std::to_string(offset) + " fails its checksum"
                            : "no whole page at byte " + std::to_string(offset));
}

// Where the pages cannot vouch for the length their last page claims, the audio is decoded whole
// and the clip plays for what it holds: a device plays its audio, not its last page's count.
bool measureVorbis(const std::string& path, Vorbis& vorbis, ClipInfo& info) {
    // Chained links may differ in rate: each link's samples make its own time.
    uint64_t samples = 0;
    uint64_t nanos = 0;
    int link = -1;
    uint64_t linkSamples = 0;
    uint64_t linkRate = 1;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long got = nextDecoded(path, [&] { return ov_read_float(&vorbis.file, &pcm, 4096, &section); });
        if (got == 0) {
            break;
        }
        if (got < 0) {
            return false;
        }
        if (section != link) {
            const vorbis_info* layout = ov_info(&vorbis.file, section);
            if (layout == nullptr || layout->rate <= 0) {
                complain(path, "no Vorbis stream information");
                return false;
            }
            nanos += nanosOf(linkSamples, linkRate);
            link = section;
            linkSamples = 0;
            linkRate = static_cast<uint64_t>(layout->rate);
        }
        samples += static_cast<uint64_t>(got);
        linkSamples += static_cast<uint64_t>(got);
    }
    nanos += nanosOf(linkSamples, linkRate);
    const ogg_int64_t claimed = ov_pcm_total(&vorbis.file, -1);
    if (claimed >= 0 && static_cast<uint64_t>(claimed) > samples) {
        reportDamaged(path, "its last page claims " + std::to_string(claimed) + " samples but the audio holds " +
                                std::to_string(samples));
        info.lengthNanos = nanos;
    }
    return true;
}

bool probeUncached(const std::string& path, ClipInfo& info) {
    info = ClipInfo();
    ClipFile file;
    Wave wave;
    bool isWave = false;
    if (!openClip(path, file, wave, isWave)) {
        return false;
    }
    if (isWave) {
        info.channels = wave.channels;
        info.sampleRate = static_cast<int>(wave.sampleRate);
        info.lengthNanos = waveLength(wave);
        return checkLength(path, info);
    }
    reportDamagedPages(path, file);
    const bool vouched = granulesWithinReach(file);
    // The pages tell a plain clip's length; the decoder (which allocates) measures the rest.
    OggVorbisLayout layout;
    if (vouched && readOggVorbisLayout(file, layout)) {
        info.channels = layout.channels;
        info.sampleRate = layout.sampleRate;
        info.lengthNanos = nanosOf(layout.samples, static_cast<uint64_t>(layout.sampleRate));
        return checkLength(path, info);
    }
    file.close();
    Vorbis vorbis;
    return openVorbis(path, vorbis, info) && (vouched || measureVorbis(path, vorbis, info)) &&
           checkLength(path, info);
}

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
    if (!probeUncached(path, info)) {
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
    if (!openClip(path, file, wave, isWave)) {
        return false;
    }
    if (isWave) {
        std::vector<uint8_t> bytes(static_cast<size_t>(wave.dataSize - wave.dataSize % wave.blockAlign));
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
    if (!openVorbis(path, vorbis, info) || (vouched && !checkLength(path, info))) {
        return false;
    }
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long got =
            nextDecoded(path, [&] { return ov_read(&vorbis.file, buffer, sizeof buffer, 0, 2, 1, &section); });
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
        if (!checkLength(path, info)) {
            return false;
        }
    }
    out.channels = info.channels;
    out.sampleRate = info.sampleRate;
    return true;
}

}  // namespace standin
