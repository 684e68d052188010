#include "standin/AudioPlayback.h"

#include "Kelm/DebugMPI.h"

#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace standin {

namespace {

constexpr uint64_t kNanosPerSecond = 1000000000ull;
// Clips longer than this are not clips this title plays; refusing them bounds the decoded size.
constexpr uint64_t kMaxSeconds = 60 * 60;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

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

bool readWave(FILE* file, uint64_t fileSize, const std::string& path, Wave& wave) {
    uint8_t header[12];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header, 1, 12, file) != 12 ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        complain(path, "not a RIFF WAVE file");
        return false;
    }
    bool haveFormat = false;
    uint64_t offset = 12;
    while (offset + 8 <= fileSize) {
        uint8_t chunk[8];
        if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 || std::fread(chunk, 1, 8, file) != 8) {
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
            if (size < 16 || std::fread(fmt, 1, size < sizeof fmt ? size : sizeof fmt, file) < 16) {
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

bool openFile(const std::string& path, File& file, uint64_t& size, char (&magic)[4]) {
    file.reset(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        complain(path, "cannot be read");
        return false;
    }
    const long end = std::ftell(file.get());
    if (end < 12) {
        complain(path, "empty, or too short to be a clip");
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 || std::fread(magic, 1, 4, file.get()) != 4) {
        complain(path, "cannot be read");
        return false;
    }
    size = static_cast<uint64_t>(end);
    return true;
}

// An Ogg stream ends with a page that carries the end-of-stream flag and ends where the file does. A
// file cut anywhere loses that: its last page is incomplete, or complete but not the stream's end.
// (Vorbis would play such a clip up to the cut, or as a clip of no length.)
bool endsWithLastOggPage(FILE* file, uint64_t size) {
    constexpr uint64_t kHeaderSize = 27;
    constexpr uint64_t kMaxPage = kHeaderSize + 255 + 255 * 255;
    const uint64_t tailSize = size < kMaxPage ? size : kMaxPage;
    std::vector<uint8_t> tail(static_cast<size_t>(tailSize));
    if (std::fseek(file, static_cast<long>(size - tailSize), SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), file) != tail.size()) {
        return false;
    }
    // The last page is the one that ends exactly at the end of the file.
    for (size_t at = tail.size() >= kHeaderSize ? tail.size() - kHeaderSize + 1 : 0; at-- > 0;) {
        const uint8_t* page = tail.data() + at;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) {
            continue;
        }
        const size_t segments = page[26];
        if (at + kHeaderSize + segments > tail.size()) {
            continue;
        }
        uint64_t length = kHeaderSize + segments;
        for (size_t i = 0; i < segments; ++i) {
            length += page[kHeaderSize + i];
        }
        if (at + length == tail.size()) {
            return (page[5] & 0x04) != 0;
        }
    }
    return false;
}

uint64_t waveLength(const Wave& wave) {
    const uint64_t frames = wave.dataSize / wave.blockAlign;
    return frames / wave.sampleRate * kNanosPerSecond + frames % wave.sampleRate * kNanosPerSecond / wave.sampleRate;
}

// Opens a clip and tells its kind. A WAV clip comes with its checked header and the file left open
// for its samples; an OGG clip's file is closed again, as Vorbis opens the path itself.
bool openClip(const std::string& path, File& file, Wave& wave, bool& isWave) {
    uint64_t size = 0;
    char magic[4];
    if (!openFile(path, file, size, magic)) {
        return false;
    }
    isWave = std::memcmp(magic, "RIFF", 4) == 0;
    if (isWave) {
        if (!readWave(file.get(), size, path, wave)) {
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
    if (!endsWithLastOggPage(file.get(), size)) {
        complain(path, "cut short: the file does not end with the stream's last page");
        return false;
    }
    file.reset();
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
        info.lengthNanos = static_cast<uint64_t>(samples) / static_cast<uint64_t>(first->rate) * kNanosPerSecond +
                           static_cast<uint64_t>(samples) % static_cast<uint64_t>(first->rate) * kNanosPerSecond /
                               static_cast<uint64_t>(first->rate);
    } else {
        // Chained streams may change rate between links: their times add up.
        const double seconds = ov_time_total(&vorbis.file, -1);
        if (!(seconds >= 0)) {
            complain(path, "no length");
            return false;
        }
        info.lengthNanos = static_cast<uint64_t>(seconds * 1e9);
    }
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

// The probes of clips that played, by path. A title plays the same prompts again and again, and a
// probe opens the file and sets a Vorbis decoder up (most of a frame's work); the file's identity
// (device, inode, size, change time) tells when a file was replaced and must be probed again.
struct ProbedClip {
    dev_t device;
    ino_t inode;
    off_t size;
    int64_t changedNanos;
    ClipInfo info;
};
constexpr size_t kKeptProbes = 256;
std::mutex s_probesMutex;
std::unordered_map<std::string, ProbedClip> s_probes;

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

bool probeUncached(const std::string& path, ClipInfo& info);

}  // namespace

bool probeClip(const std::string& path, ClipInfo& info) {
    ProbedClip now;
    const bool known = identify(path, now);
    if (known) {
        std::lock_guard<std::mutex> lock(s_probesMutex);
        const auto found = s_probes.find(path);
        if (found != s_probes.end() && sameFile(found->second, now)) {
            info = found->second.info;
            return true;
        }
    }
    if (!probeUncached(path, info)) {
        return false;
    }
    // Only good clips are kept: a bad one is probed (and complained about) each time it is asked for.
    if (known) {
        now.info = info;
        std::lock_guard<std::mutex> lock(s_probesMutex);
        if (s_probes.size() >= kKeptProbes) {
            s_probes.clear();
        }
        s_probes[path] = now;
    }
    return true;
}

namespace {

bool probeUncached(const std::string& path, ClipInfo& info) {
    info = ClipInfo();
    File file;
    Wave wave;
    bool isWave = false;
    if (!openClip(path, file, wave, isWave)) {
        return false;
    }
    if (!isWave) {
        Vorbis vorbis;
        return openVorbis(path, vorbis, info);
    }
    info.channels = wave.channels;
    info.sampleRate = static_cast<int>(wave.sampleRate);
    info.lengthNanos = waveLength(wave);
    if (info.lengthNanos == 0) {
        complain(path, "holds no sound");
        return false;
    }
    return true;
}

}  // namespace

bool decodeClip(const std::string& path, DecodedClip& out) {
    out = DecodedClip();
    File file;
    Wave wave;
    bool isWave = false;
    if (!openClip(path, file, wave, isWave)) {
        return false;
    }
    if (isWave) {
        std::vector<uint8_t> bytes(static_cast<size_t>(wave.dataSize - wave.dataSize % wave.blockAlign));
        if (std::fseek(file.get(), static_cast<long>(wave.dataOffset), SEEK_SET) != 0 ||
            std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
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
    Vorbis vorbis;
    ClipInfo info;
    if (!openVorbis(path, vorbis, info)) {
        return false;
    }
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long got = ov_read(&vorbis.file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (got == OV_HOLE) {
                continue;  // a gap in the stream, not its end
            }
            complain(path, "damaged Vorbis data");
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
    out.channels = info.channels;
    out.sampleRate = info.sampleRate;
    return true;
}

}  // namespace standin
